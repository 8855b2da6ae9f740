// SPDX-License-Identifier: GPL-3.0-or-later
#include "config_dialog.h"

#include "artnet_packet.h"
#include "broadcast_check.h"
#include "display_text.h"
#include "frame_gate.h"
#include "sacn_packet.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace brxnet {
namespace {

QString statusText(const OutputStatus &s)
{
    if (!s.configured)
        return QStringLiteral("Not configured: nothing is sent until you choose where to send "
                              "and press OK.");
    if (s.lookingUp)
        return QStringLiteral("Looking up %1: nothing is sent until it is found.")
            .arg(QString::fromStdString(s.lookupHost));
    if (s.destination.empty() || s.sendFailing) {
        if (s.lastError.empty())
            return QStringLiteral("Configured, but not sending.");
        return QStringLiteral("Cannot send: %1").arg(QString::fromStdString(s.lastError));
    }
    return QStringLiteral("Sending %1. Packets sent: %2.")
        .arg(QString::fromStdString(s.destination))
        .arg(s.packetsSent);
}

} // namespace

ConfigDialog::ConfigDialog(const NetworkSettings &current, StatusSource status, Resolver resolver,
                           Applier apply, QWidget *parent)
    : QDialog(parent), original_(current), status_(std::move(status)),
      resolver_(std::move(resolver)), apply_(std::move(apply))
{
    setWindowTitle(QStringLiteral("Network (sACN / Art-Net)"));
    buildForm();
    showSettings(current);
    refreshStatus();
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] { refreshStatus(); });
    timer->start(500);
}

void ConfigDialog::buildForm()
{
    auto *layout = new QVBoxLayout(this);
    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName("statusLabel");
    statusLabel_->setWordWrap(true);
    statusLabel_->setTextFormat(Qt::PlainText); // it shows what was typed, never markup
    layout->addWidget(statusLabel_);

    auto *form = new QFormLayout;
    protocolBox_ = new QComboBox(this);
    protocolBox_->setObjectName("protocolBox");
    protocolBox_->addItem(QStringLiteral("sACN (E1.31)"));
    protocolBox_->addItem(QStringLiteral("Art-Net 4"));
    form->addRow(QStringLiteral("&Protocol:"), protocolBox_);

    unicastRadio_ = new QRadioButton(QStringLiteral("&Unicast to one controller"), this);
    unicastRadio_->setObjectName("unicastRadio");
    multicastRadio_ = new QRadioButton(QStringLiteral("&Multicast to the universe's group (sACN only)"), this);
    multicastRadio_->setObjectName("multicastRadio");
    form->addRow(QStringLiteral("Send:"), unicastRadio_);
    form->addRow(QString(), multicastRadio_);

    hostEdit_ = new QLineEdit(this);
    hostEdit_->setObjectName("hostEdit");
    hostEdit_->setPlaceholderText(QStringLiteral("e.g. 192.168.1.50 or wled-kitchen.local"));
    form->addRow(QStringLiteral("&Host:"), hostEdit_);

    universeSpin_ = new QSpinBox(this);
    universeSpin_->setObjectName("universeSpin");
    universeSpin_->setRange(0, 65535); // checked on OK, so a wrong value gets a clear message
    universeLabel_ = new QLabel(this);
    universeLabel_->setBuddy(universeSpin_);
    form->addRow(universeLabel_, universeSpin_);
    universeNote_ = new QLabel(this);
    universeNote_->setObjectName("universeNote");
    universeNote_->setWordWrap(true);
    form->addRow(QString(), universeNote_);

    startSpin_ = new QSpinBox(this);
    startSpin_->setObjectName("startSpin");
    startSpin_->setRange(0, 999);
    startSpin_->setToolTip(QStringLiteral("Channel 1 goes to this slot, channel 32 to 31 slots later."));
    form->addRow(QStringLiteral("&Start address:"), startSpin_);

    valuesBox_ = new QComboBox(this);
    valuesBox_->setObjectName("valuesBox");
    valuesBox_->addItem(QStringLiteral("On/off: 0 is off, any other digit is full (255)"));
    valuesBox_->addItem(QStringLiteral("Levels: digits 0 to 9 dim from 0 to 255"));
    form->addRow(QStringLiteral("&Values:"), valuesBox_);

    maxRateSpin_ = new QSpinBox(this);
    maxRateSpin_->setObjectName("maxRateSpin");
    maxRateSpin_->setRange(0, kMaxFrameRate);
    maxRateSpin_->setSpecialValueText(QStringLiteral("Standard"));
    maxRateSpin_->setSuffix(QStringLiteral(" frames/s"));
    maxRateSpin_->setToolTip(QStringLiteral("Changes that come faster are merged: the latest state "
                                            "goes out at the next allowed moment."));
    form->addRow(QStringLiteral("Maximum frame &rate:"), maxRateSpin_);
    rateNote_ = new QLabel(this);
    rateNote_->setObjectName("rateNote");
    rateNote_->setWordWrap(true);
    form->addRow(QString(), rateNote_);

    interfaceBox_ = new QComboBox(this);
    interfaceBox_->setObjectName("interfaceBox");
    interfaceBox_->addItem(QStringLiteral("Chosen by the system"), QString());
    for (const QNetworkInterface &nif : QNetworkInterface::allInterfaces()) {
        if (!(nif.flags() & QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry &e : nif.addressEntries()) {
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol)
                interfaceBox_->addItem(QStringLiteral("%1 (%2)").arg(nif.humanReadableName(), e.ip().toString()),
                                       e.ip().toString());
        }
    }
    form->addRow(QStringLiteral("Multicast &interface:"), interfaceBox_);
    layout->addLayout(form);

    errorLabel_ = new QLabel(this);
    errorLabel_->setObjectName("errorLabel");
    errorLabel_->setWordWrap(true);
    errorLabel_->setTextFormat(Qt::PlainText); // it shows what was typed, never markup
    layout->addWidget(errorLabel_);
    messageLabel_ = new QLabel(this);
    messageLabel_->setObjectName("messageLabel");
    messageLabel_->setWordWrap(true);
    messageLabel_->setTextFormat(Qt::PlainText); // it shows what was typed, never markup
    messageLabel_->setStyleSheet(QStringLiteral("color: #b00000"));
    layout->addWidget(messageLabel_);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] { accept(); });
    connect(buttons_, &QDialogButtonBox::rejected, this, [this] { reject(); });
    layout->addWidget(buttons_);

    connect(protocolBox_, &QComboBox::currentIndexChanged, this, [this] { updateEnabled(); });
    connect(startSpin_, &QSpinBox::valueChanged, this, [this] { updateRateNote(); });
    connect(maxRateSpin_, &QSpinBox::valueChanged, this, [this] { updateRateNote(); });
    connect(multicastRadio_, &QRadioButton::toggled, this, [this] { updateEnabled(); });
}

