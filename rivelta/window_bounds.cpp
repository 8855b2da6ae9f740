// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_bounds.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace rivelta {

WindowBounds::WindowBounds(QWidget *window)
    : QObject(window), m_window(window), m_frameMargins([window] {
          const QWindow *handle = window->windowHandle();
          return handle ? handle->frameMargins() : QMargins();
      })
{
    window->installEventFilter(this);
}

void WindowBounds::setFrameMargins(FrameMargins margins)
{
    m_frameMargins = std::move(margins);
    m_knownFrame = QMargins();
}

// Once known, the frame is remembered: a window that is hidden (as at the
// end of a run, when the bounds are saved) is taken out of its frame on X11,
// and the window system then reports none.
QMargins WindowBounds::frameMargins() const
{
    const QMargins now = m_frameMargins();
    if (!now.isNull())
        m_knownFrame = now;
    return m_knownFrame;
}

QRect WindowBounds::bounds() const
{
    // Until the frame is known, what was asked for is what the window will be.
    if (m_pending.isValid() && m_window->windowState() == Qt::WindowNoState)
        return m_pending;
    // A window's position is its frame's (as move() takes it); its size is
    // that of its inside.
    return QRect(m_window->pos(), m_window->size().grownBy(frameMargins()));
}

void WindowBounds::setBounds(const QRect &outer)
{
    const QMargins m = frameMargins();
    m_window->move(outer.topLeft());
    m_window->resize(outer.width() - m.left() - m.right(), outer.height() - m.top() - m.bottom());
    m_pending = m.isNull() ? outer : QRect();
    m_waitingForFrame = m_waitingForFrame || m.isNull();
}

void WindowBounds::setMinimumSize(const QSize &outer)
{
    m_minimum = outer;
    const QMargins m = frameMargins();
    m_window->setMinimumSize(outer.width() - m.left() - m.right(), outer.height() - m.top() - m.bottom());
    m_waitingForFrame = m_waitingForFrame || m.isNull();
}

void WindowBounds::applyOnceFramed()
{
    if (!m_waitingForFrame || frameMargins().isNull())
        return;
    m_waitingForFrame = false;
    if (m_minimum.isValid())
        setMinimumSize(m_minimum);
    // A maximized or full-screen window keeps the place the system gave it.
    if (m_pending.isValid() && m_window->windowState() == Qt::WindowNoState)
        setBounds(m_pending);
}

// The frame becomes known with one of these, at the earliest right after
// the window is shown; the bounds follow once the event is done.
bool WindowBounds::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            if (m_waitingForFrame)
                QTimer::singleShot(0, this, &WindowBounds::applyOnceFramed);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

std::optional<QRect> fitIntoScreens(const QRect &bounds, const QList<ScreenArea> &screens)
{
    const ScreenArea *best = nullptr;
    qint64 bestOverlap = -1;
    for (const ScreenArea &screen : screens) {
        if (!screen.geometry.intersects(bounds))
            continue;
        const QRect overlap = screen.geometry.intersected(bounds);
        const qint64 area = qint64(overlap.width()) * overlap.height();
        if (area > bestOverlap) {
            bestOverlap = area;
            best = &screen;
        }
    }
    if (!best)
        return std::nullopt;
    const QRect &room = best->available.isValid() ? best->available : best->geometry;
    QRect fitted(bounds.topLeft(), bounds.size().boundedTo(room.size()));
    fitted.moveLeft(std::clamp(fitted.left(), room.left(), room.left() + room.width() - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), room.top(), room.top() + room.height() - fitted.height()));
    return fitted;
}

QList<ScreenArea> screenAreas()
{
    QList<ScreenArea> areas;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens)
        areas.append({screen->geometry(), screen->availableGeometry()});
    return areas;
}

} // namespace rivelta
