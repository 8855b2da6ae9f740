// SPDX-License-Identifier: GPL-3.0-or-later
// Playback: play, stop, the speed, the timer tick and the output strip.
#include "main_window.h"

#include "blackout.h"
#include "draw_grid.h"
#include "frame_pacer.h"
#include "output_strip.h"
#include "paint_box.h"
#include "playback_tick.h"
#include "row_ruler.h"
#include "status_bar.h"
#include "status_line.h"
#include "threaded_timer.h"
#include "track_bar.h"

#include <QAction>
#include <QPainter>
#include <QScreen>
#include <QToolButton>

using rivelta::ThreadedTimer;

namespace {
constexpr int kStatePanel = 0;
}

namespace rivelta {

void MainWindow::createPlaybackTimer()
{
    m_playbackTimer = new ThreadedTimer(this);
    m_playbackTimer->setObjectName(QStringLiteral("playbackTimer"));
    m_playbackTimer->setInterval(kDefaultTimerInterval);
    m_playbackTimer->setOnSteps([this](int64_t steps) { guarded([this, steps] { onTick(steps); }); });
    m_stripPacer = new rivelta::FramePacer([this] { showPlayFrame(); }, this);
}

void MainWindow::setPlaying(bool on)
{
    m_playbackTimer->setEnabled(on);
    m_playButton->setChecked(on);
    if (!on)
        showPlayRow();
}

// The row playing is marked in the grid and the ruler while playback runs.
void MainWindow::showPlayRow()
{
    const int row = playing() ? pattern().playPosition() : -1;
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
    return m_playbackTimer->enabled();
}

void MainWindow::onPlayClicked()
{
    if (const QScreen *display = m_outputStrip->screen())
        m_stripPacer->setFrameRate(display->refreshRate());
    setPlaying(true);
}

void MainWindow::onStopClicked()
{
    setPlaying(false);
    if (m_stopLampsOffAction->isChecked())
        rivelta::sendBlackout(m_pluginHost);
}

void MainWindow::onBlackoutTriggered()
{
    rivelta::sendBlackout(m_pluginHost);
}

void MainWindow::onSpeedChanged()
{
    m_playbackTimer->setInterval(rivelta::intervalForSpeed(m_speedTrack->value()));
    showSpeedHint();
    pattern().markModified();
}

void MainWindow::showSpeedHint()
{
    m_speedTrack->setToolTip(QStringLiteral("Set the speed of the animation (%1 ms a step)")
                                 .arg(m_playbackTimer->interval()));
}

void MainWindow::onKeepTimeToggled()
{
    m_playbackTimer->setKeepTime(m_keepTimeAction->isChecked());
}

void MainWindow::onTick(int64_t steps)
{
    try {
        rivelta::playbackTick(pattern(), m_pluginHost, steps);
    } catch (...) {
        // A plugin failed inside BRX_datain: stop before the error box opens,
        // so its modal loop takes up no further tick and it is shown once.
        setPlaying(false);
        throw;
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
    showState();
}

void MainWindow::showState()
{
    if (!hasPattern())
        return;
    rivelta::WindowState state;
    state.playing = playing();
    state.startRow = pattern().startRow();
    state.stopRow = pattern().stopRow();
    state.msPerStep = m_playbackTimer->interval();
    state.pluginName = m_pluginHost.count() >= 1 ? m_pluginHost.name(1) : QString();
    state.pluginProblem = m_pluginProblem;
    state.filePath = m_currentFileName;
    state.modified = pattern().modified();
    m_statusBar->setPanelText(kStatePanel, rivelta::statusLine(state));
}

void MainWindow::paintOutputStrip(QPainter &painter)
{
    const int w = m_outputStrip->width();
    const int h = m_outputStrip->height();
    if (!hasPattern()) {
        painter.fillRect(0, 0, w, h, QColor(rivelta::kStripSilver));
        return;
    }
    // Strip pixels map to the grid's columns through where each lies in the
    // window, so the strip stays under the columns whatever stands left of them.
    const int toGrid = m_outputStrip->mapTo(this, QPoint()).x() - m_grid->viewport()->mapTo(this, QPoint()).x();
    const rivelta::OutputStrip strip(pattern(), [this, toGrid](int x) { return m_grid->columnAtX(x + toGrid); });
    strip.paintFull(painter, w, h);
}

} // namespace rivelta
