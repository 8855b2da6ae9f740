// SPDX-License-Identifier: GPL-3.0-or-later
#include "song_ruler.h"

#include "draw_grid.h"
#include "editor_music.h"
#include "readable_text.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace rivelta {

namespace {
const QColor kWave(43, 116, 253); // the blue of a lit cell
constexpr int kPadding = 3;
// Lines and bars drawn on a colour need this contrast to be seen.
constexpr double kVisible = 3.0;

QColor waveColour(const QColor &background, const QColor &text)
{
    return contrastRatio(kWave, background) >= kVisible ? kWave : readableTextColour(background, text);
}
} // namespace

SongRuler::SongRuler(DrawGrid *grid, QWidget *parent) : QWidget(parent), m_grid(grid)
{
    setObjectName(QStringLiteral("songRuler"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_grid, &DrawGrid::markedRowChanged, this, qOverload<>(&QWidget::update));
    hide();
}

SongRuler::~SongRuler()
{
    // No result may come once this is gone: the read's thread ends here.
    m_builder.cancel();
}

void SongRuler::setSong(const QString &audioPath, const SongSteps &steps)
{
    const bool newSong = audioPath != m_path;
    m_path = audioPath;
    m_steps = steps;
    if (newSong)
        startReading();
    fitWidth();
    show();
}

void SongRuler::clearSong()
{
    m_builder.cancel();
    ++m_generation;
    m_path.clear();
    m_waveform.reset();
    setPercentRead(-1);
    hide();
}

void SongRuler::startReading()
{
    const int generation = ++m_generation;
    m_waveform.reset();
    setPercentRead(0);
    // The callbacks come on the read's own thread; the ruler waits for that
    // thread before it goes, so `this` outlives every call to them.
    m_builder.start(
        m_path, kBucket,
        [this, generation](double share) {
            QMetaObject::invokeMethod(
                this, [this, generation, share] { onProgress(generation, share); }, Qt::QueuedConnection);
        },
        [this, generation](const std::optional<audio::Waveform> &waveform, const QString &problem) {
            QMetaObject::invokeMethod(
                this, [this, generation, waveform, problem] { onWaveform(generation, waveform, problem); },
                Qt::QueuedConnection);
        });
}

void SongRuler::onProgress(int generation, double share)
{
    if (generation == m_generation && m_percentRead >= 0)
        setPercentRead(int(share * 100));
}

void SongRuler::setPercentRead(int percent)
{
    m_percentRead = percent;
    setNote(percent >= 0 ? QStringLiteral("Reading the song\u2026 %1 %").arg(percent) : QString());
}

void SongRuler::onWaveform(int generation, const std::optional<audio::Waveform> &waveform, const QString &problem)
{
    if (generation != m_generation)
        return;
    m_percentRead = -1;
    m_waveform = waveform;
    m_loudest = 0;
    if (m_waveform) {
        for (float peak : m_waveform->peaks)
            m_loudest = std::max(m_loudest, peak);
    }
    setNote(m_waveform ? QString() : QStringLiteral("No waveform: %1").arg(problem));
}

void SongRuler::setNote(const QString &note)
{
    if (note == m_note)
        return;
    m_note = note;
    update();
    emit noteChanged();
}

QString SongRuler::note() const
{
    return m_note;
}

void SongRuler::fitWidth()
{
    QString widest = rowTimeText(std::max(1, m_grid->rowCount() - 1));
    for (QChar &c : widest) {
        if (c.isDigit())
            c = u'8';
    }
    const int text =
        std::max(fontMetrics().horizontalAdvance(widest), fontMetrics().horizontalAdvance(QStringLiteral("8:88.88")));
    setFixedWidth(text + 2 * kPadding + kWaveWidth);
    update();
}

ClockDuration SongRuler::rowTime(int row) const
{
    return m_steps.stepStart(int64_t(row) - 1).time_since_epoch();
}

QString SongRuler::rowTimeText(int row) const
{
    return songTimeText(rowTime(row));
}

// The loudest bucket that [from, to) touches; at least one bucket, so a
// stretch shorter than a bucket still shows what the song does there.
float SongRuler::peakBetween(ClockDuration from, ClockDuration to) const
{
    if (!m_waveform || to <= ClockDuration(0))
        return 0;
    const std::vector<float> &peaks = m_waveform->peaks;
    const int64_t bucket = m_waveform->bucket.count();
    const int64_t first = std::max<int64_t>(0, from.count()) / bucket;
    const int64_t end = std::max<int64_t>(first + 1, (to.count() + bucket - 1) / bucket);
    float peak = 0;
    for (int64_t i = first; i < std::min<int64_t>(end, int64_t(peaks.size())); ++i)
        peak = std::max(peak, peaks[size_t(i)]);
    return peak;
}

double SongRuler::rowLevel(int row) const
{
    if (!m_waveform)
        return -1;
    if (m_loudest <= 0)
        return 0;
    return peakBetween(rowTime(row), rowTime(row + 1)) / m_loudest;
}

QRect SongRuler::rowBand(int row) const
{
    const int top = m_grid->viewport()->mapTo(window(), QPoint()).y() - mapTo(window(), QPoint()).y();
    return QRect(0, top + (row - m_grid->topRow()) * DrawGrid::kPitch, width(), DrawGrid::kCellSize);
}

int SongRuler::waveLeft() const
{
    return width() - kWaveWidth;
}

void SongRuler::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    // Row 0 is the channel row and the last row the empty one that grows
    // the pattern: neither is a step.
    const int first = std::max(1, m_grid->topRow());
    const int last = std::min(m_grid->rowCount() - 2, m_grid->topRow() + m_grid->visibleRowCount() + 1);
    painter.setFont(font());
    for (int row = first; row <= last; ++row)
        paintRow(painter, row);
    if (m_percentRead >= 0) {
        // How far the read has come, over the column the waveform will fill.
        painter.setPen(readableTextColour(palette().window().color(), palette().windowText().color()));
        painter.drawText(QRect(waveLeft(), 0, kWaveWidth, height()), Qt::AlignCenter,
                         QStringLiteral("%1 %").arg(m_percentRead));
    }
}

