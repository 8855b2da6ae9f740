// SPDX-License-Identifier: GPL-3.0-or-later
// The rig preview in the window: View > Rig preview shows it, it lights the
// grid's current row while editing and the engine's frames while playing,
// its lamps are laid out with their own undo and Save, the rig is
// remembered for the next start, and the lamps' names stand where the grid
// shows channels.
#include "main_window_fixture.h"

#include "rig_document.h"
#include "rig_file.h"
#include "rig_layout.h"
#include "rig_preview_dock.h"
#include "rig_renderer.h"
#include "rig_view.h"
#include "show_engine.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>

using namespace rivelta;

namespace {

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;

RigLamp dot(int channel, double x, uint32_t colour, const QString &name)
{
    RigLamp lamp;
    lamp.channel = channel;
    lamp.name = name;
    lamp.x = x;
    lamp.y = 0.5;
    lamp.colour = colour;
    lamp.size = 0.1;
    return lamp;
}

// Channel 1 "roof left" in red on the left, channel 2 in blue on the right
// (no name).
QString writeRig(const QTemporaryDir &dir)
{
    Rig rig;
    rig.lamps = {dot(1, 0.25, kRed, QStringLiteral("roof left")), dot(2, 0.75, kBlue, QString())};
    const QString path = dir.filePath(QStringLiteral("house.rvrig"));
    saveRigFile(path, rig);
    return path;
}

RigPreviewDock &dockOf(MainWindowFixture &f)
{
    return seam(*f.form).rigDock();
}

// The colour the preview shows at the middle of lamp i.
QRgb lampPixel(MainWindowFixture &f, int i)
{
    RigView &view = dockOf(f).view();
    const RigLamp &lamp = dockOf(f).rig().lamps[size_t(i)];
    const QImage image = view.grab().toImage();
    const QPointF at = view.pointAt(lamp.x, lamp.y) * image.devicePixelRatio();
    return image.pixel(at.toPoint()) & 0xFFFFFF;
}

bool lit(MainWindowFixture &f, int i)
{
    return lampPixel(f, i) == (dockOf(f).rig().lamps[size_t(i)].colour & 0xFFFFFF);
}

void openRig(MainWindowFixture &f, const QString &path)
{
    QVERIFY(dockOf(f).openRigFile(path));
    seam(*f.form).action("rigPreviewAction")->trigger();
    QVERIFY(dockOf(f).isVisible());
}

} // namespace

class TestRigPreview : public QObject
{
    Q_OBJECT
private slots:
    void viewMenuShowsAndHidesThePreview();
    void followsTheCurrentRowWhileEditing();
    void showsTheEnginesFramesWhilePlaying();
    void dragIsOneUndoStepAndSaveWritesTheFile();
    void lampsAreAddedNamedAndRemoved();
    void rigIsRememberedForTheNextStart();
    void startRigThatCannotBeReadIsSaid();
    void channelNamesWhereTheGridShowsChannels();
    void closingAsksToSaveAChangedRig();
};

void TestRigPreview::viewMenuShowsAndHidesThePreview()
{
    MainWindowFixture f;
    QAction *action = seam(*f.form).action("rigPreviewAction");
    QVERIFY(seam(*f.form).part<QMenu>("viewMenu")->actions().contains(action));
    QCOMPARE(action->text(), QStringLiteral("&Rig preview"));
    // The View menu stands between Edit and Playback.
    const QList<QAction *> menus = seam(*f.form).part<QMenuBar>("menuBar")->actions();
    QCOMPARE(menus.indexOf(seam(*f.form).part<QMenu>("viewMenu")->menuAction()) + 1,
             menus.indexOf(seam(*f.form).part<QMenu>("playbackMenu")->menuAction()));
    QVERIFY(!dockOf(f).isVisible());
    action->trigger();
    QVERIFY(dockOf(f).isVisible());
    QVERIFY(action->isChecked());
    action->trigger();
    QVERIFY(!dockOf(f).isVisible());
}

void TestRigPreview::followsTheCurrentRowWhileEditing()
{
    MainWindowFixture f;
    QTemporaryDir dir;
    openRig(f, writeRig(dir));
    f.click(0, 1); // channel 1 on in row 1, which becomes current
    QTRY_VERIFY(lit(f, 0));
    QVERIFY(!lit(f, 1));
    f.growTo(3);
    f.click(1, 2); // row 2: channel 2 alone
    QTRY_VERIFY(lit(f, 1));
    QVERIFY(!lit(f, 0));
    // A level lights the lamp at that many ninths.
    f.grid()->setFocus();
    QTest::keyClick(f.grid(), Qt::Key_3);
    const int plain = qBlue(kPlainRigColour);
    const int third = plain + (255 - plain) / 3;
    QTRY_VERIFY2(std::abs(qBlue(lampPixel(f, 1)) - third) <= 2, qPrintable(QString::number(qBlue(lampPixel(f, 1)))));
}

