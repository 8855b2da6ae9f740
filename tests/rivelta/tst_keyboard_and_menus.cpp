// SPDX-License-Identifier: GPL-3.0-or-later
// The window from the keyboard, keys sent through the window system as a
// user's are: each menu's letters used once, so Alt+H, L loads a plugin
// every time; the standard keys of the File and Help menus; the
// context-menu key and Shift+F10 on the grid; the speed bar taking the focus
// when clicked; Esc stopping playback wherever the focus is.
#include "main_window_fixture.h"

#include "threaded_timer.h"
#include "track_bar.h"
#include "spin_edit.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QWindow>

using namespace rivelta;

namespace {

// The letter after a lone "&" in a caption, lower case; none for no mnemonic.
QChar mnemonicOf(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] != u'&')
            return caption[i + 1].toLower();
        ++i; // "&&" is a plain ampersand
    }
    return {};
}

// "File: n o s a x" style list of the duplicates among the visible items of
// one level, empty when every letter is used once.
QString duplicateMnemonics(const QString &level, const QList<QAction *> &items)
{
    QMap<QChar, QStringList> byLetter;
    for (const QAction *a : items) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        const QChar letter = mnemonicOf(a->text());
        if (!letter.isNull())
            byLetter[letter] << a->text();
    }
    QStringList clashes;
    for (auto it = byLetter.cbegin(); it != byLetter.cend(); ++it) {
        if (it.value().size() > 1)
            clashes << it.value().join(QStringLiteral(" / "));
    }
    return clashes.isEmpty() ? QString() : level + QStringLiteral(": ") + clashes.join(QStringLiteral("; "));
}

QWindow *windowOf(MainWindowFixture &f)
{
    return f.form->windowHandle();
}

// A key as the user presses it: to whichever widget has the focus, through
// the shortcut map first.
void press(MainWindowFixture &f, Qt::Key key, Qt::KeyboardModifiers mods = {})
{
    QTest::keyClick(windowOf(f), key, mods);
}

void pressInPopup(Qt::Key key, Qt::KeyboardModifiers mods = {})
{
    QWidget *popup = QApplication::activePopupWidget();
    QVERIFY(popup);
    QTest::keyClick(popup->windowHandle(), key, mods);
}

} // namespace

class TestKeyboardAndMenus : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void eachLetterOncePerMenu();
    void altHLoadsAndUnloadsEveryTime();
    void standardKeys_data();
    void standardKeys();
    void menuKeyOpensTheCellsMenu_data();
    void menuKeyOpensTheCellsMenu();
    void clickingTheSpeedBarGivesItTheKeys();
    void escStopsWhereverTheFocusIs_data();
    void escStopsWhereverTheFocusIs();

private:
    std::unique_ptr<MainWindowFixture> m_f;
};

void TestKeyboardAndMenus::init()
{
    m_f = std::make_unique<MainWindowFixture>();
    QVERIFY(QTest::qWaitForWindowActive(m_f->form.get()));
}

void TestKeyboardAndMenus::cleanup()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    m_f.reset();
}

// Two items of one menu (or two menus of the menu bar) on the same letter
// make the letter alternate between them instead of choosing.
void TestKeyboardAndMenus::eachLetterOncePerMenu()
{
    MainWindow &form = *m_f->form;
    QStringList clashes;
    QString bar = duplicateMnemonics(QStringLiteral("menu bar"), seam(form).part<QMenuBar>("menuBar")->actions());
    if (!bar.isEmpty())
        clashes << bar;
    const QList<QMenu *> menus = form.findChildren<QMenu *>();
    QVERIFY(menus.contains(seam(form).part<QMenu>("editMenu")) && menus.contains(seam(form).part<QMenu>("rowMenu"))
            && menus.contains(seam(form).part<QMenu>("channelMenu")));
    for (const QMenu *menu : menus) {
        const QString name = menu->objectName().isEmpty() ? QStringLiteral("menu bar's overflow") : menu->objectName();
        const QString found = duplicateMnemonics(name, menu->actions());
        if (!found.isEmpty())
            clashes << found;
    }
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(u'\n')));
}

