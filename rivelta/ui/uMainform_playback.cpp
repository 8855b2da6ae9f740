// Playback: play, stop, the speed, the timer tick and the output strip.
#include "uMainform.h"

#include "draw_grid.h"
#include "output_strip.h"
#include "paint_box.h"
#include "playback_tick.h"
#include "threaded_timer.h"
#include "track_bar.h"

#include <QPainter>

using rivelta::ThreadedTimer;

void TMainForm::createPlaybackTimer()
{
    DXTimer1 = new ThreadedTimer(this);
    DXTimer1->setObjectName(QStringLiteral("DXTimer1"));
    DXTimer1->setInterval(kDesignedTimerInterval);
    DXTimer1->setOnTimer([this] { guarded([this] { DXTimer1Timer(); }); });
}

void TMainForm::SpeedButton1Click()
{
    DXTimer1->setEnabled(true);
}

void TMainForm::SpeedButton2Click()
{
    DXTimer1->setEnabled(false);
}

void TMainForm::SpeedTrackChange()
{
    DXTimer1->setInterval(rivelta::intervalForSpeed(SpeedTrack->value()));
    pattern().setModified(true);
}

void TMainForm::DXTimer1Timer()
{
    try {
        rivelta::playbackTick(pattern());
    } catch (...) {
        // A plugin failed inside BRX_datain: stop before the error box opens,
        // so its modal loop takes up no further tick and it is shown once.
        DXTimer1->setEnabled(false);
        throw;
    }
    // The segment repaint, drawn now rather than at a later paint.
    PaintBox->repaint();
}

void TMainForm::PaintBoxPaint(QPainter &painter)
{
    const int w = PaintBox->width();
    const int h = PaintBox->height();
    if (!hasPattern()) {
        painter.fillRect(0, 0, w, h, QColor(rivelta::kStripSilver));
        return;
    }
    const rivelta::OutputStrip strip(pattern(), [this](int x) { return TheGrid->columnAtX(x); });
    strip.paintFull(painter, w, h);
}
