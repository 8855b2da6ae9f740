// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the window's controls at their designed places over the background.
#include "pinscope_window.h"

#include "background_art.h"
#include "click_label.h"
#include "help_glyph.h"
#include "port_registers.h"
#include "speed_button.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QStyledItemDelegate>

#include <utility>

namespace pinscope {

namespace {

constexpr std::array<int, 8> dataBitLefts{24, 43, 62, 81, 100, 119, 138, 157};
constexpr std::array<int, 4> controlBitLefts{190, 209, 228, 247};
constexpr int bitButtonTop = 78;
constexpr int bitButtonSize = 17;
// The connector pins of control bits 0 to 3 (data bit n is on pin n + 2).
constexpr std::array<int, 4> controlBitPins{1, 14, 16, 17};

// Sticky data-bit buttons light up amber while down.
const char *const dataBitStyle =
    "pinscope--SpeedButton { border: 1px solid #0b0d10; border-radius: 2px;"
    " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #7b838e, stop:1 #4b525c); }"
    "pinscope--SpeedButton:checked { background: qradialgradient(cx:0.4, cy:0.4, radius:0.7,"
    " stop:0 #ffe29a, stop:0.5 #f2a92c, stop:1 #a8650b); }"
    "pinscope--SpeedButton:focus { border: 1px solid #ffffff; }";

const char *const controlBitStyle =
    "pinscope--SpeedButton { border: 1px solid #0b0d10; border-radius: 2px;"
    " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #6f8fb2, stop:1 #3b5876); }"
    "pinscope--SpeedButton:pressed { background: #f2a92c; }"
    "pinscope--SpeedButton:focus { border: 1px solid #ffffff; }";

// "Reset all" reads as a button of its own beside the "Data bits" caption.
const char *const resetStyle =
    "pinscope--SpeedButton { border: 1px solid #0b0d10; border-radius: 3px; color: white; padding: 0px;"
    " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #8a3a33, stop:1 #5a221e); }"
    "pinscope--SpeedButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #a2453c, stop:1 "
    "#6a2823); }"
    "pinscope--SpeedButton:pressed { background: #3d1714; }";

const char *const flatStyle =
    "pinscope--SpeedButton { border: 1px solid transparent; border-radius: 2px; background: transparent;"
    " color: white; padding: 0px; }"
    "pinscope--SpeedButton:hover { border-color: #5a6472; }"
    "pinscope--SpeedButton:pressed { background: #101317; }";

class FixedHeightDelegate : public QStyledItemDelegate
{
public:
    FixedHeightDelegate(int height, QObject *parent) : QStyledItemDelegate(parent), m_height(height) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_height};
    }

private:
    int m_height;
};

template<typename W> W *place(QWidget *parent, const QString &name, const QRect &geometry)
{
    W *widget = new W(parent);
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

void makeBevel(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *bevel = place<QFrame>(parent, name, geometry);
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    QPalette palette = bevel->palette();
    palette.setColor(QPalette::Light, QColor(0x4a, 0x53, 0x5f));
    palette.setColor(QPalette::Dark, QColor(0x0b, 0x0d, 0x10));
    bevel->setPalette(palette);
    bevel->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The layout was drawn for a narrow 8-point face. A caption that would run into
// the control beside it in the desktop's face is set a little smaller, down to
// 7 points, and the label widens to its caption up to that room.
QFont fontFitting(QFont font, const QString &text, int room, qreal smallest)
{
    while (QFontMetrics(font).horizontalAdvance(text) > room && font.pointSizeF() > smallest)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    return font;
}

void fitCaption(QLabel *label, int room)
{
    const QFont font = fontFitting(label->font(), label->text(), room, 7.0);
    label->setFont(font);
    const int needed = QFontMetrics(font).horizontalAdvance(label->text());
    label->resize(qBound(label->width(), needed, qMax(room, label->width())), label->height());
}

void makeLabel(QWidget *parent, const QString &name, const QRect &geometry, const QString &caption, int room)
{
    auto *label = place<QLabel>(parent, name, geometry);
    label->setText(caption);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setAutoFillBackground(false);
    fitCaption(label, room);
}

} // namespace

void PinscopeWindow::createControls()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(8);
    setFont(font);
    setFixedSize(BackgroundArt::width, BackgroundArt::height);

    m_background = place<QLabel>(this, QStringLiteral("background"), rect());
    m_background->setPixmap(BackgroundArt::background(font));
    m_background->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_background->lower();

    makeBevel(this, QStringLiteral("dataBitFrame"), QRect(17, 72, 163, 29));
    makeBevel(this, QStringLiteral("controlBitFrame"), QRect(184, 72, 85, 29));
    createDataBitButtons();
    createControlBitButtons();
    createLabels();

    m_helpButton = place<SpeedButton>(this, QStringLiteral("help"), QRect(240, 27, 25, 25));
    m_helpButton->setAutoRaise(true);
    m_helpButton->setIcon(helpGlyph());
    m_helpButton->setIconSize(QSize(19, 19));
    m_helpButton->setStyleSheet(QString::fromLatin1(flatStyle));

    m_resetButton = place<SpeedButton>(this, QStringLiteral("resetAll"), QRect(64, 59, 47, 14));
    m_resetButton->setAutoRaise(true);
    m_resetButton->setText(QStringLiteral("Reset all"));
    m_resetButton->setStyleSheet(QString::fromLatin1(resetStyle));
    // The 47-pixel button holds its caption inside its 1-pixel border with 2
    // pixels to spare on each side; a wider face is set smaller.
    m_resetButton->setFont(fontFitting(font, m_resetButton->text(), m_resetButton->width() - 2 * (1 + 2), 5.0));

    createPortList();
    createPortStatus();
    setTabOrder();
}

