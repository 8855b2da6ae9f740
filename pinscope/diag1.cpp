#include "diag1.h"

#include "busy_wait.h"
#include "click_label.h"
#include "drag_strip.h"
#include "help_text.h"
#include "port_registers.h"
#include "prompter.h"
#include "small_port.h"
#include "speed_button.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QWindow>

namespace {

// The empty loop that sets the width of a control pulse.
constexpr uint32_t pulseIterations = 100;

} // namespace

TMainForm::TMainForm(std::unique_ptr<SmallPort> port, Prompter &prompter, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , Port(std::move(port))
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("MainForm"));
    createControls();
    connectHandlers();
    FormCreate();
}

TMainForm::~TMainForm()
{
    FormDestroy();
}

void TMainForm::FormCreate()
{
    Port->open(); // a port that does not open leaves the tool working, silently
    PortCombo->setCurrentIndex(0);
    PortComboChange();
}

void TMainForm::FormDestroy()
{
    if (Port->opened())
        Port->close();
}

void TMainForm::PortComboChange()
{
    std::optional<quint16> base = PortRegisters::baseForIndex(PortCombo->currentIndex());
    if (!base) {
        const QSignalBlocker quiet(PortCombo);
        PortCombo->setCurrentIndex(0);
        base = PortRegisters::listBases[0];
    }
    m_portBase = *base;
    // One fresh read per button; setting the down state reports no click, so
    // a refresh never writes.
    for (int bit = 0; bit < 8; ++bit)
        DataBitButtons[std::size_t(bit)]->setChecked((ReadPortByte(m_portBase) & (1 << bit)) != 0);
}

void TMainForm::SpeedButton1Click(SpeedButton *sender)
{
    // The button has already flipped; only its bit changes, the others keep
    // what the register holds now, whatever the buttons show.
    const quint8 mask = quint8(sender->tag() & 0xFF);
    const quint8 current = ReadPortByte(m_portBase);
    WritePortByte(m_portBase, sender->isChecked() ? (current | mask) : (current & ~mask));
}

void TMainForm::SpeedButton9Click()
{
    PulseControlBit(1);
}

void TMainForm::SpeedButton10Click()
{
    PulseControlBit(2);
}

void TMainForm::SpeedButton11Click()
{
    PulseControlBit(3);
}

void TMainForm::SpeedButton12Click()
{
    PulseControlBit(4);
}

void TMainForm::PulseControlBit(int n)
{
    if (!PortRegisters::isControlBitNumber(n))
        return;
    const quint16 address = PortRegisters::controlAddress(m_portBase);
    WritePortByte(address, ReadPortByte(address) & PortRegisters::clearMask(n));
    parport::busyWait(pulseIterations);
    // Read again: the other bits keep what the register holds after the low phase.
    WritePortByte(address, ReadPortByte(address) | PortRegisters::setMask(n));
}

void TMainForm::SpeedButton13Click()
{
    WritePortByte(m_portBase, 0);
    PortComboChange();
}

void TMainForm::HelpButtonClick()
{
    m_prompter.information(this, QStringLiteral("Information"), helpText());
}

void TMainForm::Label4Click()
{
    emit terminateRequested();
}

quint8 TMainForm::ReadPortByte(quint16 address)
{
    return Port->readByte(address);
}

void TMainForm::WritePortByte(quint16 address, int value)
{
    Port->writeByte(address, quint8(value & 0xFF));
}

void TMainForm::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->globalPosition().toPoint();
        if (DragStrip::hitTest(qint16(at.x()), qint16(at.y()), geometry().topLeft())
            == DragStrip::HitCaption) {
            event->accept();
            startWindowMove();
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void TMainForm::startWindowMove()
{
    if (QWindow *window = windowHandle())
        window->startSystemMove();
}

void TMainForm::connectHandlers()
{
    for (SpeedButton *button : DataBitButtons)
        connect(button, &SpeedButton::clicked, this, [this, button] { SpeedButton1Click(button); });
    connect(SpeedButton9, &SpeedButton::clicked, this, &TMainForm::SpeedButton9Click);
    connect(SpeedButton10, &SpeedButton::clicked, this, &TMainForm::SpeedButton10Click);
    connect(SpeedButton11, &SpeedButton::clicked, this, &TMainForm::SpeedButton11Click);
    connect(SpeedButton12, &SpeedButton::clicked, this, &TMainForm::SpeedButton12Click);
    connect(SpeedButton13, &SpeedButton::clicked, this, &TMainForm::SpeedButton13Click);
    connect(HelpButton, &SpeedButton::clicked, this, &TMainForm::HelpButtonClick);
    connect(Label4, &ClickLabel::clicked, this, &TMainForm::Label4Click);
    // activated: the user's choice only, reselecting the same entry included.
    connect(PortCombo, &QComboBox::activated, this, &TMainForm::PortComboChange);
}