void SongRuler::paintRow(QPainter &painter, int row)
{
    const QRect band = rowBand(row);
    const QColor background = row == m_grid->markedRow() ? DrawGrid::markedRowColour() : palette().window().color();
    painter.fillRect(band, background);
    if (m_waveform)
        paintWave(painter, row, background);
    painter.setPen(readableTextColour(background, palette().windowText().color()));
    painter.drawText(QRect(0, band.top(), waveLeft() - kPadding, band.height()), Qt::AlignRight | Qt::AlignVCenter,
                     rowTimeText(row));
}

// The row's stretch of song down its height, a pixel line at a time, each
// as wide as the song is loud there, about the column's middle.
void SongRuler::paintWave(QPainter &painter, int row, const QColor &background)
{
    const ClockDuration from = rowTime(row);
    const ClockDuration span = rowTime(row + 1) - from;
    if (from + span <= ClockDuration(0))
        return; // before the song
    const int top = rowBand(row).top();
    const int middle = waveLeft() + kWaveWidth / 2;
    const int reach = kWaveWidth / 2 - 2;
    for (int y = 0; y < DrawGrid::kPitch; ++y) {
        const ClockDuration lineFrom = from + span * y / DrawGrid::kPitch;
        const ClockDuration lineTo = from + span * (y + 1) / DrawGrid::kPitch;
        if (lineTo <= ClockDuration(0))
            continue;
        const float level = m_loudest > 0 ? peakBetween(lineFrom, lineTo) / m_loudest : 0.0f;
        const int half = int(std::lround(level * reach));
        const QColor line = waveColour(y < DrawGrid::kCellSize ? background : palette().window().color(),
                                       palette().windowText().color());
        painter.fillRect(middle - half, top + y, 2 * half + 1, 1, line);
    }
}

} // namespace rivelta