// Below the bit frames, inside the panel's bottom line: a port out of reach
// says so there.
void PinscopeWindow::createPortStatus()
{
    const QRect inside = BackgroundArt::panelInside();
    m_portStatus = place<QLabel>(this, QStringLiteral("portStatus"),
                                 QRect(17, 101, inside.right() - 17 + 1, inside.bottom() - 101 + 1));
    QPalette palette = m_portStatus->palette();
    palette.setColor(QPalette::WindowText, QColor(0xff, 0xc8, 0x57));
    m_portStatus->setPalette(palette);
    m_portStatus->setAttribute(Qt::WA_TransparentForMouseEvents);
    setPortStatusText({});
}

// A line that a wider or taller face would push out of its room is set a
// little smaller, down to 5 points.
void PinscopeWindow::setPortStatusText(const QString &text)
{
    QFont small = font();
    small.setPointSizeF(7);
    while ((QFontMetrics(small).horizontalAdvance(text) > m_portStatus->width()
            || QFontMetrics(small).height() > m_portStatus->height())
           && small.pointSizeF() > 5)
        small.setPointSizeF(small.pointSizeF() - 0.5);
    m_portStatus->setFont(small);
    m_portStatus->setText(text);
}

void PinscopeWindow::setTabOrder()
{
    QWidget *previous = m_portList;
    for (SpeedButton *button : m_dataBitButtons)
        QWidget::setTabOrder(std::exchange(previous, button), button);
    for (SpeedButton *button : m_controlBitButtons)
        QWidget::setTabOrder(std::exchange(previous, button), button);
}

void PinscopeWindow::createDataBitButtons()
{
    for (std::size_t bit = 0; bit < m_dataBitButtons.size(); ++bit) {
        SpeedButton *button = place<SpeedButton>(this, QStringLiteral("dataBit%1").arg(bit),
                                                 QRect(dataBitLefts[bit], bitButtonTop, bitButtonSize, bitButtonSize));
        button->setTag(1 << bit);
        button->setGroupIndex(int(bit) + 1); // a group of its own: an independent sticky toggle
        button->setStyleSheet(QString::fromLatin1(dataBitStyle));
        button->setToolTip(QStringLiteral("D%1 \u2014 pin %2").arg(bit).arg(bit + 2));
        // Tab reaches the bit buttons and Space presses the one in focus.
        button->setFocusPolicy(Qt::TabFocus);
        m_dataBitButtons[bit] = button;
    }
}

void PinscopeWindow::createControlBitButtons()
{
    for (std::size_t bit = 0; bit < m_controlBitButtons.size(); ++bit) {
        SpeedButton *button =
            place<SpeedButton>(this, QStringLiteral("controlBit%1").arg(bit),
                               QRect(controlBitLefts[bit], bitButtonTop, bitButtonSize, bitButtonSize));
        button->setStyleSheet(QString::fromLatin1(controlBitStyle));
        button->setToolTip(QStringLiteral("C%1 \u2014 pin %2").arg(bit).arg(controlBitPins[bit]));
        button->setFocusPolicy(Qt::TabFocus);
        m_controlBitButtons[bit] = button;
    }
}

void PinscopeWindow::createLabels()
{
    makeLabel(this, QStringLiteral("portAddressLabel"), QRect(16, 32, 59, 13), QStringLiteral("Port address"), 70);
    makeLabel(this, QStringLiteral("dataBitsLabel"), QRect(16, 60, 42, 13), QStringLiteral("Data bits"), 46);
    makeLabel(this, QStringLiteral("controlBitsLabel"), QRect(184, 60, 52, 13), QStringLiteral("Control bits"), 80);
    // The close spot: no caption, nothing drawn, over the close mark of the picture.
    m_closeSpot = place<ClickLabel>(this, QStringLiteral("closeSpot"), QRect(262, 2, 13, 13));
}

void PinscopeWindow::createPortList()
{
    m_portList = place<QComboBox>(this, QStringLiteral("portList"), QRect(88, 29, 89, 21));
    for (const char *text : PortRegisters::listTexts)
        m_portList->addItem(QString::fromLatin1(text));
    m_portList->setEditable(false);
    m_portList->setFocusPolicy(Qt::StrongFocus);
    m_portList->setItemDelegate(new FixedHeightDelegate(13, m_portList));
    m_portList->setFocus();
}

} // namespace pinscope
