// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern's song: Playback > Music..., the music file beside the
// pattern (read on Open, written on Save), the song played with the lights
// from the current row, and its place in the status bar. Without the audio
// layer (systems other than Linux) these do nothing.
#include "main_window.h"

#include "draw_grid.h"
#include "show_engine.h"

#ifdef RIVELTA_MUSIC
#include "editor_music.h"
#include "error.h"
#include "music_dialog.h"
#include "song_ruler.h"

#include <QAction>
#include <QBoxLayout>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#endif

namespace rivelta {

#ifdef RIVELTA_MUSIC

// Deleted here because editor_music.h is included above, so the type is complete and its
// destructor runs.
void MainWindow::MusicDeleter::operator()(EditorMusic *music) const
{
    delete music;
}

// Needs m_engine, which is dereferenced here; createPlaybackTimer makes it first.
void MainWindow::createMusic()
{
    m_music.reset(new EditorMusic(*m_engine, m_playClock));
    // The song's end stops playback, on the window's thread.
    m_music->setOnEnd([this] {
        // Queued, so the stop runs from the window's event loop and not inside the song's own
        // callback. With the window as context, a call still waiting when the window is destroyed
        // is dropped.
        QMetaObject::invokeMethod(
            this,
            [this] {
                guarded([this] {
                    // Playback may have stopped while the call was queued; a second stop could
                    // send the dark frame again.
                    if (playing())
                        onStopTriggered();
                });
                showState();
            },
            Qt::QueuedConnection);
    });
    m_musicAction = new QAction(QStringLiteral("&Music..."), this);
    m_musicAction->setObjectName(QStringLiteral("musicAction"));
    // Both inserts go before m_keepTimeAction, so the separator ends up between it and the music
    // item.
    m_playbackMenu->insertAction(m_keepTimeAction, m_musicAction);
    m_playbackMenu->insertSeparator(m_keepTimeAction);
    bindHandler(m_musicAction, &QAction::triggered, &MainWindow::onMusicTriggered);
}

// Left of the row numbers; hidden while the pattern has no song.
void MainWindow::addSongRuler(QBoxLayout *gridRow)
{
    m_songRuler = new SongRuler(m_grid, this);
    gridRow->addWidget(m_songRuler);
    connect(m_pattern.get(), &Pattern::rowCountChanged, m_songRuler, &SongRuler::fitWidth);
    // The note is part of musicStatus, so a new one has to redraw the status line.
    connect(m_songRuler, &SongRuler::noteChanged, this, [this] { showState(); });
}

// Also run by onSpeedChanged, since the steps given to the ruler depend on the engine's interval.
void MainWindow::showSongRuler()
{
    if (!m_music)
        return;
    if (const std::optional<PatternMusic> &music = m_music->music())
        m_songRuler->setSong(music->audioPath, m_music->steps(m_engine->interval()));
    else
        m_songRuler->clearSong();
}

void MainWindow::onMusicTriggered()
{
    MusicDialog dialog(m_music->music(), m_engine->interval(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const bool wasPlaying = playing();
    // Stopped before the song is replaced, so stopMusic still acts on the song that was playing.
    // Accepting the dialog stops playback even when nothing changed, and it is not started again.
    if (wasPlaying)
        setPlaying(false);
    if (dialog.music() != m_music->music()) {
        m_music->setMusic(dialog.music());
        showSongRuler();
        pattern().markModified();
    }
}

// setPlaying calls this before the engine starts. A song that fails adds a notice, and the pattern
// still plays without it.
void MainWindow::startMusic()
{
    if (!m_music->music())
        return;
    const QString problem = m_music->play(m_grid->currentRow(), m_engine->interval());
    if (!problem.isEmpty())
        addNotice(QStringLiteral("The song cannot be played: %1").arg(problem));
}

void MainWindow::stopMusic()
{
    m_music->stop();
}

void MainWindow::readMusicFor(const QString &patternPath)
{
    // Cleared first, so a pattern with no path, no music file or an unreadable one does not keep
    // the previous pattern's song.
    m_music->setMusic(std::nullopt);
    showSongRuler();
    if (patternPath.isEmpty())
        return;
    const QString path = musicFilePathFor(patternPath);
    if (!QFileInfo::exists(path))
        return;
    try {
        m_music->setMusic(readMusicFile(path));
        showSongRuler();
    } catch (const Error &e) {
        addNotice(QStringLiteral("The music file was ignored: %1").arg(e.message()));
    }
}

// With no song set, a leftover file is removed, or readMusicFor would bring the song back at the
// next Open. An Error from saving is not caught here and goes to the caller.
void MainWindow::saveMusicFor(const QString &patternPath)
{
    const QString path = musicFilePathFor(patternPath);
    if (m_music->music())
        saveMusicFile(path, *m_music->music());
    else if (QFileInfo::exists(path))
        QFile::remove(path); // the song was taken off the pattern
}

// Builds "<status> row 12 (<note>)" while playing at row 12; stopped, the row is left out. An
// empty status stays empty, and showState then adds no song part.
QString MainWindow::musicStatus()
{
    QString text = m_music->statusText();
    if (!text.isEmpty() && playing())
        text += QStringLiteral(" row %1").arg(m_engine->transport().playPosition());
    if (!text.isEmpty() && !m_songRuler->note().isEmpty())
        text += QStringLiteral(" (%1)").arg(m_songRuler->note());
    return text;
}

#else

// Nothing to delete: createMusic below never sets m_music in this build.
void MainWindow::MusicDeleter::operator()(EditorMusic *) const {}
void MainWindow::createMusic() {}
void MainWindow::addSongRuler(QBoxLayout *) {}
void MainWindow::showSongRuler() {}
void MainWindow::onMusicTriggered() {}
void MainWindow::startMusic() {}
void MainWindow::stopMusic() {}
void MainWindow::readMusicFor(const QString &) {}
void MainWindow::saveMusicFor(const QString &) {}
QString MainWindow::musicStatus()
{
    return {};
}

#endif

} // namespace rivelta
