// Playback: play, stop, the speed, the timer tick and the output strip.
#include "uMainform.h"

#include <QPainter>

void TMainForm::SpeedButton1Click() {}

void TMainForm::SpeedButton2Click() {}

void TMainForm::SpeedTrackChange() {}

void TMainForm::DXTimer1Timer() {}

void TMainForm::PaintBoxPaint(QPainter &painter)
{
    Q_UNUSED(painter);
}
