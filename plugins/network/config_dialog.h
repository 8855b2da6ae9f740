#pragma once
// The Configure dialog: shows and edits the settings, checks what is typed,
// looks the host up without freezing playback, and hands valid settings on.
#include "network_output.h"
#include "network_settings.h"
#include "udp_endpoint.h"

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace brxnet {

class ConfigDialog : public QDialog {
public:
    // Saves and applies settings that passed every check; returns an error
    // for the user, or empty on success.
    using Applier = std::function<QString(const NetworkSettings &, std::optional<Endpoint>)>;
    using StatusSource = std::function<OutputStatus()>;

    ConfigDialog(const NetworkSettings &current, StatusSource status, Resolver resolver,
                 Applier apply, QWidget *parent = nullptr);

    // The settings as the fields show them now (marked configured).
    NetworkSettings enteredSettings() const;
    // The message under the fields: why OK did not close the dialog.
    QString message() const;

    void accept() override; // check, look up, apply; closes only on success
    void reject() override;

private:
    void buildForm();
    void showSettings(const NetworkSettings &s);
    void updateEnabled();
    void refreshStatus();
    void showMessage(const QString &text);
    Resolution lookUpResponsively(const std::string &host, uint16_t port);

    NetworkSettings original_;
    StatusSource status_;
    Resolver resolver_;
    Applier apply_;
    bool busy_ = false;

    QLabel *statusLabel_ = nullptr;
    QComboBox *protocolBox_ = nullptr;
    QRadioButton *unicastRadio_ = nullptr;
    QRadioButton *multicastRadio_ = nullptr;
    QLineEdit *hostEdit_ = nullptr;
    QLabel *universeLabel_ = nullptr;
    QSpinBox *universeSpin_ = nullptr;
    QLabel *universeNote_ = nullptr;
    QSpinBox *startSpin_ = nullptr;
    QComboBox *valuesBox_ = nullptr;
    QComboBox *interfaceBox_ = nullptr;
    QLabel *errorLabel_ = nullptr;
    QLabel *messageLabel_ = nullptr;
    QDialogButtonBox *buttons_ = nullptr;
};

} // namespace brxnet
