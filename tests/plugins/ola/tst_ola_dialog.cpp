// SPDX-License-Identifier: GPL-3.0-or-later
// The Configure dialog with a made-up olad state: the universe list, the
// choice it makes, the refresh, the checks on OK and the link to olad.
#include "config_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

using namespace brxola;

namespace {

// Stands in for the plugin behind the dialog. The callbacks hold a pointer to this object, so it
// must outlive the dialog and stay where it is; each test declares it first, which destroys it
// last.
struct Fixture
{
    OutputStatus status;
    int refreshes = 0;
    QList<OlaSettings> applied;
    QString applyError;

    // The status is read through a callback, so a test can change it while the dialog is open.
    // Settings are recorded even when applyError is set, and an empty applyError means that the
    // save worked.
    std::unique_ptr<ConfigDialog> open(const OlaSettings &current)
    {
        return std::make_unique<ConfigDialog>(
            current, [this] { return status; }, [this] { ++refreshes; },
            [this](const OlaSettings &s) {
                applied.append(s);
                return applyError;
            });
    }
};

// Universe 7 has no ports, which gives the "nothing patched" text its case.
UniverseList twoUniverses()
{
    UniverseList list;
    list.generation = 1;
    list.universes = {UniverseInfo{1, "Stage", {"Enttec USB Pro (output port 0)"}}, UniverseInfo{7, "Spare", {}}};
    return list;
}

} // namespace

class TestOlaDialog : public QObject
{
    Q_OBJECT
private slots:
    void listsUniversesAndChoosingOneSetsTheUniverse()
    {
        Fixture f;
        f.status.link.state = LinkState::Connected;
        f.status.link.universeList = twoUniverses();
        auto d = f.open(OlaSettings{1, 1, ValueMode::OnOff});
        auto *list = d->findChild<QTreeWidget *>("universeList");
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(list->topLevelItem(0)->text(1), QString("Stage"));
        QCOMPARE(list->topLevelItem(0)->text(2), QString("Enttec USB Pro (output port 0)"));
        QCOMPARE(list->topLevelItem(1)->text(2), QString("nothing patched"));
        QVERIFY(list->topLevelItem(0)->isSelected()); // the universe in use
        // The old row is deselected last, so the test also shows that losing a selection does not
        // disturb the universe just chosen.
        list->topLevelItem(1)->setSelected(true);
        list->topLevelItem(0)->setSelected(false);
        QCOMPARE(d->findChild<QSpinBox *>("universeSpin")->value(), 7);
        QCOMPARE(d->enteredSettings().universe, 7);
    }

    void aNewAnswerReplacesTheList()
    {
        Fixture f;
        f.status.link.state = LinkState::Connected;
        auto d = f.open(OlaSettings{});
        auto *list = d->findChild<QTreeWidget *>("universeList");
        QCOMPARE(list->topLevelItemCount(), 0);
        f.status.link.universeList = twoUniverses();
        // No button is pressed here: the open dialog has to notice the changed status by itself,
        // hence the wait.
        QTRY_COMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(d->findChild<QSpinBox *>("universeSpin")->value(), 1); // filling the list chose nothing
    }

    void refreshAsksOladAgain()
    {
        Fixture f;
        auto d = f.open(OlaSettings{});
        QCOMPARE(f.refreshes, 1); // opening asks once
        QTest::mouseClick(d->findChild<QPushButton *>("refreshButton"), Qt::LeftButton);
        QCOMPARE(f.refreshes, 2);
    }

    void okChecksBeforeItApplies()
    {
        Fixture f;
        auto d = f.open(OlaSettings{});
        // The 32 channels must fit into 512 slots: from 482 the last would be 513, from 481 it is
        // exactly 512.
        d->findChild<QSpinBox *>("startSpin")->setValue(482);
        d->accept();
        QVERIFY(f.applied.isEmpty());
        QVERIFY2(d->message().startsWith("The start address must be from 1 to 481"), qPrintable(d->message()));
        QVERIFY(d->result() != QDialog::Accepted);

        d->findChild<QSpinBox *>("startSpin")->setValue(481);
        d->findChild<QComboBox *>("valuesBox")->setCurrentIndex(1);
        d->accept();
        // One entry, from the second OK: the refused one must not have reached the apply callback.
        QCOMPARE(f.applied.size(), 1);
        QVERIFY(f.applied[0] == (OlaSettings{1, 481, ValueMode::Levels}));
        QCOMPARE(d->result(), int(QDialog::Accepted));
    }

    void aFailedSaveKeepsTheDialogOpen()
    {
        Fixture f;
        // The default settings pass the dialog's own checks, so this message can only have come
        // from the apply callback.
        f.applyError = "Could not save the settings to /x: denied";
        auto d = f.open(OlaSettings{});
        d->accept();
        QCOMPARE(d->message(), f.applyError);
        QVERIFY(d->result() != QDialog::Accepted);
    }

    void linksToOladsWebPage()
    {
        Fixture f;
        auto d = f.open(OlaSettings{});
        auto *link = d->findChild<QLabel *>("webLink");
        QVERIFY(link->text().contains("href=\"http://localhost:9090\""));
        // Without this a click on the label would only emit a signal and open no page.
        QVERIFY(link->openExternalLinks());
    }
};

// Widgets need a full QApplication, which the guiless variant of this macro does not create.
QTEST_MAIN(TestOlaDialog)
#include "tst_ola_dialog.moc"
