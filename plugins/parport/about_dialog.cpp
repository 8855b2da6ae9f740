// SPDX-License-Identifier: GPL-3.0-or-later
#include "about_dialog.h"

#include "parport_plugin.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>

#ifndef BRX_PARPORT_VERSION
// Builds the Configure dialog and ties its widgets to a ParportPlugin. Two lambdas carry the data:
// load copies the plugin's settings and port state into the widgets, and apply gathers the widgets
// into a Settings, hands it to the plugin and then calls load again. load runs once while the
// dialog is built, apply runs on Apply and on OK, and Cancel just closes. The plugin is held by
// reference, so it must outlive the dialog.
#define BRX_PARPORT_VERSION "0"
#endif

namespace brxparport {
namespace {

// The plugin's own status gives the details, so only the prefix depends on isOpen(). After done()
// the text is "Port not open. Released."
QString statusText(const ParportPlugin &p)
{
    return (p.isOpen() ? QStringLiteral("Port: ") : QStringLiteral("Port not open. ")) + p.portStatus();
}

} // namespace

QDialog *createAboutDialog(ParportPlugin &plugin, QWidget *parent)
{
    auto *dialog = new QDialog(parent);
    dialog->setWindowTitle(QStringLiteral("Parallel port rig"));
    dialog->setMinimumWidth(400); // room for the port status in a few lines

    auto *title = new QLabel(QStringLiteral("<b>Parallel port rig</b> (BRX_Parport %1)<br>"
                                            "TRIAC: channels 1-8 on the data lines. "
                                            "Marlex: channels 1-32 in four latches.")
                                 .arg(QStringLiteral(BRX_PARPORT_VERSION)),
                             dialog);
    title->setWordWrap(true);

    auto *port = new QComboBox(dialog);
    port->setObjectName(QStringLiteral("port"));
    // The entries are suggestions; being editable, the box also takes any other device or address,
    // which is judged when the port is opened.
    port->setEditable(true);
    port->addItems({QStringLiteral("378h"), QStringLiteral("278h"), QStringLiteral("3BCh"),
                    QStringLiteral("/dev/parport0"), QStringLiteral("/dev/parport1")});
    port->setToolTip(QStringLiteral("A ppdev device (/dev/parport0) or a base address in hex "
                                    "(378h, D000h for a PCIe card)"));

    auto *mode = new QComboBox(dialog);
    mode->setObjectName(QStringLiteral("mode"));
    mode->addItem(QStringLiteral("TRIAC (direct, 8 channels)"), int(RigMode::Triac));
    mode->addItem(QStringLiteral("Marlex (latched, 32 channels)"), int(RigMode::Marlex));

    auto *pulse = new QSpinBox(dialog);
    pulse->setObjectName(QStringLiteral("pulse"));
    pulse->setRange(1, int(kMaxPulseLoops));
    pulse->setSuffix(QStringLiteral(" loops"));
    pulse->setToolTip(QStringLiteral("Length of a Marlex latch pulse, in busy-wait loops"));

    auto *status = new QLabel(dialog);
    status->setObjectName(QStringLiteral("status"));
    status->setWordWrap(true);
    status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The widget pointers are captured by value because the connections below run these lambdas
    // after this function has returned.
    const auto load = [=, &plugin] {
        const Settings &s = plugin.settings();
        port->setCurrentText(s.port);
        // The row is found by the stored enum value, not by its position, so the entries can be
        // reordered.
        mode->setCurrentIndex(mode->findData(int(s.mode)));
        pulse->setValue(int(s.pulseLoops));
        status->setText(statusText(plugin));
    };
    load();

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Port:"), port);
    form->addRow(QStringLiteral("&Rig:"), mode);
    form->addRow(QStringLiteral("P&ulse length:"), pulse);

    auto *buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Apply | QDialogButtonBox::Cancel, dialog);
    buttons->setObjectName(QStringLiteral("buttons"));

    const auto apply = [=, &plugin] {
        Settings s;
        s.port = port->currentText().trimmed();
        s.mode = RigMode(mode->currentData().toInt());
        s.pulseLoops = uint32_t(pulse->value());
        QString error;
        const bool saved = plugin.apply(s, &error);
        // Runs even when saving failed, since the new settings are in force anyway. It also
        // rewrites the status text, so the error has to be appended afterwards and does not pile
        // up over repeated clicks.
        load();
        if (!saved)
            status->setText(status->text() + QStringLiteral("\nThe settings were not saved: %1").arg(error));
    };
    // The box does not emit accepted() for Apply, so the button needs a connection of its own.
    QObject::connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, dialog, apply);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [=] {
        apply();
        dialog->accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(title);
    layout->addLayout(form);
    layout->addWidget(status);
    layout->addWidget(buttons);
    return dialog;
}

void showAboutDialog(ParportPlugin &plugin)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    // The cast also gives null for a QCoreApplication without widgets. The null test must come
    // first, as app->thread() needs an object.
    if (!app || QThread::currentThread() != app->thread())
        return;
    QPointer<QDialog> dialog = createAboutDialog(plugin, QApplication::activeWindow());
    dialog->exec();
    delete dialog; // QPointer: gone already if a parent was destroyed meanwhile
}

} // namespace brxparport
