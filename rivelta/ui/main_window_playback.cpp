// Playback: play, stop, the speed, the timer tick and the output strip.
#include "main_window.h"

#include "draw_grid.h"
#include "output_strip.h"
#include "paint_box.h"
#include "playback_tick.h"
#include "threaded_timer.h"
#include "track_bar.h"

#include <QPainter>

using rivelta::ThreadedTimer;

void MainWindow::createPlaybackTimer()
{
    m_playbackTimer = new ThreadedTimer(this);
    m_playbackTimer->setObjectName(QStringLiteral("playbackTimer"));
    m_playbackTimer->setInterval(kDefaultTimerInterval);
    m_playbackTimer->setOnTimer([this] { guarded([this] { onTick(); }); });
}

void MainWindow::onPlayClicked()
{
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

void MainWindow::onTick()
{
    try {
        rivelta::playbackTick(pattern());
    } catch (...) {
        // A plugin failed inside BRX_datain: stop before the error box opens,
        // so its modal loop takes up no further tick and it is shown once.
        m_playbackTimer->setEnabled(false);
        throw;
    }
    // The segment repaint, drawn now rather than at a later paint.
    m_outputStrip->repaint();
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
