// SPDX-License-Identifier: GPL-3.0-or-later
// The plugin's life from init to done against a simulated port: settings read
// at init, silence without a port, all off at done, settings applied at once.
#include "about_dialog.h"
#include "parport_plugin.h"
#include "shared_port.h"

#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace brxparport;
using namespace brxparport::test;
using Op = parport::SimulatedPort::Op;

namespace {

void tick(ParportPlugin &p, std::initializer_list<int> lit)
{
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t ch = 1; ch <= kChannels; ++ch)
            p.datain(ch, std::find(lit.begin(), lit.end(), ch) != lit.end() ? 1 : 0);
    }
}

size_t count(const parport::SimulatedPort &port, Op op)
{
    return size_t(std::count_if(port.log().begin(), port.log().end(), [op](const auto &e) { return e.op == op; }));
}

} // namespace

class TestParportPlugin : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void initReadsSettingsAndFirstFrameWritesEverything();
    void unopenedPortStaysSilent();
    void doneSwitchesOffAndReleases_data();
    void doneSwitchesOffAndReleases();
    void applyPulseLengthKeepsThePort();
    void applyNewModeSwitchesOffAndReopens();
    void applyRetriesAPortThatFailed();
    void reloadStartsAfresh();
    void aboutWithoutQApplicationDoesNothing();

private:
    std::unique_ptr<QTemporaryDir> tmp_;
    std::shared_ptr<Rig> rig_;
    QString conf_;

    std::unique_ptr<ParportPlugin> make(const Settings &s)
    {
        QString error;
        if (!saveSettings(conf_, s, &error))
            qFatal("cannot write %s", qPrintable(error));
        auto p = std::make_unique<ParportPlugin>(rigBackends(rig_, tmp_->path()));
        p->init(conf_);
        return p;
    }
};

void TestParportPlugin::init()
{
    tmp_ = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp_->isValid());
    rig_ = std::make_shared<Rig>();
    conf_ = tmp_->filePath(QStringLiteral("Rivelta/BRX_Parport.conf"));
}

void TestParportPlugin::initReadsSettingsAndFirstFrameWritesEverything()
{
    rig_->port = parport::SimulatedPort(0x0C); // the control register as the kernel claims it
    rig_->port.setData(0x24);                  // left set by pinscope
    rig_->port.setLatch(3, 0xFF);              // lamps left lit by a crash
    auto p = make({QStringLiteral("/dev/parport2"), RigMode::Marlex, 10});
    QCOMPARE(rig_->opened, QStringList{"/dev/parport2"});
    QVERIFY(p->isOpen());
    // Before the first tick the latch clocks are put at rest and all four
    // banks latch all-off with one pulse: nothing stale stays lit.
    QCOMPARE(rig_->port.log(),
             (std::vector<parport::SimulatedPort::Entry>{{Op::ReadControl, 0x0C},
                                                         {Op::WriteControl, 0x0F},
                                                         {Op::WriteData, 0x00},
                                                         {Op::ReadControl, 0x0F},
                                                         {Op::WriteControl, 0x00},
                                                         {Op::ReadControl, 0x00},
                                                         {Op::WriteControl, 0x0F}}));
    for (int b = 0; b < kBanks; ++b)
        QCOMPARE(rig_->port.latch(b), uint8_t(0));
    rig_->port.clearLog();
    tick(*p, {});
    // An all-dark first frame still latches every bank: the rig may hold anything.
    QCOMPARE(count(rig_->port, Op::WriteData), size_t(4));
    QCOMPARE(count(rig_->port, Op::WriteControl), size_t(8));
}

void TestParportPlugin::unopenedPortStaysSilent()
{
    rig_->refuse = true;
    auto p = make({QStringLiteral("/dev/parport0"), RigMode::Triac, 100});
    QVERIFY(!p->isOpen());
    QVERIFY2(p->portStatus().contains(QStringLiteral("lp")), qPrintable(p->portStatus()));
    for (int i = 0; i < 3; ++i)
        tick(*p, {1, 2, 3});
    p->done();
    // One attempt at init; ticks and done neither retry nor touch anything.
    QCOMPARE(rig_->opened.size(), 1);
    QCOMPARE(rig_->port.count(), size_t(0));
}

