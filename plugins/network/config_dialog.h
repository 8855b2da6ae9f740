// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Configure dialog: shows and edits the settings, checks what is typed,
// looks the host up without freezing playback, and hands valid settings on.
#include "detached_lookup.h"
#include "network_output.h"
#include "network_settings.h"
#include "plugin_dialog.h"
#include "udp_endpoint.h"

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace brxnet {

class ConfigDialog : public brxplugin::PluginDialog
{
public:
    // Saves and applies settings that passed every check; returns an error
    // for the user, or empty on success.
    using Applier = std::function<QString(const NetworkSettings &, std::optional<Endpoint>)>;
    using StatusSource = std::function<OutputStatus()>;

    ConfigDialog(const NetworkSettings &current, StatusSource status, Resolver resolver, Applier apply,
                 QWidget *parent = nullptr);
    ~ConfigDialog() override;

    // The settings as the fields show them now (marked configured).
    NetworkSettings enteredSettings() const;

    // Checks, then looks the host up without waiting for it; the answer
    // applies the settings and closes the dialog, or shows why not.
    void accept() override;
    void reject() override; // also drops a lookup under way

private:
    void buildForm();
    void showSettings(const NetworkSettings &s);
    void updateEnabled();
    void updateRateNote();
    void refreshStatus() override;
    void showMessage(const QString &text);
    void answered(const NetworkSettings &s, const Resolution &r);
    void finish(const NetworkSettings &s, std::optional<Endpoint> endpoint);
    void setBusy(bool busy);

    NetworkSettings m_original;
    StatusSource m_status;
    Resolver m_resolver;
    Applier m_apply;
    bool m_busy = false; // a lookup is under way
    DetachedLookup m_lookup;
    uint64_t m_lookupSerial = 0; // answers of older lookups are dropped

    QComboBox *m_protocolBox = nullptr;
    QRadioButton *m_unicastRadio = nullptr;
    QRadioButton *m_multicastRadio = nullptr;
    QLineEdit *m_hostEdit = nullptr;
    QLabel *m_universeLabel = nullptr;
    QSpinBox *m_universeSpin = nullptr;
    QLabel *m_universeNote = nullptr;
    QSpinBox *m_maxRateSpin = nullptr;
    QLabel *m_rateNote = nullptr;
    QComboBox *m_interfaceBox = nullptr;
    QLabel *m_errorLabel = nullptr;
};

} // namespace brxnet
