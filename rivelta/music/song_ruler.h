// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pattern's song beside the grid, row for row: each row's time in the
// song (m:ss.cc, "-" before the song's start) and the song's waveform over
// the stretch that row's step covers, drawn down the rows so that the loud
// beats stand out as wide bars. It lines up with the grid's rows as the row
// ruler does, marks the row playing, and hides while the pattern has no song.
//
// The waveform is read once in the background (from the cache when the song
// was read before); meanwhile and when the song cannot be read the ruler
// shows the times alone, and note() says why.
#include "song_steps.h"
#include "waveform.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace rivelta {

class DrawGrid;

class SongRuler : public QWidget
{
    Q_OBJECT
public:
    // 5 ms: a row of 17 pixels at steps down to 85 ms still has a bucket
    // for every pixel line, and a ten-minute song is 120,000 peaks.
    static constexpr ClockDuration kBucket = std::chrono::milliseconds(5);
    // The waveform's column, along the right; the times stand left of it.
    static constexpr int kWaveWidth = 44;

    explicit SongRuler(DrawGrid *grid, QWidget *parent = nullptr);
    ~SongRuler() override;

    // The song at audioPath with its steps laid on it: the ruler shows. A
    // song other than the one shown has its waveform read anew (a read in
    // progress is dropped).
    void setSong(const QString &audioPath, const SongSteps &steps);
    // No song: the ruler hides, and a read in progress is dropped.
    void clearSong();
    // Wide enough for the time of the last row.
    void fitWidth();

    // Where row's step begins in the song (before its start: negative).
    ClockDuration rowTime(int row) const;
    QString rowTimeText(int row) const;
    // The loudest the song gets over row's step, as a share of its loudest
    // anywhere (0..1); -1 while there is no waveform.
    double rowLevel(int row) const;
    bool hasWaveform() const { return m_waveform.has_value(); }
    // Where row is drawn in this widget: the grid row's band, lines excluded.
    QRect rowBand(int row) const;
    // "Reading the song... 42 %" while the waveform is read, "No waveform:
    // why" when it cannot be; empty once it is shown (or without a song).
    QString note() const;

signals:
    void noteChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void startReading();
    void onProgress(int generation, double share);
    void onWaveform(int generation, const std::optional<audio::Waveform> &waveform, const QString &problem);
    void setPercentRead(int percent); // -1: not reading
    void setNote(const QString &note);
    float peakBetween(ClockDuration from, ClockDuration to) const;
    int waveLeft() const;
    void paintRow(QPainter &painter, int row);
    void paintWave(QPainter &painter, int row, const QColor &background);

    DrawGrid *m_grid;
    QString m_path;
    SongSteps m_steps;
    std::optional<audio::Waveform> m_waveform;
    float m_loudest = 0;
    QString m_note;
    int m_percentRead = -1;
    // Results of an earlier read arrive after a later one began: only the
    // latest read's count is taken.
    int m_generation = 0;
    audio::WaveformBuilder m_builder; // last: its thread ends before the rest goes
};

} // namespace rivelta
