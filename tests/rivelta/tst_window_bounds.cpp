// SPDX-License-Identifier: GPL-3.0-or-later
// The window keeps its outer size from run to run, also where the window
// manager frames it only a while after it is shown; saved bounds are fitted
// into the screen they lie on.
#include "fake_prompter.h"
#include "main_window_test_seam.h"
#include "settings_names.h"
#include "settings_store.h"
#include "window_bounds.h"

#include <QMoveEvent>
#include <QTemporaryDir>
#include <QtTest>

using namespace rivelta;
namespace names = rivelta::settings;

namespace {

QRect savedBounds()
{
    SettingsStore store;
    store.openKey(names::kKeyPath, true);
    return {store.readInteger(names::kMainFormLeft), store.readInteger(names::kMainFormTop),
            store.readInteger(names::kMainFormWidth), store.readInteger(names::kMainFormHeight)};
}

void saveBounds(const QRect &b)
{
    SettingsStore store;
    store.openKey(names::kKeyPath, true);
    store.writeInteger(names::kMainFormLeft, b.left());
    store.writeInteger(names::kMainFormTop, b.top());
    store.writeInteger(names::kMainFormWidth, b.width());
    store.writeInteger(names::kMainFormHeight, b.height());
}

} // namespace

Q_DECLARE_METATYPE(rivelta::ScreenArea)

class TestWindowBounds : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void fitIntoScreens_data();
    void fitIntoScreens();
    void outerSizeKeptWhenFramedLate_data();
    void outerSizeKeptWhenFramedLate();

private:
    std::unique_ptr<QTemporaryDir> m_config;
};

void TestWindowBounds::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
}

void TestWindowBounds::fitIntoScreens_data()
{
    const ScreenArea left{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)};       // a panel at the bottom
    const ScreenArea right{QRect(1920, 0, 1280, 720), QRect(1920, 32, 1280, 688)}; // a panel at the top
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<QList<ScreenArea>>("screens");
    QTest::addColumn<QRect>("fitted"); // null: touches no screen

    const QList<ScreenArea> one{left};
    const QList<ScreenArea> two{left, right};
    QTest::newRow("inside stays") << QRect(100, 100, 900, 600) << one << QRect(100, 100, 900, 600);
    QTest::newRow("under the panel: moved up") << QRect(100, 900, 900, 600) << one << QRect(100, 440, 900, 600);
    QTest::newRow("past the left edge: moved right") << QRect(-300, 10, 900, 600) << one << QRect(0, 10, 900, 600);
    QTest::newRow("too large: the free area") << QRect(50, 50, 2600, 1400) << one << QRect(0, 0, 1920, 1040);
    QTest::newRow("too wide only") << QRect(50, 50, 2600, 500) << one << QRect(0, 50, 1920, 500);
    QTest::newRow("off every screen") << QRect(5000, 5000, 900, 600) << one << QRect();
    QTest::newRow("mostly on the smaller screen: fitted there")
        << QRect(1800, 100, 1600, 900) << two << QRect(1920, 32, 1280, 688);
    QTest::newRow("mostly on the larger screen") << QRect(1500, 100, 600, 400) << two << QRect(1320, 100, 600, 400);
    QTest::newRow("above the smaller screen's panel") << QRect(2000, 0, 600, 400) << two << QRect(2000, 32, 600, 400);
}

void TestWindowBounds::fitIntoScreens()
{
    QFETCH(QRect, bounds);
    QFETCH(QList<ScreenArea>, screens);
    QFETCH(QRect, fitted);
    const std::optional<QRect> got = rivelta::fitIntoScreens(bounds, screens);
    QCOMPARE(got.has_value(), !fitted.isNull());
    if (got)
        QCOMPARE(*got, fitted);
}

void TestWindowBounds::outerSizeKeptWhenFramedLate_data()
{
    QTest::addColumn<QMargins>("frame");
    QTest::newRow("title bar and thin borders") << QMargins(1, 24, 1, 1);
    QTest::newRow("thick borders") << QMargins(5, 30, 5, 5);
}

// The window manager takes the window in some time after it is shown, and
// gives it back when it is closed: only in between does the window system
// know the frame. Three runs open at the saved outer size, not one grown or
// shrunk by the frame at every start.
void TestWindowBounds::outerSizeKeptWhenFramedLate()
{
    QFETCH(QMargins, frame);
    const QRect saved(60, 40, 600, 420);
    saveBounds(saved);
    for (int run = 1; run <= 3; ++run) {
        FakePrompter prompter;
        auto form = std::make_unique<MainWindow>(&prompter);
        bool framed = false;
        seam(*form).windowBounds()->setFrameMargins([&framed, frame] { return framed ? frame : QMargins(); });
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCoreApplication::processEvents();
        // Framed now: the window system moves the window into its frame.
        framed = true;
        QMoveEvent moved(form->pos() + QPoint(frame.left(), frame.top()), form->pos());
        QCoreApplication::sendEvent(form.get(), &moved);
        QTRY_COMPARE(form->size(), saved.size().shrunkBy(frame));
        QCOMPARE(form->outerBounds(), saved);
        QCOMPARE(form->minimumSize(), QSize(MainWindow::kMinOuterWidth, MainWindow::kMinOuterHeight).shrunkBy(frame));
        // Closed, the window leaves its frame before its bounds are saved.
        form->close();
        framed = false;
        form.reset();
        QCOMPARE(savedBounds(), saved);
    }
}

QTEST_MAIN(TestWindowBounds)
#include "tst_window_bounds.moc"