void ConfigDialog::showSettings(const NetworkSettings &s)
{
    protocolBox_->setCurrentIndex(s.protocol == Protocol::Sacn ? 0 : 1);
    (s.multicast ? multicastRadio_ : unicastRadio_)->setChecked(true);
    hostEdit_->setText(s.host);
    universeSpin_->setValue(s.universe);
    startSpin_->setValue(s.startAddress);
    valuesBox_->setCurrentIndex(s.values == ValueMode::OnOff ? 0 : 1);
    maxRateSpin_->setValue(s.maxFrameRate);
    int i = interfaceBox_->findData(s.multicastInterface);
    if (i < 0) { // saved interface is gone for now: keep it, say so
        interfaceBox_->addItem(QStringLiteral("%1 (not present now)").arg(s.multicastInterface),
                               s.multicastInterface);
        i = interfaceBox_->count() - 1;
    }
    interfaceBox_->setCurrentIndex(i);
    updateEnabled();
    updateRateNote();
}

void ConfigDialog::updateEnabled()
{
    const bool sacn = protocolBox_->currentIndex() == 0;
    if (!sacn && multicastRadio_->isChecked())
        unicastRadio_->setChecked(true); // Art-Net data is never sent to many at once
    multicastRadio_->setEnabled(sacn);
    const bool multicast = sacn && multicastRadio_->isChecked();
    hostEdit_->setEnabled(!multicast);
    interfaceBox_->setEnabled(multicast);
    universeLabel_->setText(sacn ? QStringLiteral("U&niverse (1-%1):").arg(sacn::kMaxUniverse)
                                 : QStringLiteral("Port-&Address (0-%1):").arg(artnet::kMaxPortAddress));
    universeNote_->setText(
        QStringLiteral("sACN counts universes from 1, Art-Net counts Port-Addresses from 0: "
                       "a receiver's first universe is sACN universe 1 or Art-Net Port-Address 0 "
                       "(Net 0, Sub-Net 0, Universe 0). Check which one your node shows."));
}

