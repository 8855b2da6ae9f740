// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Counts the paint events a widget receives, and calls a function at each.
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <functional>

namespace rivelta {

class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *w, std::function<void()> atPaint = {}) : m_atPaint(std::move(atPaint))
    {
        w->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            ++count;
            if (m_atPaint)
                m_atPaint();
        }
        return false;
    }

private:
    std::function<void()> m_atPaint;
};

} // namespace rivelta
