// SPDX-License-Identifier: GPL-3.0-or-later
// Playback > Audio Output...: the output the songs play on and its delay.
// Both belong to the machine, not to the pattern: the output is kept as
// AudioOutput in the settings, the delay per output in the key that
// rivelta-play reads too (output_delay.h). Without the audio layer (systems
// other than Linux) these do nothing.
#include "main_window.h"

#ifdef RIVELTA_MUSIC
#include "audio_output_dialog.h"
#include "editor_music.h"
#include "output_delay.h"
#include "settings_names.h"
#include "settings_store.h"

#include <QAction>
#include <QMenu>
#endif

namespace rivelta {

#ifdef RIVELTA_MUSIC

void MainWindow::createAudioOutputItem()
{
    m_audioOutputAction = new QAction(QStringLiteral("&Audio Output..."), this);
    m_audioOutputAction->setObjectName(QStringLiteral("audioOutputAction"));
    // Right after Music...
    const QList<QAction *> items = m_playbackMenu->actions();
    const qsizetype music = items.indexOf(m_musicAction);
    m_playbackMenu->insertAction(music >= 0 && music + 1 < items.size() ? items[music + 1] : nullptr,
                                 m_audioOutputAction);
    bindHandler(m_audioOutputAction, &QAction::triggered, &MainWindow::onAudioOutputTriggered);
}

void MainWindow::onAudioOutputTriggered()
{
    AudioOutputDialog dialog(
        m_music->output(), [](const QString &output) { return readOutputDelay(output).delay; }, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    applyAudioOutput(audio::audioOutputText(dialog.output()), dialog.delay());
}

// Saved at once, as a plugin's path is: another program (rivelta-play)
// reads the delay.
void MainWindow::applyAudioOutput(const QString &output, std::chrono::milliseconds delay)
{
    const audio::AudioOutput chosen = audio::parseAudioOutput(output).value_or(audio::AudioOutput{});
    if (playing())
        setPlaying(false);
    m_music->setOutput(chosen, delay);
    m_settings->writeText(settings::kAudioOutput, audio::audioOutputText(chosen));
    writeOutputDelay(audio::audioOutputText(chosen), delay);
}

// Read on its own, as the playback switches are: a store without these
// values plays on "auto" with no delay.
void MainWindow::readAudioOutputSettings()
{
    std::optional<audio::AudioOutput> output;
    try {
        output = audio::parseAudioOutput(m_settings->readText(settings::kAudioOutput));
    } catch (...) {}
    const QString name = audio::audioOutputText(output.value_or(audio::AudioOutput{}));
    const SavedOutputDelay saved = readOutputDelay(name);
    if (saved.damaged)
        addNotice(QStringLiteral("The saved delay of the audio output %1 was ignored: it is no whole number from "
                                 "%2 to %3 ms")
                      .arg(name)
                      .arg(kMinOutputDelay.count())
                      .arg(kMaxOutputDelay.count()));
    m_music->setOutput(output.value_or(audio::AudioOutput{}), saved.delay);
}

#else

void MainWindow::createAudioOutputItem() {}
void MainWindow::onAudioOutputTriggered() {}
void MainWindow::applyAudioOutput(const QString &, std::chrono::milliseconds) {}
void MainWindow::readAudioOutputSettings() {}

#endif

} // namespace rivelta