void TestKeyboardAndMenus::altHLoadsAndUnloadsEveryTime()
{
    MainWindow &form = *m_f->form;
    for (int round = 1; round <= 3; ++round) {
        m_f->prompter.files << QStringLiteral(RIVELTA_TEST_PLUGIN_DIR "/BRX_Recorder.so");
        press(*m_f, Qt::Key_H, Qt::AltModifier);
        QTRY_COMPARE(QApplication::activePopupWidget(), seam(form).part<QMenu>("outputMenu"));
        pressInPopup(Qt::Key_L);
        QTRY_COMPARE(seam(form).pluginHost().count(), 1);
        QCOMPARE(m_f->prompter.dialogs.size(), round);

        press(*m_f, Qt::Key_H, Qt::AltModifier);
        QTRY_COMPARE(QApplication::activePopupWidget(), seam(form).part<QMenu>("outputMenu"));
        pressInPopup(Qt::Key_U);
        QTRY_COMPARE(seam(form).pluginHost().count(), 0);
    }
    QVERIFY(m_f->prompter.messages.isEmpty());
    QVERIFY(!seam(form).guideWindow());
}

void TestKeyboardAndMenus::standardKeys_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("New") << "newAction" << QKeySequence(Qt::CTRL | Qt::Key_N);
    QTest::newRow("Open") << "openAction" << QKeySequence(Qt::CTRL | Qt::Key_O);
    QTest::newRow("Save") << "saveAction" << QKeySequence(Qt::CTRL | Qt::Key_S);
    QTest::newRow("Save As") << "saveAsAction" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    QTest::newRow("Exit") << "exitAction" << QKeySequence(Qt::CTRL | Qt::Key_Q);
    QTest::newRow("Getting started") << "gettingStartedAction" << QKeySequence(Qt::Key_F1);
}

// The key runs the item, from the grid as from the other controls, and the
// menu shows it beside the caption.
void TestKeyboardAndMenus::standardKeys()
{
    QFETCH(QString, action);
    QFETCH(QKeySequence, keys);
    MainWindow &form = *m_f->form;
    auto *item = seam(form).part<QMenuBar>("menuBar")->findChild<QAction *>(action);
    if (!item)
        item = form.findChild<QAction *>(action);
    QVERIFY(item);
    QCOMPARE(item->shortcut(), keys);
    // Save works by its key after an edit even once the File menu had shown
    // it disabled.
    emit seam(form).part<QMenu>("fileMenu")->aboutToShow();
    m_f->click(0, 1);
    QSignalSpy triggered(item, &QAction::triggered);
    for (QWidget *focus : {static_cast<QWidget *>(seam(form).grid()), static_cast<QWidget *>(seam(form).startSpin())}) {
        form.activateWindow(); // back from the guide window F1 opened
        QVERIFY(QTest::qWaitForWindowActive(&form));
        focus->setFocus();
        QTRY_VERIFY(focus->hasFocus());
        m_f->prompter.answers << Prompter::Answer::Cancel; // the save question of New, Open and Exit
        QTest::keySequence(windowOf(*m_f), keys);
        if (QApplication::activePopupWidget())
            QApplication::activePopupWidget()->close();
    }
    QCOMPARE(triggered.count(), 2);
}

void TestKeyboardAndMenus::menuKeyOpensTheCellsMenu_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QString>("menu");
    for (const auto &[name, key, mods] : {std::tuple{"Menu key", Qt::Key_Menu, Qt::NoModifier},
                                          std::tuple{"Shift+F10", Qt::Key_F10, Qt::ShiftModifier}}) {
        QTest::addRow("%s on a step", name) << int(key) << int(mods) << QPoint(2, 1) << "rowMenu";
        QTest::addRow("%s on the header", name) << int(key) << int(mods) << QPoint(5, 0) << "channelMenu";
    }
}

