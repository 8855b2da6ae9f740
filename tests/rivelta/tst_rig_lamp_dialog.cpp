// SPDX-License-Identifier: GPL-3.0-or-later
// The Lamp dialog: what its fields make of a lamp (an untouched size kept
// exactly, a new bar or string given its other end inside the picture), OK
// off while the channel belongs to another lamp, and the count of small
// lamps only for a string.
#include "rig_lamp_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace rivelta;

namespace {

RigLamp lampAt(int channel, double x, const QString &name = {})
{
    RigLamp lamp;
    lamp.channel = channel;
    lamp.x = x;
    lamp.y = 0.5;
    lamp.name = name;
    return lamp;
}

template<typename T> T *field(RigLampDialog &dialog, const char *name)
{
    T *widget = dialog.findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no %s", name);
    return widget;
}

QPushButton *okButton(RigLampDialog &dialog)
{
    return dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
}

void chooseShape(RigLampDialog &dialog, LampShape shape)
{
    auto *box = field<QComboBox>(dialog, "lampShape");
    box->setCurrentIndex(box->findData(int(shape)));
}

} // namespace

class TestRigLampDialog : public QObject
{
    Q_OBJECT
private slots:
    void fieldsMakeTheLamp();
    void aNewLineGetsItsOtherEndInsideThePicture_data();
    void aNewLineGetsItsOtherEndInsideThePicture();
    void okIsOffWhileTheChannelIsTaken();
};

void TestRigLampDialog::fieldsMakeTheLamp()
{
    Rig rig;
    RigLamp lamp = lampAt(4, 0.3);
    lamp.size = 0.0437; // more digits than the field shows
    rig.lamps.push_back(lamp);
    RigLampDialog dialog(lamp, rig, 0);
    field<QLineEdit>(dialog, "lampName")->setText("porch");
    dialog.setColour(0x12AB34);
    field<QSpinBox>(dialog, "lampChannel")->setValue(7);
    QVERIFY(!field<QSpinBox>(dialog, "lampCount")->isEnabled());
    const RigLamp untouched = dialog.lamp();
    QCOMPARE(untouched.channel, 7);
    QCOMPARE(untouched.name, QStringLiteral("porch"));
    QCOMPARE(untouched.colour, 0x12AB34u);
    QCOMPARE(untouched.size, 0.0437);
    QCOMPARE(untouched.shape, LampShape::Dot);

    chooseShape(dialog, LampShape::String);
    QVERIFY(field<QSpinBox>(dialog, "lampCount")->isEnabled());
    field<QSpinBox>(dialog, "lampCount")->setValue(25);
    field<QDoubleSpinBox>(dialog, "lampSize")->setValue(8.0);
    const RigLamp string = dialog.lamp();
    QCOMPARE(string.shape, LampShape::String);
    QCOMPARE(string.count, 25);
    QCOMPARE(string.size, 0.08);
}

void TestRigLampDialog::aNewLineGetsItsOtherEndInsideThePicture_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<bool>("toTheRight");
    QTest::newRow("room to the right") << 0.3 << true;
    QTest::newRow("at the right edge") << 0.97 << false;
}

void TestRigLampDialog::aNewLineGetsItsOtherEndInsideThePicture()
{
    QFETCH(double, x);
    QFETCH(bool, toTheRight);
    const Rig rig;
    RigLampDialog dialog(lampAt(1, x), rig, -1);
    chooseShape(dialog, LampShape::Bar);
    const RigLamp bar = dialog.lamp();
    QVERIFY(bar.hasEnd);
    QVERIFY(bar.x2 >= 0.0 && bar.x2 <= 1.0);
    QCOMPARE(bar.y2, bar.y);
    QCOMPARE(bar.x2 > bar.x, toTheRight);
    QVERIFY2(std::abs(bar.x2 - bar.x) >= 0.07, qPrintable(QString::number(bar.x2)));
}

void TestRigLampDialog::okIsOffWhileTheChannelIsTaken()
{
    Rig rig;
    rig.lamps.push_back(lampAt(3, 0.2, "porch"));
    rig.lamps.push_back(lampAt(5, 0.6));
    // The second lamp, edited: its own channel is not taken.
    RigLampDialog dialog(rig.lamps[1], rig, 1);
    QVERIFY(okButton(dialog)->isEnabled());
    QCOMPARE(dialog.problem(), QString());
    field<QSpinBox>(dialog, "lampChannel")->setValue(3);
    QVERIFY(!okButton(dialog)->isEnabled());
    QCOMPARE(dialog.problem(), QStringLiteral("Channel 3 has a lamp already: porch."));
    field<QSpinBox>(dialog, "lampChannel")->setValue(9);
    QVERIFY(okButton(dialog)->isEnabled());
    // A new lamp (not in the rig yet) on the second lamp's channel.
    RigLampDialog added(lampAt(5, 0.5), rig, -1);
    QVERIFY(!okButton(added)->isEnabled());
    QCOMPARE(added.problem(), QStringLiteral("Channel 5 has a lamp already."));
}

QTEST_MAIN(TestRigLampDialog)
#include "tst_rig_lamp_dialog.moc"
