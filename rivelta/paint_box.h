// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A plain area that leaves its painting to a callback.
#include <QWidget>
#include <functional>

namespace rivelta {

class PaintBox : public QWidget
{
    Q_OBJECT
public:
    using Paint = std::function<void(QPainter &painter)>;

    explicit PaintBox(QWidget *parent = nullptr);
    void setPaint(Paint paint) { m_paint = std::move(paint); }
    // The colour the painter's brush starts with.
    QColor colour() const { return m_colour; }
    void setColour(const QColor &colour) { m_colour = colour; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Paint m_paint;
    QColor m_colour;
};

} // namespace rivelta