void TestRigPreview::showsTheEnginesFramesWhilePlaying()
{
    MainWindowFixture f;
    QTemporaryDir dir;
    openRig(f, writeRig(dir));
    f.growTo(5);
    f.click(0, 1); // every step lights channel 1 ...
    f.click(0, 2);
    f.click(1, 3); // ... and the row being edited channel 2 alone
    f.pattern().setStopRowTyped(2);
    QCOMPARE(f.pattern().stopRow(), 2);
    QTRY_VERIFY(lit(f, 1));
    QVERIFY(!lit(f, 0));

    seam(*f.form).action("playAction")->trigger();
    QTRY_VERIFY(seam(*f.form).engine().lastFrame().row > 0);
    QTRY_VERIFY(lit(f, 0));
    QVERIFY(!lit(f, 1));
    seam(*f.form).action("stopAction")->trigger();
    QTRY_VERIFY(lit(f, 1)); // back at the row being edited
    QVERIFY(!lit(f, 0));
}

void TestRigPreview::dragIsOneUndoStepAndSaveWritesTheFile()
{
    MainWindowFixture f;
    QTemporaryDir dir;
    const QString path = writeRig(dir);
    openRig(f, path);
    RigView &view = dockOf(f).view();
    const RigLamp before = dockOf(f).rig().lamps[0];
    const QPoint from = view.pointAt(before.x, before.y).toPoint();
    const QPoint to = view.pointAt(0.5, 0.25).toPoint();
    QTest::mousePress(&view, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(&view, from + (to - from) * i / 4);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, to);

    // Where the button was let go, to a pixel.
    const RigLamp moved = dockOf(f).rig().lamps[0];
    QVERIFY((view.pointAt(moved.x, moved.y) - QPointF(to)).manhattanLength() <= 1.0);
    QCOMPARE(dockOf(f).document().undoStack().count(), 1);
    QVERIFY(dockOf(f).isModified());
    dockOf(f).document().undoStack().undo();
    QCOMPARE(dockOf(f).rig().lamps[0], before);
    dockOf(f).document().undoStack().redo();

    QVERIFY(dockOf(f).onSaveRig()); // the file it came from, no dialog
    QVERIFY(f.prompter.dialogs.isEmpty());
    QVERIFY(!dockOf(f).isModified());
    QCOMPARE(readRigFile(path).lamps[0], moved);
}

void TestRigPreview::lampsAreAddedNamedAndRemoved()
{
    MainWindowFixture f;
    seam(*f.form).action("rigPreviewAction")->trigger();
    RigPreviewDock &dock = dockOf(f);
    // The Lamp dialog, answered: the new lamp gets a name and a colour.
    int asked = 0;
    dock.setLampEditor([&](const RigLamp &lamp, const Rig &, int, QWidget *) -> std::optional<RigLamp> {
        ++asked;
        RigLamp named = lamp;
        named.name = QStringLiteral("door");
        named.colour = kBlue;
        return named;
    });
    RigView &view = dock.view();
    QTest::mouseDClick(&view, Qt::LeftButton, {}, view.pointAt(0.3, 0.6).toPoint());
    QCOMPARE(asked, 1);
    QCOMPARE(dock.rig().lamps.size(), size_t(1));
    const RigLamp added = dock.rig().lamps[0];
    QCOMPARE(added.channel, 1); // the lowest free channel
    QCOMPARE(added.name, QStringLiteral("door"));
    QCOMPARE(view.selectedLamp(), 0);

    dock.onAddLamp(); // the middle of the picture, the next free channel
    QCOMPARE(dock.rig().lamps.size(), size_t(2));
    QCOMPARE(dock.rig().lamps[1].channel, 2);
    QCOMPARE(view.selectedLamp(), 1);

    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Delete);
    QCOMPARE(dock.rig().lamps.size(), size_t(1));
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier); // the rig's own undo
    QCOMPARE(dock.rig().lamps.size(), size_t(2));
    QTest::keyClick(&view, Qt::Key_Y, Qt::ControlModifier); // and its redo
    QCOMPARE(dock.rig().lamps.size(), size_t(1));
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(dock.rig().lamps.size(), size_t(2));
    QCOMPARE(seam(*f.form).editor().stack().count(), 0); // the pattern's is untouched

    f.prompter.files << QString(); // Save asks for a name and is cancelled
    QVERIFY(!dock.onSaveRig());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("garden.rvrig"));
    f.prompter.files << path;
    QVERIFY(dock.onSaveRig());
    QCOMPARE(dock.rigFile(), path);
    QCOMPARE(readRigFile(path).lamps, dock.rig().lamps);
}

