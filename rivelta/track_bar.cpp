// SPDX-License-Identifier: GPL-3.0-or-later
#include "track_bar.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace rivelta {

TrackBar::TrackBar(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    setRange(0, 800);
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(30);
    setSingleStep(1);
    setPageStep(100);
    // Clicked, it takes the keys, as the platform's track bar does, whatever
    // the style's habit for sliders.
    setFocusPolicy(Qt::StrongFocus);
    // Every user action passes through triggerAction(), which announces itself
    // before it moves the value; changed() goes out once the event is done.
    connect(this, &QAbstractSlider::actionTriggered, this, [this] { m_acted = true; });
}

template<typename Base> void TrackBar::notifyIfActed(Base &&base)
{
    m_acted = false;
    base();
    if (m_acted) {
        m_acted = false;
        emit changed();
    }
}

void TrackBar::keyPressEvent(QKeyEvent *event)
{
    notifyIfActed([&] { QSlider::keyPressEvent(event); });
}

void TrackBar::mousePressEvent(QMouseEvent *event)
{
    notifyIfActed([&] { QSlider::mousePressEvent(event); });
    m_mouseAdjusting = isSliderDown() || event->isAccepted();
}

void TrackBar::mouseMoveEvent(QMouseEvent *event)
{
    notifyIfActed([&] { QSlider::mouseMoveEvent(event); });
}

void TrackBar::mouseReleaseEvent(QMouseEvent *event)
{
    const bool adjusting = m_mouseAdjusting;
    m_mouseAdjusting = false;
    m_acted = false;
    QSlider::mouseReleaseEvent(event);
    // The end of an adjustment is one more notification, as with a real
    // track bar, also when the value stayed.
    if (adjusting || m_acted)
        emit changed();
    m_acted = false;
}

void TrackBar::wheelEvent(QWheelEvent *event)
{
    notifyIfActed([&] { QSlider::wheelEvent(event); });
}

void TrackBar::timerEvent(QTimerEvent *event)
{
    notifyIfActed([&] { QSlider::timerEvent(event); });
}

} // namespace rivelta
