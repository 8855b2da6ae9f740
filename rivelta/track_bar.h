// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A horizontal track bar, 0 to 800, ticks below every 30. changed() follows
// every adjustment by the user (keys, wheel, clicks, drags, and the end of a
// drag even when it leaves the value); a value set by the program raises none.
#include <QSlider>

namespace rivelta {

class TrackBar : public QSlider
{
    Q_OBJECT
public:
    explicit TrackBar(QWidget *parent = nullptr);

signals:
    void changed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    template<typename Base> void notifyIfActed(Base &&base);

    bool m_acted = false;
    bool m_mouseAdjusting = false;
};

} // namespace rivelta
