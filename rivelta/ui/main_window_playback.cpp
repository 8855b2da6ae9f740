// Playback: play, stop, the speed, the timer tick and the output strip.
#include "main_window.h"

#include "draw_grid.h"
#include "frame_pacer.h"
#include "output_strip.h"
#include "paint_box.h"
#include "playback_tick.h"
#include "threaded_timer.h"
#include "track_bar.h"

#include <QAction>
#include <QPainter>
#include <QScreen>

using rivelta::ThreadedTimer;

namespace rivelta {

void MainWindow::createPlaybackTimer()
{
    m_playbackTimer = new ThreadedTimer(this);
    m_playbackTimer->setObjectName(QStringLiteral("playbackTimer"));
    m_playbackTimer->setInterval(kDefaultTimerInterval);
    m_playbackTimer->setOnSteps([this](int64_t steps) { guarded([this, steps] { onTick(steps); }); });
    m_stripPacer = new rivelta::FramePacer([this] { m_outputStrip->repaint(); }, this);
}

void MainWindow::onPlayClicked()
{
    if (const QScreen *display = m_outputStrip->screen())
        m_stripPacer->setFrameRate(display->refreshRate());
    m_playbackTimer->setEnabled(true);
}

void MainWindow::onStopClicked()
{
    m_playbackTimer->setEnabled(false);
}

void MainWindow::onSpeedChanged()
{
    m_playbackTimer->setInterval(rivelta::intervalForSpeed(m_speedTrack->value()));
    pattern().setModified(true);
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
        m_playbackTimer->setEnabled(false);
        throw;
    }
    // No screen shows more than a frame, and a repaint through the window
    // system waits for it: painting at every tick would hold the next one up.
    m_stripPacer->request();
}

void MainWindow::paintOutputStrip(QPainter &painter)
{
    const int w = m_outputStrip->width();
    const int h = m_outputStrip->height();
    if (!hasPattern()) {
        painter.fillRect(0, 0, w, h, QColor(rivelta::kStripSilver));
        return;
    }
    const rivelta::OutputStrip strip(pattern(), [this](int x) { return m_grid->columnAtX(x); });
    strip.paintFull(painter, w, h);
}

} // namespace rivelta
