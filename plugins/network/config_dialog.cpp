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
#include <QVBoxLayout>
#include <algorithm>

namespace brxnet {
namespace {

// Builds the form, fills it from the current settings and turns the fields back into settings on
// OK. accept() validates first, then takes one of three paths: multicast goes straight to
// finish(), a numeric address straight to answered(), and a name through a lookup on another
// thread whose answer is queued back to the dialog's own. finish() alone calls the applier and
// closes the dialog as accepted. m_busy blocks a second OK during a lookup, and m_lookupSerial
// tells a current answer from a stale one.
QString statusText(const OutputStatus &s)
{
    // The first case that applies wins, so the order counts: a lookup under way hides an older
    // error, and the packet count shows only with a destination and no failing send.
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

ConfigDialog::ConfigDialog(const NetworkSettings &current, StatusSource status, Resolver resolver, Applier apply,
                           QWidget *parent)
    : PluginDialog(QStringLiteral("Network (sACN / Art-Net)"), parent), m_original(current),
      m_status(std::move(status)), m_resolver(std::move(resolver)), m_apply(std::move(apply))
{
    // Has to come first: showSettings() writes to the widgets made here.
    buildForm();
    showSettings(current);
    refreshEvery(500);
}

void ConfigDialog::buildForm()
{
    auto *form = new QFormLayout;
    m_protocolBox = new QComboBox(this);
    m_protocolBox->setObjectName("protocolBox");
    // The order of these two entries is a rule: showSettings(), updateEnabled() and
    // enteredSettings() all take index 0 for sACN and 1 for Art-Net.
    m_protocolBox->addItem(QStringLiteral("sACN (E1.31)"));
    m_protocolBox->addItem(QStringLiteral("Art-Net 4"));
    form->addRow(QStringLiteral("&Protocol:"), m_protocolBox);

    m_unicastRadio = new QRadioButton(QStringLiteral("&Unicast to one controller"), this);
    m_unicastRadio->setObjectName("unicastRadio");
    m_multicastRadio = new QRadioButton(QStringLiteral("&Multicast to the universe's group (sACN only)"), this);
    m_multicastRadio->setObjectName("multicastRadio");
    form->addRow(QStringLiteral("Send:"), m_unicastRadio);
    form->addRow(QString(), m_multicastRadio);

    m_hostEdit = new QLineEdit(this);
    m_hostEdit->setObjectName("hostEdit");
    m_hostEdit->setPlaceholderText(QStringLiteral("e.g. 192.168.1.50 or wled-kitchen.local"));
    form->addRow(QStringLiteral("&Host:"), m_hostEdit);

    m_universeSpin = new QSpinBox(this);
    m_universeSpin->setObjectName("universeSpin");
    m_universeSpin->setRange(0, 65535); // checked on OK, so a wrong value gets a clear message
    m_universeLabel = new QLabel(this);
    m_universeLabel->setBuddy(m_universeSpin);
    form->addRow(m_universeLabel, m_universeSpin);
    m_universeNote = new QLabel(this);
    m_universeNote->setObjectName("universeNote");
    m_universeNote->setWordWrap(true);
    form->addRow(QString(), m_universeNote);

    addLayoutRows(form, QStringLiteral("Channel 1 goes to this slot, channel 32 to 31 slots later."));

    m_maxRateSpin = new QSpinBox(this);
    m_maxRateSpin->setObjectName("maxRateSpin");
    m_maxRateSpin->setRange(0, kMaxFrameRate);
    // Qt shows this text in place of the number at the spin box's minimum, here 0.
    m_maxRateSpin->setSpecialValueText(QStringLiteral("Standard"));
    m_maxRateSpin->setSuffix(QStringLiteral(" frames/s"));
    m_maxRateSpin->setToolTip(QStringLiteral("Changes that come faster are merged: the latest state "
                                             "goes out at the next allowed moment."));
    form->addRow(QStringLiteral("Maximum frame &rate:"), m_maxRateSpin);
    m_rateNote = new QLabel(this);
    m_rateNote->setObjectName("rateNote");
    m_rateNote->setWordWrap(true);
    form->addRow(QString(), m_rateNote);

    m_interfaceBox = new QComboBox(this);
    m_interfaceBox->setObjectName("interfaceBox");
    m_interfaceBox->addItem(QStringLiteral("Chosen by the system"), QString());
    // Offers one entry per IPv4 address of each interface that is up, so an interface with two
    // addresses appears twice. The address is also the entry's data, which is what gets saved and
    // searched for.
    for (const QNetworkInterface &nif : QNetworkInterface::allInterfaces()) {
        if (!(nif.flags() & QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry &e : nif.addressEntries()) {
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol)
                m_interfaceBox->addItem(QStringLiteral("%1 (%2)").arg(nif.humanReadableName(), e.ip().toString()),
                                        e.ip().toString());
        }
    }
    form->addRow(QStringLiteral("Multicast &interface:"), m_interfaceBox);
    mainLayout()->addLayout(form);

    m_errorLabel = new QLabel(this);
    m_errorLabel->setObjectName("errorLabel");
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setTextFormat(Qt::PlainText); // it shows what was typed, never markup
    mainLayout()->addWidget(m_errorLabel);
    addMessageAndButtons();

    connect(m_protocolBox, &QComboBox::currentIndexChanged, this, [this] { updateEnabled(); });
    connect(startSpin(), &QSpinBox::valueChanged, this, [this] { updateRateNote(); });
    connect(m_maxRateSpin, &QSpinBox::valueChanged, this, [this] { updateRateNote(); });
    connect(m_multicastRadio, &QRadioButton::toggled, this, [this] { updateEnabled(); });
}

void ConfigDialog::showSettings(const NetworkSettings &s)
{
    m_protocolBox->setCurrentIndex(s.protocol == Protocol::Sacn ? 0 : 1);
    (s.multicast ? m_multicastRadio : m_unicastRadio)->setChecked(true);
    m_hostEdit->setText(s.host);
    m_universeSpin->setValue(s.universe);
    startSpin()->setValue(s.startAddress);
    chooseLevels(s.values == ValueMode::Levels);
    m_maxRateSpin->setValue(s.maxFrameRate);
    int i = m_interfaceBox->findData(s.multicastInterface);
    if (i < 0) { // saved interface is gone for now: keep it, say so
        m_interfaceBox->addItem(QStringLiteral("%1 (not present now)").arg(s.multicastInterface), s.multicastInterface);
        i = m_interfaceBox->count() - 1;
    }
    m_interfaceBox->setCurrentIndex(i);
    // Both are called outright, because a field set to the value it already has emits no signal
    // and the labels would stay blank.
    updateEnabled();
    updateRateNote();
}

void ConfigDialog::updateEnabled()
{
    const bool sacn = m_protocolBox->currentIndex() == 0;
    // Checking unicast unchecks multicast, whose toggled signal runs this method again; the inner
    // run finds multicast off, so it goes no deeper.
    if (!sacn && m_multicastRadio->isChecked())
        m_unicastRadio->setChecked(true); // Art-Net data is never sent to many at once
    m_multicastRadio->setEnabled(sacn);
    const bool multicast = sacn && m_multicastRadio->isChecked();
    m_hostEdit->setEnabled(!multicast);
    m_interfaceBox->setEnabled(multicast);
    // Only the label follows the protocol. The number stays as entered, even when it is out of
    // range for the new protocol.
    m_universeLabel->setText(sacn ? QStringLiteral("U&niverse (1-%1):").arg(sacn::kMaxUniverse)
                                  : QStringLiteral("Port-&Address (0-%1):").arg(artnet::kMaxPortAddress));
    m_universeNote->setText(QStringLiteral("sACN counts universes from 1, Art-Net counts Port-Addresses from 0: "
                                           "a receiver's first universe is sACN universe 1 or Art-Net Port-Address 0 "
                                           "(Net 0, Sub-Net 0, Universe 0). Check which one your node shows."));
}

void ConfigDialog::updateRateNote()
{
    // Clamped because the spin box's value has not been validated yet while the user is still
    // typing.
    const std::size_t slotTotal = slotCount(std::clamp(startSpin()->value(), kMinStartAddress, kMaxStartAddress));
    // Dividing one duration by another gives a plain count: a frame time of 25 ms would give 40.
    const auto standard = std::chrono::seconds(1) / dmx512FrameTime(slotTotal);
    if (m_maxRateSpin->value() == 0)
        m_rateNote->setText(QStringLiteral("Standard: at most %1 frames a second, as fast as DMX512 "
                                           "sends the %2 slots of each packet.")
                                .arg(standard)
                                .arg(slotTotal));
    else
        m_rateNote->setText(QStringLiteral("At most %1 frames a second; DMX512 sends %2 slots at most "
                                           "%3 times a second.")
                                .arg(m_maxRateSpin->value())
                                .arg(slotTotal)
                                .arg(standard));
}

void ConfigDialog::refreshStatus()
{
    if (!m_status)
        return;
    // One snapshot feeds both labels, so they describe the same moment.
    const OutputStatus s = m_status();
    statusLabel()->setText(shortenLongRuns(statusText(s)));
    // Shown apart from the status above, so the last error can still be read while sending works.
    if (s.lastError.empty()) {
        m_errorLabel->setText(QStringLiteral("Last error: none."));
    } else {
        // Qt counts these milliseconds from 1970, so lastErrorAt must come from a clock with that
        // epoch, not a steady one.
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(
            std::chrono::duration_cast<std::chrono::milliseconds>(s.lastErrorAt.time_since_epoch()).count());
        m_errorLabel->setText(
            shortenLongRuns(QStringLiteral("Last error (%1): %2")
                                .arg(at.toString(QStringLiteral("HH:mm:ss")), QString::fromStdString(s.lastError))));
    }
}

NetworkSettings ConfigDialog::enteredSettings() const
{
    // Starts from the original, so a setting that has no field here keeps its value.
    NetworkSettings s = m_original;
    s.configured = true;
    s.protocol = m_protocolBox->currentIndex() == 0 ? Protocol::Sacn : Protocol::ArtNet;
    s.multicast = s.protocol == Protocol::Sacn && m_multicastRadio->isChecked();
    s.host = m_hostEdit->text().trimmed();
    s.universe = m_universeSpin->value();
    s.startAddress = startSpin()->value();
    s.values = levelsChosen() ? ValueMode::Levels : ValueMode::OnOff;
    s.multicastInterface = m_interfaceBox->currentData().toString();
    s.maxFrameRate = m_maxRateSpin->value();
    // An existing id is kept. While the original has none, each call makes a different one, so
    // accept() calls this once and passes the same copy through to the applier.
    if (s.cid.isNull())
        s.cid = QUuid::createUuid();
    return s;
}

void ConfigDialog::showMessage(const QString &text)
{
    setMessage(shortenLongRuns(text));
}

ConfigDialog::~ConfigDialog()
{
    // The delivery captures this, so it must not run once the dialog is gone: abandon() waits for
    // one under way and prevents a later one. A call already queued is dropped by Qt along with
    // its receiver.
    m_lookup.abandon();
}

void ConfigDialog::accept()
{
    // Disabling the OK button stops only the button; this also stops other calls of accept()
    // during a lookup.
    if (m_busy)
        return;
    // Read once: the lookup carries this copy, so edits made while it runs do not change what is
    // applied.
    const NetworkSettings s = enteredSettings();
    if (const QString problem = validateSettings(s); !problem.isEmpty()) {
        showMessage(problem);
        return;
    }
    // Multicast needs no host, so the applier gets no endpoint.
    if (s.multicast) {
        finish(s, std::nullopt);
        return;
    }
    const uint16_t port = s.protocol == Protocol::Sacn ? sacn::kPort : artnet::kPort;
    const std::string host = s.host.toStdString();
    // A numeric address needs no name server and no thread, but still passes through answered()
    // for the broadcast check.
    if (Resolution literal = resolveNumericHost(host, port); literal.ok) {
        answered(s, literal);
        return;
    }
    // A name server may take seconds or never answer: ask on a thread of its
    // own and carry on when the answer arrives; Cancel drops it.
    setBusy(true);
    showMessage(QStringLiteral("Looking up %1...").arg(s.host));
    const uint64_t serial = ++m_lookupSerial;
    // The outer function runs on the lookup's thread, where widgets must not be touched, so it
    // only queues the inner one for the dialog's thread. It also returns at once, which keeps
    // abandon() from waiting long for it.
    m_lookup = DetachedLookup::start(m_resolver, host, port, [this, s, serial](const Resolution &r) {
        QMetaObject::invokeMethod(
            this,
            [this, s, serial, r] {
                // If lookup 1 is cancelled, reject() raises the counter to 2, and a queued answer
                // still carrying 1 is ignored.
                if (serial == m_lookupSerial)
                    answered(s, r);
            },
            Qt::QueuedConnection);
    });
}

void ConfigDialog::answered(const NetworkSettings &s, const Resolution &r)
{
    // Comes before the outcome, so after a refusal the user can correct the host and press OK
    // again.
    setBusy(false);
    if (!r.ok)
        showMessage(QString::fromStdString(r.error));
    else if (isLocalBroadcast(r.endpoint))
        showMessage(QString::fromStdString(broadcastRefusal(s.host.toStdString())));
    else
        finish(s, r.endpoint);
}

void ConfigDialog::finish(const NetworkSettings &s, std::optional<Endpoint> endpoint)
{
    // Without an applier the settings count as accepted. An error keeps the dialog open with its
    // fields intact; an empty one also clears the "Looking up" message.
    const QString error = m_apply ? m_apply(s, endpoint) : QString();
    showMessage(error);
    if (error.isEmpty())
        QDialog::accept();
}

void ConfigDialog::setBusy(bool busy)
{
    // The flag and the button change together; accept() tests the flag.
    m_busy = busy;
    if (QPushButton *ok = buttons()->button(QDialogButtonBox::Ok))
        ok->setEnabled(!busy);
}

void ConfigDialog::reject()
{
    // Two steps are needed: the counter disarms an answer already queued for this thread, which
    // abandon() cannot recall, and abandon() stops one not yet delivered.
    ++m_lookupSerial; // an answer already on its way is dropped
    m_lookup.abandon();
    m_lookup = {};
    // Leaves OK usable if the same dialog is shown again.
    setBusy(false);
    QDialog::reject();
}

} // namespace brxnet