void TestKeyboardAndMenus::menuKeyOpensTheCellsMenu()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QPoint, cell);
    QFETCH(QString, menu);
    MainWindow &form = *m_f->form;
    m_f->growTo(4);
    m_f->grid()->setCurrentCell(cell.x(), cell.y());
    const QString rowsBefore = QString::fromLatin1(seam(form).pattern().row(cell.y()));
    press(*m_f, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(QApplication::activePopupWidget());
    QCOMPARE(QApplication::activePopupWidget()->objectName(), menu);
    // Beside the cell it is for.
    const QPoint cellAt = m_f->viewport()->mapToGlobal(m_f->grid()->cellRect(cell.x(), cell.y()).center());
    QVERIFY(QApplication::activePopupWidget()->geometry().adjusted(-2, -2, 2, 2).contains(cellAt));
    if (menu == QLatin1String("rowMenu")) {
        QCOMPARE(seam(form).rememberedRow(), cell.y());
        QVERIFY(seam(form).action("setStartAction")->isEnabled());
    } else {
        QCOMPARE(seam(form).rememberedChannel(), cell.x() + 1);
    }
    // The key drew nothing.
    QCOMPARE(QString::fromLatin1(seam(form).pattern().row(cell.y())), rowsBefore);
    QCOMPARE(m_f->grid()->currentCell(), cell);
}

// As the platform's track bar does: once clicked, the arrows and Page Down
// move the speed, not the grid's cell.
void TestKeyboardAndMenus::clickingTheSpeedBarGivesItTheKeys()
{
    MainWindow &form = *m_f->form;
    QVERIFY(m_f->grid()->hasFocus());
    QTest::mouseClick(seam(form).speedTrack(), Qt::LeftButton, {}, QPoint(4, seam(form).speedTrack()->height() / 2));
    QTRY_VERIFY(seam(form).speedTrack()->hasFocus());
    const int clicked = seam(form).speedTrack()->value();
    press(*m_f, Qt::Key_PageDown);
    QVERIFY(seam(form).speedTrack()->value() != clicked);
    QCOMPARE(seam(form).pattern().rowCount(), 2);
    QCOMPARE(m_f->grid()->currentCell(), QPoint(0, 0));
}

void TestKeyboardAndMenus::escStopsWhereverTheFocusIs_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("grid") << "grid";
    QTest::newRow("speed bar") << "speedTrack";
    QTest::newRow("start row") << "startSpin";
    QTest::newRow("stop row") << "stopSpin";
    QTest::newRow("after a menu closed with Esc") << "menu";
}

void TestKeyboardAndMenus::escStopsWhereverTheFocusIs()
{
    QFETCH(QString, where);
    MainWindow &form = *m_f->form;
    if (where == QLatin1String("menu")) {
        press(*m_f, Qt::Key_P, Qt::AltModifier);
        QTRY_COMPARE(QApplication::activePopupWidget(), seam(form).part<QMenu>("playbackMenu"));
        pressInPopup(Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    } else {
        auto *focus = form.findChild<QWidget *>(where);
        QVERIFY(focus);
        focus->setFocus();
        QTRY_VERIFY(focus->hasFocus());
    }
    for (int round = 0; round < 2; ++round) {
        press(*m_f, Qt::Key_F5);
        QVERIFY(seam(form).playing());
        press(*m_f, Qt::Key_Escape);
        QVERIFY2(!seam(form).playing(), qPrintable(QStringLiteral("round %1").arg(round + 1)));
    }
    QCOMPARE(m_f->grid()->currentCell(), QPoint(0, 0));
    QVERIFY(!seam(form).pattern().modified());
}

QTEST_MAIN(TestKeyboardAndMenus)
#include "tst_keyboard_and_menus.moc"
