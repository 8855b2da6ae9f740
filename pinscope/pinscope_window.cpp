// SPDX-License-Identifier: GPL-3.0-or-later
#include "pinscope_window.h"

#include "busy_wait.h"
#include "click_label.h"
#include "drag_strip.h"
#include "help_text.h"
#include "port_access.h"
#include "port_registers.h"
#include "prompter.h"
#include "speed_button.h"

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QWindow>

namespace pinscope {

namespace {

// The empty loop that sets the width of a control pulse.
constexpr uint32_t pulseIterations = 100;

QString unreachableText(const QString &port, PortAccess::Error error, PortAccess::Absence absence)
{
    if (error == PortAccess::Error::NoRegister)
        return QStringLiteral("%1: no port answers at this address").arg(port);
    switch (absence) {
    case PortAccess::Absence::NoPort:
        return QStringLiteral("This computer has no parallel port");
    case PortAccess::Absence::NoDriver:
        return QStringLiteral("%1: not open \u2014 load the ppdev module").arg(port);
    case PortAccess::Absence::NoAccess:
        return QStringLiteral("%1: not open \u2014 no permission (group lp)").arg(port);
    case PortAccess::Absence::Unknown:
        break;
    }
#ifdef Q_OS_LINUX
    return QStringLiteral("%1: not open").arg(port);
#else
    return QStringLiteral("%1: not open \u2014 no port driver").arg(port);
#endif
}

} // namespace

PinscopeWindow::PinscopeWindow(std::unique_ptr<PortAccess> port, Prompter &prompter, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_port(std::move(port)), m_prompter(prompter)
{
    setObjectName(QStringLiteral("pinscopeWindow"));
    createControls();
    connectControls();
    m_port->open(); // a port that does not open leaves the tool working, silently
    m_portList->setCurrentIndex(0);
    refresh();
}

PinscopeWindow::~PinscopeWindow()
{
    if (m_port->opened())
        m_port->close();
}

void PinscopeWindow::refresh()
{
    std::optional<quint16> base = PortRegisters::baseForIndex(m_portList->currentIndex());
    if (!base) {
        const QSignalBlocker quiet(m_portList);
        m_portList->setCurrentIndex(0);
        base = PortRegisters::listBases[0];
    }
    m_portBase = *base;
    // One fresh read per button; setting the down state reports no click, so
    // a refresh never writes.
    for (int bit = 0; bit < 8; ++bit)
        m_dataBitButtons[std::size_t(bit)]->setChecked((readPortByte(m_portBase) & (1 << bit)) != 0);
    showReach();
}

void PinscopeWindow::showReach()
{
    const PortAccess::Error error = m_port->lastError();
    setPortStatusText(error == PortAccess::Error::None
                          ? QString()
                          : unreachableText(m_portList->currentText(), error, m_port->absence()));
}

void PinscopeWindow::onDataBitClicked(SpeedButton *button)
{
    // The button has already flipped; only its bit changes, the others keep
    // what the register holds now, whatever the buttons show.
    const quint8 mask = quint8(button->tag() & 0xFF);
    const quint8 current = readPortByte(m_portBase);
    writePortByte(m_portBase, button->isChecked() ? (current | mask) : (current & ~mask));
    // A bit that never reached a port must not look set.
    if (m_port->lastError() != PortAccess::Error::None)
        button->setChecked(false);
    showReach();
}

void PinscopeWindow::pulseControlBit(int n)
{
    if (!PortRegisters::isControlBitNumber(n))
        return;
    const quint16 address = PortRegisters::controlAddress(m_portBase);
    writePortByte(address, readPortByte(address) & PortRegisters::clearMask(n));
    parport::busyWait(pulseIterations);
    // Read again: the other bits keep what the register holds after the low phase.
    writePortByte(address, readPortByte(address) | PortRegisters::setMask(n));
}

void PinscopeWindow::onResetAllClicked()
{
    writePortByte(m_portBase, 0);
    refresh();
}

void PinscopeWindow::onHelpClicked()
{
    m_prompter.information(this, QStringLiteral("Information"), helpText());
}

quint8 PinscopeWindow::readPortByte(quint16 address)
{
    return m_port->readByte(address);
}

void PinscopeWindow::writePortByte(quint16 address, int value)
{
    m_port->writeByte(address, quint8(value & 0xFF));
}

void PinscopeWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->globalPosition().toPoint();
        if (DragStrip::hitTest(qint16(at.x()), qint16(at.y()), geometry().topLeft()) == DragStrip::HitCaption) {
            event->accept();
            startWindowMove();
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void PinscopeWindow::startWindowMove()
{
    if (QWindow *window = windowHandle())
        window->startSystemMove();
}

void PinscopeWindow::connectControls()
{
    for (SpeedButton *button : m_dataBitButtons)
        connect(button, &SpeedButton::clicked, this, [this, button] { onDataBitClicked(button); });
    for (std::size_t i = 0; i < m_controlBitButtons.size(); ++i) {
        const int n = int(i) + 1;
        connect(m_controlBitButtons[i], &SpeedButton::clicked, this, [this, n] { pulseControlBit(n); });
    }
    connect(m_resetButton, &SpeedButton::clicked, this, &PinscopeWindow::onResetAllClicked);
    connect(m_helpButton, &SpeedButton::clicked, this, &PinscopeWindow::onHelpClicked);
    connect(m_closeSpot, &ClickLabel::clicked, this, &PinscopeWindow::terminateRequested);
    // activated: the user's choice only, reselecting the same entry included.
    connect(m_portList, &QComboBox::activated, this, &PinscopeWindow::refresh);
}

} // namespace pinscope