void ConfigDialog::updateRateNote()
{
    const std::size_t slotCount = SlotCount(std::clamp(startSpin_->value(), kMinStartAddress, kMaxStartAddress));
    const auto standard = std::chrono::seconds(1) / Dmx512FrameTime(slotCount);
    if (maxRateSpin_->value() == 0)
        rateNote_->setText(QStringLiteral("Standard: at most %1 frames a second, as fast as DMX512 "
                                          "sends the %2 slots of each packet.").arg(standard).arg(slotCount));
    else
        rateNote_->setText(QStringLiteral("At most %1 frames a second; DMX512 sends %2 slots at most "
                                          "%3 times a second.")
                               .arg(maxRateSpin_->value()).arg(slotCount).arg(standard));
}

void ConfigDialog::refreshStatus()
{
    if (!status_)
        return;
    const OutputStatus s = status_();
    statusLabel_->setText(ShortenLongRuns(statusText(s)));
    if (s.lastError.empty()) {
        errorLabel_->setText(QStringLiteral("Last error: none."));
    } else {
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(
            std::chrono::duration_cast<std::chrono::milliseconds>(s.lastErrorAt.time_since_epoch()).count());
        errorLabel_->setText(ShortenLongRuns(QStringLiteral("Last error (%1): %2")
                                                 .arg(at.toString(QStringLiteral("HH:mm:ss")),
                                                      QString::fromStdString(s.lastError))));
    }
}

NetworkSettings ConfigDialog::enteredSettings() const
{
    NetworkSettings s = original_;
    s.configured = true;
    s.protocol = protocolBox_->currentIndex() == 0 ? Protocol::Sacn : Protocol::ArtNet;
    s.multicast = s.protocol == Protocol::Sacn && multicastRadio_->isChecked();
    s.host = hostEdit_->text().trimmed();
    s.universe = universeSpin_->value();
    s.startAddress = startSpin_->value();
    s.values = valuesBox_->currentIndex() == 0 ? ValueMode::OnOff : ValueMode::Levels;
    s.multicastInterface = interfaceBox_->currentData().toString();
    s.maxFrameRate = maxRateSpin_->value();
    if (s.cid.isNull())
        s.cid = QUuid::createUuid();
    return s;
}

QString ConfigDialog::message() const { return messageLabel_->text(); }

void ConfigDialog::showMessage(const QString &text) { messageLabel_->setText(ShortenLongRuns(text)); }

ConfigDialog::~ConfigDialog() { lookup_.abandon(); }

void ConfigDialog::accept()
{
    if (busy_)
        return;
    const NetworkSettings s = enteredSettings();
    if (const QString problem = ValidateSettings(s); !problem.isEmpty()) {
        showMessage(problem);
        return;
    }
    if (s.multicast) {
        finish(s, std::nullopt);
        return;
    }
    const uint16_t port = s.protocol == Protocol::Sacn ? sacn::kPort : artnet::kPort;
    const std::string host = s.host.toStdString();
    if (Resolution literal = ResolveNumericHost(host, port); literal.ok) {
        answered(s, literal);
        return;
    }
    // A name server may take seconds or never answer: ask on a thread of its
    // own and carry on when the answer arrives; Cancel drops it.
    setBusy(true);
    showMessage(QStringLiteral("Looking up %1...").arg(s.host));
    const uint64_t serial = ++lookupSerial_;
    lookup_ = DetachedLookup::start(resolver_, host, port, [this, s, serial](const Resolution &r) {
        QMetaObject::invokeMethod(this, [this, s, serial, r] {
            if (serial == lookupSerial_)
                answered(s, r);
        }, Qt::QueuedConnection);
    });
}

void ConfigDialog::answered(const NetworkSettings &s, const Resolution &r)
{
    setBusy(false);
    if (!r.ok)
        showMessage(QString::fromStdString(r.error));
    else if (IsLocalBroadcast(r.endpoint))
        showMessage(QString::fromStdString(BroadcastRefusal(s.host.toStdString())));
    else
        finish(s, r.endpoint);
}

void ConfigDialog::finish(const NetworkSettings &s, std::optional<Endpoint> endpoint)
{
    const QString error = apply_ ? apply_(s, endpoint) : QString();
    showMessage(error);
    if (error.isEmpty())
        QDialog::accept();
}

void ConfigDialog::setBusy(bool busy)
{
    busy_ = busy;
    if (QPushButton *ok = buttons_->button(QDialogButtonBox::Ok))
        ok->setEnabled(!busy);
}

void ConfigDialog::reject()
{
    ++lookupSerial_; // an answer already on its way is dropped
    lookup_.abandon();
    lookup_ = {};
    setBusy(false);
    QDialog::reject();
}

} // namespace brxnet
