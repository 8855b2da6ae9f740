#pragma once

#include <QWidget>

#include <array>
#include <memory>

class ClickLabel;
class Prompter;
class QComboBox;
class QFrame;
class QLabel;
class SmallPort;
class SpeedButton;

// The diagnostic window: a fixed, borderless skin over a background picture
// with the controls that drive the parallel port at the selected base.
class TMainForm : public QWidget
{
    Q_OBJECT

public:
    // The window owns the port component; it opens it when created and closes
    // it when destroyed. The prompter shows the help box and must outlive it.
    TMainForm(std::unique_ptr<SmallPort> port, Prompter &prompter, QWidget *parent = nullptr);
    ~TMainForm() override;

    QLabel *Image1 = nullptr;
    QFrame *Bevel1 = nullptr;
    QFrame *Bevel2 = nullptr;
    std::array<SpeedButton *, 8> DataBitButtons{}; // SpeedButton1 to SpeedButton8
    SpeedButton *SpeedButton9 = nullptr;
    SpeedButton *SpeedButton10 = nullptr;
    SpeedButton *SpeedButton11 = nullptr;
    SpeedButton *SpeedButton12 = nullptr;
    SpeedButton *SpeedButton13 = nullptr;
    SpeedButton *HelpButton = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    ClickLabel *Label4 = nullptr;
    QComboBox *PortCombo = nullptr;

    quint16 portBase() const { return m_portBase; }
    const SmallPort &port() const { return *Port; }

    // Handlers.
    void FormCreate();
    void FormDestroy();
    void PortComboChange();
    void SpeedButton1Click(SpeedButton *sender);
    void SpeedButton9Click();
    void SpeedButton10Click();
    void SpeedButton11Click();
    void SpeedButton12Click();
    void SpeedButton13Click();
    void HelpButtonClick();
    void Label4Click();

    // Pulses control bit n - 1 (n = 1 to 4) low and then high.
    void PulseControlBit(int n);

    quint8 ReadPortByte(quint16 address);
    void WritePortByte(quint16 address, int value);

signals:
    // The close spot was clicked: the program is to end.
    void terminateRequested();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    // Moves the window with the pointer, as a title bar would.
    virtual void startWindowMove();

private:
    void createControls();
    void createDataBitButtons();
    void createControlBitButtons();
    void createLabels();
    void createPortCombo();
    void connectHandlers();

    std::unique_ptr<SmallPort> Port;
    Prompter &m_prompter;
    quint16 m_portBase = 0;
};
