// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Playback > Music...: the pattern's song, the offset (where step 1 falls in
// the song) and the step length; "Fit to the beat" finds the song's tempo
// and first beat in the background and proposes an offset and a step length
// (1, 2 or 4 steps a beat) that the user accepts or edits. "No music"
// takes the song off the pattern.
#include "beat_fit.h"
#include "music_file.h"

#include <QDialog>

#include <atomic>
#include <optional>
#include <thread>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rivelta {

class MusicDialog : public QDialog
{
    Q_OBJECT
public:
    // music: the pattern's now (or none); speedStep: the step length the
    // speed gives, shown as what "from the speed" means.
    MusicDialog(const std::optional<PatternMusic> &music, ClockDuration speedStep, QWidget *parent = nullptr);
    ~MusicDialog() override;

    // What was chosen: none when "No music" was pressed or no song is named.
    std::optional<PatternMusic> music() const;

    // The controls, for tests that fill them in as a user would.
    QLineEdit *songEdit() const { return m_song; }
    QDoubleSpinBox *offsetSpin() const { return m_offset; }
    QDoubleSpinBox *stepSpin() const { return m_step; }
    QComboBox *stepsPerBeatBox() const { return m_stepsPerBeat; }
    QPushButton *fitButton() const { return m_fit; }
    QLabel *fitLabel() const { return m_fitText; }
    // Applies a beat found, as a finished fit does.
    void applyFit(const audio::BeatFit &fit);

private:
    void setExactStep(std::chrono::nanoseconds length);
    void browse();
    void startFit();
    void fitDone(const std::optional<audio::BeatFit> &fit, const QString &problem);
    void stopFit();

    QLineEdit *m_song = nullptr;
    QDoubleSpinBox *m_offset = nullptr;
    QDoubleSpinBox *m_step = nullptr;
    // A step length known to the nanosecond (the file's, a fit's) and the
    // rounded value the field shows of it: while the field still shows
    // that, the exact length is kept (a tempo rarely divides into
    // thousandths of a millisecond, and a step's error adds up over a song).
    std::optional<std::chrono::nanoseconds> m_exactStep;
    double m_exactStepShown = 0;
    QComboBox *m_stepsPerBeat = nullptr;
    QPushButton *m_fit = nullptr;
    QLabel *m_fitText = nullptr;
    bool m_noMusic = false;
    std::thread m_fitThread;
    std::atomic<bool> m_cancelFit{false};
};

} // namespace rivelta
