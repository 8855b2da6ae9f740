// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <array>
#include <memory>

class QComboBox;
class QLabel;

namespace pinscope {

class ClickLabel;
class PortAccess;
class Prompter;
class SpeedButton;

// The diagnostic window: a fixed, borderless skin over a background picture
// with the controls that drive the parallel port at the selected base.
class PinscopeWindow : public QWidget
{
    Q_OBJECT

public:
    // The window owns the port; it opens it when created and closes it when
    // destroyed. The prompter shows the help box and must outlive the window.
    PinscopeWindow(std::unique_ptr<PortAccess> port, Prompter &prompter, QWidget *parent = nullptr);
    ~PinscopeWindow() override;

    quint16 portBase() const { return m_portBase; }
    const PortAccess &port() const { return *m_port; }

    QLabel *background() const { return m_background; }
    QComboBox *portList() const { return m_portList; }
    // Data bit 0 to 7.
    SpeedButton *dataBitButton(int bit) const { return m_dataBitButtons[std::size_t(bit)]; }
    SpeedButton *resetButton() const { return m_resetButton; }
    SpeedButton *helpButton() const { return m_helpButton; }
    ClickLabel *closeSpot() const { return m_closeSpot; }
    // Empty while the chosen port answers; else what keeps it out of reach.
    QLabel *portStatus() const { return m_portStatus; }
    SpeedButton *controlBitButton(int bit) const { return m_controlBitButtons[std::size_t(bit)]; }

    // Sets the port base from the port list and shows the data register on the
    // data-bit buttons. Reads only.
    void refresh();
    // Pulses control bit n - 1 (n = 1 to 4) low and then high.
    void pulseControlBit(int n);

signals:
    // The close spot was clicked: the program is to end.
    void terminateRequested();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    // Moves the window with the pointer, as a title bar would.
    virtual void startWindowMove();

private:
    void onDataBitClicked(SpeedButton *button);
    void onResetAllClicked();
    void onHelpClicked();

    quint8 readPortByte(quint16 address);
    void writePortByte(quint16 address, int value);

    void createControls();
    void createDataBitButtons();
    void createControlBitButtons();
    void createLabels();
    void createPortList();
    void createPortStatus();
    void setPortStatusText(const QString &text);
    void setTabOrder();
    // Takes the outcome of the last port access: can the chosen port be reached?
    void showReach();
    void connectControls();

    QLabel *m_background = nullptr;
    std::array<SpeedButton *, 8> m_dataBitButtons{};
    std::array<SpeedButton *, 4> m_controlBitButtons{};
    SpeedButton *m_resetButton = nullptr;
    SpeedButton *m_helpButton = nullptr;
    ClickLabel *m_closeSpot = nullptr;
    QComboBox *m_portList = nullptr;
    QLabel *m_portStatus = nullptr;

    std::unique_ptr<PortAccess> m_port;
    Prompter &m_prompter;
    quint16 m_portBase = 0;
};

} // namespace pinscope
