// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A top-level window's outer bounds (frame included), as the settings keep
// them. The window system frames a window only some time after it is shown
// (on X11 once the window manager has taken it in, which may be well after
// the first paint): bounds set before the frame is known are held and
// applied again as soon as it is, so the outer size stays the one asked for
// and does not grow by the frame at every start.
#include <QList>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>

class QWidget;

namespace rivelta {

class WindowBounds : public QObject
{
    Q_OBJECT
public:
    using FrameMargins = std::function<QMargins()>;

    explicit WindowBounds(QWidget *window);

    // Where the frame's size comes from: the window system by default; a
    // test stands in for a window manager that frames the window late.
    void setFrameMargins(FrameMargins margins);

    QRect bounds() const;
    void setBounds(const QRect &outer);
    // The smallest outer size the user may drag the window to.
    void setMinimumSize(const QSize &outer);

    // Applies held bounds and the minimum size if the frame is known now.
    void applyOnceFramed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMargins frameMargins() const;

    QWidget *m_window;
    FrameMargins m_frameMargins;
    QRect m_pending; // asked for before the frame was known
    QSize m_minimum;
    mutable QMargins m_knownFrame;  // the frame as last reported
    bool m_waitingForFrame = false; // something was set before the frame was known
};

// A screen as the window may use it: all of it, and the part left free by
// panels and task bars.
struct ScreenArea
{
    QRect geometry;
    QRect available;
};

// The bounds fitted into the available area of the screen that holds most
// of them: no larger than that area, and wholly inside it. None when they
// touch no screen at all.
std::optional<QRect> fitIntoScreens(const QRect &bounds, const QList<ScreenArea> &screens);

// The screens of this display.
QList<ScreenArea> screenAreas();

} // namespace rivelta
