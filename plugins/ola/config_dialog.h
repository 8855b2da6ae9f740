// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Configure dialog: the connection's state, olad's universes to choose
// from (with a refresh), the layout fields, and a link to olad's web page.
#include "ola_output.h"
#include "ola_settings.h"
#include "plugin_dialog.h"

#include <functional>

class QLabel;
class QSpinBox;
class QTreeWidget;

namespace brxola {

class ConfigDialog : public brxplugin::PluginDialog
{
public:
    // Saves and applies checked settings; returns an error for the user, or
    // empty on success.
    using Applier = std::function<QString(const OlaSettings &)>;
    using StatusSource = std::function<OutputStatus()>;
    using Refresher = std::function<void()>;

    static constexpr const char *kWebPage = "http://localhost:9090";

    ConfigDialog(const OlaSettings &current, StatusSource status, Refresher refresh, Applier apply,
                 QWidget *parent = nullptr);

    OlaSettings enteredSettings() const;

    void accept() override; // check, save, apply; closes only on success

private:
    void buildForm();
    void refreshStatus() override;
    void showUniverses(const UniverseList &list);
    void onUniverseChosen();

    StatusSource m_status;
    Refresher m_refresh;
    Applier m_apply;
    uint64_t m_shownGeneration = 0;

    QTreeWidget *m_universeList = nullptr;
    QLabel *m_listNote = nullptr;
    QSpinBox *m_universeSpin = nullptr;
};

} // namespace brxola
