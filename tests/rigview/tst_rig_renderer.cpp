// SPDX-License-Identifier: GPL-3.0-or-later
#include "lamp_level.h"
#include "pattern.h"
#include "rig_renderer.h"

#include <QPainter>
#include <QTest>

using namespace rivelta;

namespace {

// Differs from the plain area's colour, so a lamp that is off shows which background was painted
// under it.
constexpr QRgb kPictureGreen = qRgb(40, 90, 50);
const QSize kView(320, 180);

// Bars and strings run straight down for 0.2 of the picture's height; a dot keeps the default end
// and count.
RigLamp lampOf(int channel, LampShape shape, double x, double y, uint32_t colour)
{
    RigLamp lamp;
    lamp.channel = channel;
    lamp.shape = shape;
    lamp.x = x;
    lamp.y = y;
    lamp.colour = colour;
    lamp.size = 0.08;
    if (shape != LampShape::Dot) {
        lamp.hasEnd = true;
        lamp.x2 = x;
        lamp.y2 = y + 0.2;
        lamp.count = 3;
    }
    return lamp;
}

// Five lamps of every shape, each on its own channel; channel 4 is disabled
// in the pattern below.
Rig fiveLamps()
{
    Rig rig;
    rig.lamps = {lampOf(1, LampShape::Dot, 0.1, 0.3, 0xFF0000), lampOf(2, LampShape::Bar, 0.3, 0.3, 0x00FF00),
                 lampOf(3, LampShape::String, 0.5, 0.3, 0xFFFFFF), lampOf(4, LampShape::Dot, 0.7, 0.3, 0x0000FF),
                 lampOf(5, LampShape::Dot, 0.9, 0.3, 0xFFD080)};
    return rig;
}

// Row 1 lights 1 full, 2 at level 3, 3 off, 4 (disabled) and 5 at level 9;
// row 2 is a step later of a chase: 1 off, 2 full, 3 at level 5, 5 off.
void fillPattern(Pattern &pattern)
{
    RowStore rows;
    // Row 0 is the enable mask. Channels count from 1 and characters from 0, so index 3 switches
    // off channel 4.
    QByteArray mask(kChannels, '1');
    mask[3] = '0';
    rows.append(mask);
    QByteArray one(kChannels, '0');
    one[0] = '1';
    one[1] = '3';
    // Channel 4 is asked for full light in both rows, so the mask alone keeps its lamp dark.
    one[3] = '1';
    one[4] = '9';
    rows.append(one);
    QByteArray two(kChannels, '0');
    two[1] = '1';
    two[2] = '5';
    two[3] = '1';
    rows.append(two);
    pattern.replaceRows(std::move(rows));
}

// One flat colour survives scaling unchanged, so the expected background is the same at every
// place inside the picture.
QImage pictureOf(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QImage render(RigRenderer &renderer, const OutputFrame &frame, QSize view, qreal ratio)
{
    // The image has view times ratio device pixels, and the ratio set on it lets the renderer
    // paint in view units whatever the resolution.
    QImage image(view * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta); // anything left unpainted shows
    QPainter painter(&image);
    renderer.paint(painter, QSizeF(view), frame);
    return image;
}

// The colour a lamp shows over background at a brightness.
QRgb blend(QRgb background, uint32_t lamp, double brightness)
{
    // Moves each component from background to lamp in a straight line. Green 0x00FF00 at 3/9 over
    // (40, 90, 50) gives (27, 145, 33).
    const auto mix = [&](int b, int l) { return int(std::lround(b + (l - b) * brightness)); };
    return qRgb(mix(qRed(background), int(lamp >> 16 & 0xFF)), mix(qGreen(background), int(lamp >> 8 & 0xFF)),
                mix(qBlue(background), int(lamp & 0xFF)));
}

// Allows 2 steps of difference per component for rounding while painting; alpha is not compared.
bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2
        && std::abs(qBlue(a) - qBlue(b)) <= 2;
}

QString rgbText(QRgb c)
{
    return QStringLiteral("(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

} // namespace

// The tests paint into memory images and read pixels back, so no window is shown. Each builds its
// own renderer, which keeps the scaled picture and its count of scalings from carrying over
// between tests.
class TstRigRenderer : public QObject
{
    Q_OBJECT

private slots:
    void eachLampShowsItsChannel_data();
    void eachLampShowsItsChannel();
    void pictureIsScaledOncePerSize();
    void pictureIsDrawnAtTheDeviceResolution();
    void plainAreaWithoutAPicture();
    void repaintingTheChangedLampsGivesTheWholePicture_data();
    void repaintingTheChangedLampsGivesTheWholePicture();
    void layoutFitsThePicture_data();
    void layoutFitsThePicture();
};

void TstRigRenderer::eachLampShowsItsChannel_data()
{
    QTest::addColumn<bool>("withPicture");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("row");
    // The brightness of lamps 1..5, in ninths; -1 for an unlit lamp.
    QTest::addColumn<QList<int>>("ninths");

    // The digits of row 1 are 1, 3, 0, 1, 9. Both '1' and '9' mean full light, nine ninths, and
    // the fourth lamp is dark because its channel is disabled.
    const QList<int> row1{9, 3, -1, -1, 9};
    const QList<int> row2{-1, 9, 5, -1, -1};
    const QList<int> dark{-1, -1, -1, -1, -1};
    for (const bool picture : {true, false}) {
        for (const qreal ratio : {1.0, 2.0}) {
            const QByteArray tag = QByteArray(picture ? "picture" : "plain") + ", ratio " + QByteArray::number(ratio);
            QTest::newRow(tag + ", row 1") << picture << ratio << 1 << row1;
            QTest::newRow(tag + ", row 2") << picture << ratio << 2 << row2;
            // Row 0 holds the mask, nearly all '1', yet the frame made from it must leave every
            // lamp dark.
            QTest::newRow(tag + ", no row") << picture << ratio << 0 << dark;
        }
    }
}

void TstRigRenderer::eachLampShowsItsChannel()
{
    QFETCH(bool, withPicture);
    QFETCH(qreal, ratio);
    QFETCH(int, row);
    QFETCH(QList<int>, ninths);

    Pattern pattern;
    fillPattern(pattern);
    RigRenderer renderer;
    renderer.setRig(fiveLamps());
    // A picture of another shape than the view: the layout letterboxes it.
    if (withPicture)
        renderer.setPicture(pictureOf(QSize(640, 400), kPictureGreen));
    const QImage image = render(renderer, frameOfRow(pattern, row), kView, ratio);
    const QRgb background = withPicture ? kPictureGreen : kPlainRigColour;

    // Positions come from the renderer's own layout, in view units. With the 640 x 400 picture the
    // area is 288 x 180 starting at x = 16, so lamp 1 sits at (44.8, 54).
    const RigLayout layout = renderer.layout(QSizeF(kView));
    for (int i = 0; i < 5; ++i) {
        const RigLamp &lamp = renderer.rig().lamps[size_t(i)];
        // The middle of a dot and of a bar; the first small lamp of a string.
        const QPointF at =
            lamp.shape == LampShape::Bar ? (layout.lampStart(lamp) + layout.lampEnd(lamp)) / 2 : layout.lampStart(lamp);
        // The ratio turns view units into device pixels: at ratio 2, (44.8, 54) becomes (89.6,
        // 108) and is rounded to pixel (90, 108).
        const QRgb seen = image.pixel((at * ratio).toPoint());
        // An unlit lamp must leave the bare background at its middle, not a darkened lamp.
        const QRgb expected = ninths[i] < 0 ? background : blend(background, lamp.colour, ninths[i] / 9.0);
        QVERIFY2(
            near(seen, expected),
            qPrintable(QStringLiteral("lamp %1: %2, expected %3").arg(i + 1).arg(rgbText(seen), rgbText(expected))));
    }
}

void TstRigRenderer::pictureIsScaledOncePerSize()
{
    RigRenderer renderer;
    renderer.setRig(fiveLamps());
    renderer.setPicture(pictureOf(QSize(1920, 1080), kPictureGreen));
    Pattern pattern;
    fillPattern(pattern);
    // Switching between rows 1 and 2 changes the lamps at each paint but not the picture, so the
    // six paints must share one scaling.
    for (int i = 0; i < 6; ++i)
        render(renderer, frameOfRow(pattern, 1 + i % 2), kView, 1.0);
    QCOMPARE(renderer.pictureScalings(), 1);
    render(renderer, frameOfRow(pattern, 1), QSize(400, 300), 1.0);
    render(renderer, frameOfRow(pattern, 2), QSize(400, 300), 1.0);
    QCOMPARE(renderer.pictureScalings(), 2);
    // The view keeps its size but has twice the device pixels each way, so the picture scaled for
    // ratio 1 can't serve.
    render(renderer, frameOfRow(pattern, 2), QSize(400, 300), 2.0);
    QCOMPARE(renderer.pictureScalings(), 3);
    // A new picture has to drop the scaled copy even though view and ratio are unchanged.
    renderer.setPicture(pictureOf(QSize(100, 100), kPictureGreen));
    render(renderer, frameOfRow(pattern, 2), QSize(400, 300), 2.0);
    QCOMPARE(renderer.pictureScalings(), 4);
}

void TstRigRenderer::pictureIsDrawnAtTheDeviceResolution()
{
    // A checkerboard of single pixels blurs to grey if it is scaled at the
    // view's size and then enlarged; drawn at the device's own pixels, each
    // pixel stays as it is.
    QImage checker(200, 100, QImage::Format_RGB32);
    for (int y = 0; y < checker.height(); ++y)
        for (int x = 0; x < checker.width(); ++x)
            checker.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    RigRenderer renderer;
    renderer.setPicture(checker);
    // 100 x 50 at ratio 2 is exactly the checkerboard's 200 x 100 device pixels, so no scaling is
    // needed at all.
    const QImage image = render(renderer, darkFrame(), QSize(100, 50), 2.0);
    QCOMPARE(image.size(), checker.size());
    // Both strides are odd, so the samples fall on black and white squares alike.
    for (int y = 0; y < checker.height(); y += 7)
        for (int x = 0; x < checker.width(); x += 3)
            QCOMPARE(image.pixel(x, y), checker.pixel(x, y));
}

void TstRigRenderer::plainAreaWithoutAPicture()
{
    RigRenderer renderer;
    // 400 wide at 16:9 is 225 high, so the plain area runs from y = 87.5 to 312.5, and rows 10 and
    // 390 lie outside it.
    const QImage image = render(renderer, darkFrame(), QSize(400, 400), 1.0);
    // A 16:9 area across the middle, the backdrop above and below it.
    QCOMPARE(image.pixel(200, 200), kPlainRigColour);
    QCOMPARE(image.pixel(200, 10), kRigBackdropColour);
    QCOMPARE(image.pixel(200, 390), kRigBackdropColour);
    QCOMPARE(image.pixel(0, 200), kPlainRigColour);
}

void TstRigRenderer::repaintingTheChangedLampsGivesTheWholePicture_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("ratio 1") << 1.0;
    QTest::newRow("ratio 2") << 2.0;
}

// Paints one step in full, then the next step over it inside the changed region alone, and
// requires the same pixels as a full paint of the next step. A region that is too small leaves
// traces of the old lamps.
void TstRigRenderer::repaintingTheChangedLampsGivesTheWholePicture()
{
    QFETCH(qreal, ratio);
    Pattern pattern;
    fillPattern(pattern);
    RigRenderer renderer;
    Rig rig = fiveLamps();
    rig.lamps[0].size = 0.3; // reaches over its neighbour's place
    renderer.setRig(rig);
    // Neighbouring pixels differ, so a background patch repainted even slightly out of place shows
    // in the comparison. A flat picture would hide it.
    QImage gradient(333, 211, QImage::Format_RGB32);
    for (int y = 0; y < gradient.height(); ++y)
        for (int x = 0; x < gradient.width(); ++x)
            gradient.setPixel(x, y, qRgb(x % 256, y, (x * y) % 256));
    renderer.setPicture(gradient);

    const OutputFrame before = frameOfRow(pattern, 1);
    const OutputFrame after = frameOfRow(pattern, 2);
    QImage image = render(renderer, before, kView, ratio);
    const QRegion changed = renderer.changedRegion(QSizeF(kView), before, after);
    QVERIFY(!changed.isEmpty());
    // Channel 4 is dark in both frames, so its lamp's bounds must stay out of the region.
    QVERIFY(!changed.intersects(renderer.lampBounds(renderer.layout(QSizeF(kView)), rig.lamps[3])));
    {
        // The inner block ends the painter before the image is compared. The image still carries
        // the ratio set by render().
        QPainter painter(&image);
        renderer.paint(painter, QSizeF(kView), after, changed);
    }
    // Compared exactly, without the tolerance of near(), since both images come from the same
    // renderer.
    QCOMPARE(image, render(renderer, after, kView, ratio));
}

void TstRigRenderer::layoutFitsThePicture_data()
{
    QTest::addColumn<QSize>("view");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRectF>("area");
    QTest::newRow("same shape") << QSize(320, 180) << QSize(1920, 1080) << QRectF(0, 0, 320, 180);
    // 320 wide needs 180 of the 400 high; the 220 left over are split into 110 above and below.
    QTest::newRow("tall view") << QSize(320, 400) << QSize(1920, 1080) << QRectF(0, 110, 320, 180);
    QTest::newRow("wide view") << QSize(800, 180) << QSize(1920, 1080) << QRectF(240, 0, 320, 180);
    // Without a picture the area is 16:9, here 160 x 90, with 55 above and below.
    QTest::newRow("no picture") << QSize(160, 200) << QSize() << QRectF(0, 55, 160, 90);
    // The height limits here: 300 high gives 150 wide, leaving 75 at each side.
    QTest::newRow("portrait picture") << QSize(300, 300) << QSize(100, 200) << QRectF(75, 0, 150, 300);
}

void TstRigRenderer::layoutFitsThePicture()
{
    QFETCH(QSize, view);
    QFETCH(QSize, picture);
    QFETCH(QRectF, area);
    const RigLayout layout(QSizeF(view), picture);
    QCOMPARE(layout.pictureRect(), area);
    QCOMPARE(layout.toView(0, 0), area.topLeft());
    QCOMPARE(layout.toView(1, 1), area.bottomRight());
    QCOMPARE(layout.toFraction(area.center()), QPointF(0.5, 0.5));
    QCOMPARE(layout.toFraction(QPointF(-50, 1e6)), QPointF(0, 1)); // held inside the picture
    RigLamp lamp;
    lamp.size = 0.1;
    // Width follows the area's shorter side, so the portrait case gives 0.1 * 150 = 15.
    QCOMPARE(layout.lampWidth(lamp), 0.1 * std::min(area.width(), area.height()));
}

QTEST_MAIN(TstRigRenderer)
#include "tst_rig_renderer.moc"
