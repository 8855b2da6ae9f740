// SPDX-License-Identifier: GPL-3.0-or-later
// Playback: play, stop, the speed and the timer tick.
#include "main_window.h"

#include "draw_grid.h"
#include "frame_pacer.h"
#include "outside_text.h"
#include "output_strip_widget.h"
#include "plugin_status.h"
#include "show_engine.h"
#include "speed_interval.h"
#include "row_ruler.h"
#include "status_bar.h"
#include "status_line.h"
#include "threaded_timer.h"
#include "track_bar.h"

#include <QAction>
#include <QScreen>
#include <QToolButton>

#include <chrono>

namespace {

constexpr int kStatePanel = 0;
// A step whose plugin calls take longer than this held the window that long:
// playback stops rather than let the plugin freeze it again at every step.
constexpr std::chrono::seconds kStepPluginLimit{1};

QString blockedPluginText(const QString &plugin, std::chrono::steady_clock::duration took)
{
    const double seconds = std::chrono::duration<double>(took).count();
    const QString who = plugin.isEmpty() ? QStringLiteral("the output plugin")
                                         : QStringLiteral("the output plugin \"%1\"").arg(rivelta::shownInBox(plugin));
    return QStringLiteral("Playback was stopped: %1 took %2 s for one step, and the window could not answer "
                          "meanwhile.")
        .arg(who, QString::number(seconds, 'f', 1));
}

} // namespace

namespace rivelta {

void MainWindow::createPlaybackTimer()
{
    m_engine = std::make_unique<ShowEngine>(m_playClock, m_pluginHost);
    m_engine->setPattern(m_pattern.get());
    m_engine->setInterval(std::chrono::milliseconds(kDefaultTimerInterval));
    // The strip shows the frame sent last.
    m_outputStrip->setFrame(&m_engine->lastFrame());
    m_playbackTimer = new ThreadedTimer(*m_engine, this);
    m_playbackTimer->setObjectName(QStringLiteral("playbackTimer"));
    m_playbackTimer->setOnSteps([this](int64_t steps) { guarded([this, steps] { onTick(steps); }); });
    m_stripPacer = new rivelta::FramePacer([this] { showPlayFrame(); }, this);
    createMusic();
    createAudioOutputItem();
}

void MainWindow::setPlaying(bool on)
{
    if (on && !playing())
        startMusic(); // the engine follows the song from the current row
    if (on) {
        m_engine->play();
    } else {
        m_engine->stop();
        stopMusic();
    }
    m_playButton->setChecked(on);
    if (!on)
        showPlayRow();
    showRigFrame();
}

// The row playing is marked in the grid and the ruler while playback runs.
void MainWindow::showPlayRow()
{
    const int row = playing() ? m_engine->transport().playPosition() : -1;
    if (row == m_grid->markedRow())
        return;
    m_grid->setMarkedRow(row);
    m_rowRuler->update();
}

void MainWindow::showLoop()
{
    m_rowRuler->setLoop(pattern().startRow(), pattern().stopRow());
}

bool MainWindow::playing() const
{
    return m_engine->playing();
}

void MainWindow::onPlayTriggered()
{
    if (const QScreen *display = m_outputStrip->screen())
        m_stripPacer->setFrameRate(display->refreshRate());
    setPlaying(true);
}

void MainWindow::onStopTriggered()
{
    setPlaying(false);
    if (m_stopLampsOffAction->isChecked())
        sendDark();
}

void MainWindow::onBlackoutTriggered()
{
    sendDark();
}

// Every lamp off, and the strip says so.
void MainWindow::sendDark()
{
    m_engine->sendDark();
    m_outputStrip->update();
}

void MainWindow::onSpeedChanged()
{
    m_engine->setInterval(std::chrono::milliseconds(rivelta::intervalForSpeed(m_speedTrack->value())));
    showSpeedHint();
    showSongRuler();
    pattern().markModified();
}

void MainWindow::showSpeedHint()
{
    m_speedTrack->setToolTip(QStringLiteral("Set the speed of the animation (%1 ms a step)").arg(stepMilliseconds()));
}

void MainWindow::onKeepTimeToggled()
{
    m_engine->setKeepTime(m_keepTimeAction->isChecked());
}

void MainWindow::onTick(int64_t steps)
{
    // The plugin calls run on this thread, as the plugin contract wants; the
    // monotonic clock leaves out a machine's sleep.
    const auto began = std::chrono::steady_clock::now();
    try {
        m_engine->playSteps(steps);
    } catch (...) {
        // A plugin failed inside BRX_datain: stop before the error box opens,
        // so its modal loop takes up no further tick and it is shown once.
        setPlaying(false);
        throw;
    }
    const auto took = std::chrono::steady_clock::now() - began;
    if (took > kStepPluginLimit && m_pluginHost.count() >= 1 && playing()) {
        setPlaying(false);
        m_prompter->message(QStringLiteral("Rivelta"), blockedPluginText(m_pluginHost.name(1), took),
                            rivelta::Prompter::Icon::Error);
    }
    // No screen shows more than a frame, and a repaint through the window
    // system waits for it: painting at every tick would hold the next one up.
    m_stripPacer->request();
}

// What a tick changed, shown once a display frame.
void MainWindow::showPlayFrame()
{
    m_outputStrip->repaint();
    showPlayRow();
    showRigFrame();
    showState();
}

uint32_t MainWindow::stepMilliseconds() const
{
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(m_engine->interval()).count());
}

void MainWindow::showState()
{
    if (!hasPattern())
        return;
    rivelta::WindowState state;
    state.playing = playing();
    state.startRow = pattern().startRow();
    state.stopRow = pattern().stopRow();
    state.msPerStep = stepMilliseconds();
    // What the plugin says of itself stands in for its name.
    state.pluginName = rivelta::shownStatus(m_pluginHost.shownName(1), m_pluginHost.status(1));
    state.pluginProblem = m_pluginProblem;
    state.filePath = m_currentFileName;
    state.modified = pattern().modified();
    QString line = rivelta::statusLine(state);
    if (const QString song = musicStatus(); !song.isEmpty())
        line += QStringLiteral(" \u2014 \u266a ") + song;
    const QString notices = m_notices.join(QStringLiteral(" \u2014 "));
    m_statusBar->setPanelText(kStatePanel, notices.isEmpty() ? line : notices + QStringLiteral(" \u2014 ") + line);
    m_statusBar->setToolTip(notices);
    followModifiedFlag();
}

} // namespace rivelta
