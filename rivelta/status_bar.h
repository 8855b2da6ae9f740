// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A status bar of two text panels and a size grip. Panel 0 has a set width;
// the last panel extends to the right edge, whatever its own width says.
#include <QString>
#include <QWidget>
#include <array>

class QSizeGrip;

namespace rivelta {

class StatusBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPanels = 2;
    static constexpr int kDefaultPanelWidth = 50;
    static constexpr int kHeight = 19;

    explicit StatusBar(QWidget *parent = nullptr);

    int panelCount() const { return kPanels; }
    // The width a panel was given; the last panel shows wider when room is left.
    int panelWidth(int i) const { return m_panels.at(i).width; }
    void setPanelWidth(int i, int width);
    QString panelText(int i) const { return m_panels.at(i).text; }
    void setPanelText(int i, const QString &text);
    // Where panel i shows, in the bar's coordinates.
    QRect panelRect(int i) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Panel
    {
        int width = kDefaultPanelWidth;
        QString text;
    };
    std::array<Panel, kPanels> m_panels;
    QSizeGrip *m_grip;
};

} // namespace rivelta
