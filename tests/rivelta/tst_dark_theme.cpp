// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers of the grid's header and of the row ruler read in a light and
// in a dark theme: drawn, their darkest or lightest pixel stands out from the
// colour behind them as body text must (a contrast of 4.5 or more).
#include "main_window_fixture.h"

#include "readable_text.h"
#include "strongest_contrast.h"
#include "row_ruler.h"

#include <QImage>
#include <QPalette>

using namespace rivelta;

namespace {

// Light text on dark in every role set here. Roles left out are resolved from the application's
// palette when the window takes this one.
QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    p.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    p.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    return p;
}

QPalette lightPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0xef, 0xef, 0xef));
    p.setColor(QPalette::WindowText, Qt::black);
    return p;
}

} // namespace

// Each _data slot fills the table for the slot named like it, which then runs once per row and
// fetches the columns by name.
class TestDarkTheme : public QObject
{
    Q_OBJECT
private slots:
    void contrastOfColours_data();
    void contrastOfColours();
    void numbersRead_data();
    void numbersRead();
};

// The preferred colour is kept where it reads well enough and otherwise gives way to black or
// white. By the WCAG formula white on silver reaches only about 1.8 to 1, while black on it
// reaches about 11.5 to 1.
void TestDarkTheme::contrastOfColours_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("preferred");
    QTest::addColumn<QColor>("chosen");
    QTest::newRow("black on silver stays") << QColor(192, 192, 192) << QColor(Qt::black) << QColor(Qt::black);
    QTest::newRow("white on silver: black") << QColor(192, 192, 192) << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("white on pale blue: black") << QColor(205, 222, 255) << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("light grey on dark stays")
        << QColor(0x2b, 0x2b, 0x2b) << QColor(0xee, 0xee, 0xee) << QColor(0xee, 0xee, 0xee);
    QTest::newRow("dark grey on black: white") << QColor(Qt::black) << QColor(0x40, 0x40, 0x40) << QColor(Qt::white);
}

void TestDarkTheme::contrastOfColours()
{
    QFETCH(QColor, background);
    QFETCH(QColor, preferred);
    QFETCH(QColor, chosen);
    QCOMPARE(readableTextColour(background, preferred), chosen);
    // The two ends of the scale: 21 for black against white, 1 for a colour against itself.
    QCOMPARE(contrastRatio(Qt::black, Qt::white), 21.0);
    QCOMPARE(contrastRatio(background, background), 1.0);
}

void TestDarkTheme::numbersRead_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("place");
    for (const bool dark : {false, true}) {
        const char *theme = dark ? "dark" : "light";
        // Two themes by four places give eight rows. numbersRead() compares these names as text
        // and takes one it does not know for the plain row, so a new place needs a branch there
        // too.
        for (const char *place : {"header", "loop row", "playing row", "plain row"})
            QTest::addRow("%s theme, %s", theme, place) << dark << QString::fromLatin1(place);
    }
}

void TestDarkTheme::numbersRead()
{
    QFETCH(bool, dark);
    QFETCH(QString, place);
    MainWindowFixture f;
    MainWindow &form = *f.form;
    form.setPalette(dark ? darkPalette() : lightPalette());
    f.growTo(6);                       // steps 1 to 4, row 5 trailing
    seam(form).editor().setStopRow(2); // rows 1 and 2 in the loop
    f.grid()->setMarkedRow(3);         // row 3 playing
    f.grid()->setCurrentCell(0, 5);    // the focus frame away from what is read
    // Lets pending palette, layout and scroll changes take effect before the widgets are drawn
    // into images.
    QCoreApplication::processEvents();

    QImage image;
    QRect area;
    if (place == QLatin1String("header")) {
        image = f.viewport()->grab().toImage();
        area = f.grid()->cellRect(9, 0); // "10"
    } else {
        // Row 4 is the plain one: past the loop of rows 1 and 2, not the marked row 3, and not the
        // trailing row 5.
        const int row = place == QLatin1String("loop row") ? 1 : place == QLatin1String("playing row") ? 3 : 4;
        RowRuler *ruler = seam(form).part<RowRuler>("rowRuler");
        image = ruler->grab().toImage();
        // The ruler's image has its own origin, so the viewport's top is first expressed in the
        // ruler's coordinates by way of the window. One pitch is then added for each row below the
        // top one.
        const int top = f.viewport()->mapTo(&form, QPoint()).y() - ruler->mapTo(&form, QPoint()).y()
            + (row - f.grid()->topRow()) * DrawGrid::kPitch;
        // Short of the loop's edge along the right.
        area = QRect(0, top, ruler->width() - 3, DrawGrid::kCellSize);
    }
    // The background is read from the image just inside the area's corner rather than from the
    // palette, so the check also fits rows filled with a colour of their own.
    const QColor background = image.pixelColor(area.left() + 1, area.top() + 1);
    // Smoothed edges of a digit blend into the background, so only the strongest pixel tells the
    // colour of its strokes.
    const double contrast = strongestContrast(image, area, background);
    QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("contrast %1 on %2").arg(contrast).arg(background.name())));
}

QTEST_MAIN(TestDarkTheme)
#include "tst_dark_theme.moc"