void TestParportPlugin::doneSwitchesOffAndReleases_data()
{
    QTest::addColumn<RigMode>("mode");
    QTest::newRow("triac") << RigMode::Triac;
    QTest::newRow("marlex") << RigMode::Marlex;
}

void TestParportPlugin::doneSwitchesOffAndReleases()
{
    QFETCH(RigMode, mode);
    auto p = make({QStringLiteral("378h"), mode, 100});
    tick(*p, {1, 8, 9, 16, 24, 32});
    rig_->port.clearLog();
    p->done();
    QCOMPARE(rig_->port.data(), uint8_t(0));
    for (int b = 0; b < kBanks; ++b)
        QCOMPARE(rig_->port.latch(b), uint8_t(0));
    QCOMPARE(rig_->released, 1);
    // The release came after the last write: nothing follows it.
    const size_t ops = rig_->port.count();
    QVERIFY(ops > 0);
    p->done();
    tick(*p, {1});
    QCOMPARE(rig_->port.count(), ops);
    QCOMPARE(rig_->released, 1);
}

void TestParportPlugin::applyPulseLengthKeepsThePort()
{
    auto p = make({QStringLiteral("378h"), RigMode::Marlex, 100});
    tick(*p, {1});
    rig_->port.clearLog();
    QString error;
    const Settings next{QStringLiteral("378h"), RigMode::Marlex, 5000};
    QVERIFY2(p->apply(next, &error), qPrintable(error));
    QCOMPARE(rig_->released, 0);
    QCOMPARE(rig_->opened.size(), 1);
    QCOMPARE(p->settings(), next);
    QCOMPARE(loadSettings(conf_), next);
    QCOMPARE(rig_->port.count(), size_t(0));
    tick(*p, {1});
    QCOMPARE(rig_->port.count(), size_t(0)); // the rig already shows this
}

void TestParportPlugin::applyNewModeSwitchesOffAndReopens()
{
    auto p = make({QStringLiteral("378h"), RigMode::Marlex, 100});
    tick(*p, {1, 9});
    rig_->port.clearLog();
    QString error;
    QVERIFY(p->apply({QStringLiteral("278h"), RigMode::Triac, 100}, &error));
    // The old rig goes dark in its own mode (four latches) before the release.
    QCOMPARE(rig_->released, 1);
    QCOMPARE(count(rig_->port, Op::WriteControl), size_t(8));
    for (int b = 0; b < kBanks; ++b)
        QCOMPARE(rig_->port.latch(b), uint8_t(0));
    QCOMPARE(rig_->opened, (QStringList{"378", "278"}));
    rig_->port.clearLog();
    tick(*p, {}); // first frame on the new port: written although dark
    QCOMPARE(rig_->port.log(), (std::vector<parport::SimulatedPort::Entry>{{Op::WriteData, 0}}));
}

void TestParportPlugin::applyRetriesAPortThatFailed()
{
    rig_->refuse = true;
    auto p = make({QStringLiteral("/dev/parport0"), RigMode::Triac, 100});
    QVERIFY(!p->isOpen());
    rig_->refuse = false; // the user joined the lp group meanwhile
    QString error;
    QVERIFY(p->apply(p->settings(), &error));
    QVERIFY(p->isOpen());
    QCOMPARE(rig_->opened.size(), 2);
}

void TestParportPlugin::reloadStartsAfresh()
{
    auto p = make({QStringLiteral("378h"), RigMode::Triac, 100});
    tick(*p, {2});
    p->done();
    rig_->port.clearLog();
    p->init(conf_);
    tick(*p, {2});
    // The same lamps as before the unload, yet written: a new load knows nothing.
    QCOMPARE(rig_->port.log(), (std::vector<parport::SimulatedPort::Entry>{{Op::WriteData, 0x02}}));
}

void TestParportPlugin::aboutWithoutQApplicationDoesNothing()
{
    // Without the guard, the first widget would abort the process here.
    auto p = make({QStringLiteral("378h"), RigMode::Triac, 100});
    showAboutDialog(*p);
    QCOMPARE(p->settings().port, QStringLiteral("378h"));
}

QTEST_GUILESS_MAIN(TestParportPlugin)
#include "tst_parport_plugin.moc"