void TestRigPreview::rigIsRememberedForTheNextStart()
{
    MainWindowFixture f;
    QTemporaryDir dir;
    const QString path = writeRig(dir);
    openRig(f, path);
    f.form.reset(); // shut down: the settings are written
    f.form = std::make_unique<MainWindow>(&f.prompter);
    f.form->show();
    QCOMPARE(dockOf(f).rigFile(), path);
    QTRY_VERIFY(dockOf(f).isVisible()); // once the window is
    QVERIFY(seam(*f.form).action("rigPreviewAction")->isChecked());
    QCOMPARE(dockOf(f).rig().channelName(1), QStringLiteral("roof left"));
}

void TestRigPreview::startRigThatCannotBeReadIsSaid()
{
    MainWindowFixture f;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.rvrig"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"format": "rivelta-rig", "version": 1, "lamps": [{"channel": 40, "x": 0, "y": 0}]})");
    file.close();
    f.form->openStartRig(path);
    QCOMPARE(f.prompter.messages.size(), 1);
    QVERIFY2(f.prompter.messages[0].text.contains(QStringLiteral("lamps[0].channel")),
             qPrintable(f.prompter.messages[0].text));
    QVERIFY(dockOf(f).rigFile().isEmpty());
}

void TestRigPreview::channelNamesWhereTheGridShowsChannels()
{
    MainWindowFixture f;
    QTemporaryDir dir;
    openRig(f, writeRig(dir));
    // The cell readout (after a click elsewhere: QtTest's pointer may be left
    // with a button held, or where the first move goes, by an earlier test).
    QTest::mouseClick(seam(*f.form).statusBar(), Qt::LeftButton);
    QTest::mouseMove(f.viewport(), f.cell(0, 1));
    QTRY_COMPARE(f.readout(), QStringLiteral("1 roof left, 1"));
    QTest::mouseMove(f.viewport(), f.cell(1, 1));
    QTRY_COMPARE(f.readout(), QStringLiteral("2, 1"));
    // The header's tip.
    QTest::mouseMove(f.viewport(), f.cell(0, 0));
    QTRY_COMPARE(f.viewport()->toolTip(), QStringLiteral("Channel 1: roof left"));
    QTest::mouseMove(f.viewport(), f.cell(1, 0));
    QTRY_COMPARE(f.viewport()->toolTip(), QString());
    // The channel menu's title, on channel 1 and not on channel 2.
    f.click(0, 0, Qt::RightButton);
    QTRY_VERIFY(seam(*f.form).part<QMenu>("channelMenu")->isVisible());
    QVERIFY(f.form->findChild<QAction *>("channelTitleAction"));
    QCOMPARE(seam(*f.form).part<QMenu>("channelMenu")->actions().first(),
             f.form->findChild<QAction *>("channelTitleAction"));
    QCOMPARE(f.form->findChild<QAction *>("channelTitleAction")->text(), QStringLiteral("1 roof left"));
    QVERIFY(!f.form->findChild<QAction *>("channelTitleAction")->isEnabled());
    seam(*f.form).part<QMenu>("channelMenu")->close();
    f.click(1, 0, Qt::RightButton);
    QTRY_VERIFY(seam(*f.form).part<QMenu>("channelMenu")->isVisible());
    QCOMPARE(seam(*f.form).part<QMenu>("channelMenu")->actions().first(), seam(*f.form).action("channelEnabledAction"));
    seam(*f.form).part<QMenu>("channelMenu")->close();
}

void TestRigPreview::closingAsksToSaveAChangedRig()
{
    MainWindowFixture f;
    QTemporaryDir dir;
    const QString path = writeRig(dir);
    openRig(f, path);
    dockOf(f).onAddLamp();
    f.prompter.answers << Prompter::Answer::Cancel;
    QVERIFY(!f.form->close());
    QCOMPARE(f.prompter.questions.size(), 1);
    QCOMPARE(f.prompter.questions[0], QStringLiteral("Save changes to house.rvrig?"));
    f.prompter.answers << Prompter::Answer::Yes; // the pattern was not changed: no question for it
    QVERIFY(f.form->close());
    QCOMPARE(readRigFile(path).lamps.size(), size_t(3));
}

QTEST_MAIN(TestRigPreview)
#include "tst_rig_preview.moc"
