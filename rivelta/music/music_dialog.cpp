// SPDX-License-Identifier: GPL-3.0-or-later
#include "music_dialog.h"

#include "editor_music.h"

#include <QComboBox>
#include <QDir>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace rivelta {
namespace {

// Edits a pattern's song, offset and step length in milliseconds and converts them to and from
// nanosecond durations. A beat search runs on its own thread: startFit launches it, its result is
// queued back to fitDone on the dialog's thread, and applyFit writes the proposal into the fields.
// stopFit cancels and joins that thread, which must happen before another search starts or the
// dialog goes. music() builds the result from the fields when the caller asks.
double toMs(ClockDuration d)
{
    return double(d.count()) / 1e6;
}

ClockDuration fromMs(double ms)
{
    // Rounds, since the product can land just below a whole nanosecond and a plain cast would drop
    // one.
    return ClockDuration(std::llround(ms * 1e6));
}

} // namespace

MusicDialog::MusicDialog(const std::optional<PatternMusic> &music, ClockDuration speedStep, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("musicDialog"));
    setWindowTitle(QStringLiteral("Music"));

    m_song = new QLineEdit(this);
    m_song->setObjectName(QStringLiteral("songEdit"));
    auto *browse = new QPushButton(QStringLiteral("&Browse..."), this);
    browse->setObjectName(QStringLiteral("browseButton"));
    auto *songRow = new QHBoxLayout;
    songRow->addWidget(m_song, 1);
    songRow->addWidget(browse);

    m_offset = new QDoubleSpinBox(this);
    m_offset->setObjectName(QStringLiteral("offsetSpin"));
    m_offset->setRange(-toMs(kMaxMusicOffset), toMs(kMaxMusicOffset));
    m_offset->setDecimals(2);
    m_offset->setSuffix(QStringLiteral(" ms"));
    m_offset->setToolTip(QStringLiteral("Where step 1 falls in the song"));

    m_step = new QDoubleSpinBox(this);
    m_step->setObjectName(QStringLiteral("stepSpin"));
    m_step->setRange(0, toMs(kMaxMusicStepLength));
    m_step->setDecimals(3);
    m_step->setSuffix(QStringLiteral(" ms"));
    // Qt shows this text in place of the number at the field's minimum, 0, and music() then leaves
    // the step length unset.
    m_step->setSpecialValueText(QStringLiteral("From the speed (%1 ms)").arg(QString::number(toMs(speedStep), 'f', 0)));

    m_stepsPerBeat = new QComboBox(this);
    m_stepsPerBeat->setObjectName(QStringLiteral("stepsPerBeatBox"));
    // The second argument is the item's data, which applyFit reads as the steps per beat.
    m_stepsPerBeat->addItem(QStringLiteral("1 step a beat"), 1);
    m_stepsPerBeat->addItem(QStringLiteral("2 steps a beat"), 2);
    m_stepsPerBeat->addItem(QStringLiteral("4 steps a beat"), 4);
    m_fit = new QPushButton(QStringLiteral("&Fit to the beat"), this);
    m_fit->setObjectName(QStringLiteral("fitButton"));
    m_fitText = new QLabel(this);
    m_fitText->setObjectName(QStringLiteral("fitLabel"));
    m_fitText->setWordWrap(true);
    auto *fitRow = new QHBoxLayout;
    fitRow->addWidget(m_stepsPerBeat);
    fitRow->addWidget(m_fit);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Song:"), songRow);
    form->addRow(QStringLiteral("&Offset:"), m_offset);
    form->addRow(QStringLiteral("Step &length:"), m_step);
    form->addRow(QString(), fitRow);
    form->addRow(QString(), m_fitText);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // A button with the destructive role triggers neither accepted nor rejected, so it gets its
    // own connection below.
    QPushButton *none = buttons->addButton(QStringLiteral("&No music"), QDialogButtonBox::DestructiveRole);
    none->setObjectName(QStringLiteral("noMusicButton"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    if (music) {
        m_song->setText(QDir::toNativeSeparators(music->audioPath));
        m_offset->setValue(toMs(music->offset));
        if (music->stepLength)
            setExactStep(*music->stepLength);
    }
    connect(browse, &QPushButton::clicked, this, &MusicDialog::browse);
    connect(m_fit, &QPushButton::clicked, this, &MusicDialog::startFit);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(none, &QPushButton::clicked, this, [this] {
        // Set before accept(), so music() returns none even though the song field may still hold a
        // name.
        m_noMusic = true;
        accept();
    });
}

MusicDialog::~MusicDialog()
{
    // The search thread uses this object, and destroying a std::thread that is still joinable ends
    // the program. A result already queued is dropped by Qt along with the dialog.
    stopFit();
}

std::optional<PatternMusic> MusicDialog::music() const
{
    const QString song = m_song->text().trimmed();
    if (m_noMusic || song.isEmpty())
        return std::nullopt;
    PatternMusic music;
    music.audioPath = QFileInfo(QDir::fromNativeSeparators(song)).absoluteFilePath();
    music.offset = fromMs(m_offset->value());
    // Comparing doubles exactly works here because both are readings of the same field. A step of
    // 461,538,462 ns shows as 461.538 and is returned whole while that stands; an edit to 461.540
    // gives 461,540,000 ns. Rounding the first to what is shown would put step 1000 about 0.46 ms
    // off.
    if (m_exactStep && m_step->value() == m_exactStepShown)
        music.stepLength = *m_exactStep;
    else if (m_step->value() > 0)
        music.stepLength = fromMs(m_step->value());
    return music;
}

void MusicDialog::setExactStep(std::chrono::nanoseconds length)
{
    m_step->setValue(toMs(length));
    m_exactStep = length;
    // Read back from the field, which rounds to three decimals and clamps to its range; the
    // unrounded value might never match it.
    m_exactStepShown = m_step->value();
}

void MusicDialog::browse()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Song"), QFileInfo(m_song->text()).absolutePath(),
        QStringLiteral("Songs (*.mp3 *.ogg *.oga *.opus *.flac *.wav *.m4a *.aac);;All files (*)"));
    if (!path.isEmpty())
        m_song->setText(QDir::toNativeSeparators(path));
}

void MusicDialog::startFit()
{
    const QString path = QDir::fromNativeSeparators(m_song->text().trimmed());
    if (path.isEmpty()) {
        m_fitText->setText(QStringLiteral("Choose a song first."));
        return;
    }
    // Assigning to a std::thread that is still joinable ends the program, so an earlier search is
    // joined first. Only then may the cancel flag be cleared, or the old search could miss it.
    stopFit();
    m_fit->setEnabled(false);
    m_fitText->setText(QStringLiteral("Finding the beat..."));
    m_cancelFit = false;
    m_fitThread = std::thread([this, path] {
        QString problem;
        const std::optional<audio::BeatFit> fit = audio::fitSongBeat(path, {}, m_cancelFit, &problem);
        if (m_cancelFit)
            return;
        // Widgets belong to the dialog's thread, so the result is queued there. The lambda holds
        // copies because the search thread's locals are gone by the time it runs.
        QMetaObject::invokeMethod(
            this, [this, fit, problem] { fitDone(fit, problem); }, Qt::QueuedConnection);
    });
}

void MusicDialog::stopFit()
{
    if (!m_fitThread.joinable())
        return;
    // The flag goes up before the join, which blocks the caller until the search returns.
    m_cancelFit = true;
    m_fitThread.join();
}

void MusicDialog::fitDone(const std::optional<audio::BeatFit> &fit, const QString &problem)
{
    // Posting this call was the thread's last step, so the join is short. It leaves m_fitThread
    // free for the next search.
    if (m_fitThread.joinable())
        m_fitThread.join();
    m_fit->setEnabled(true);
    if (!fit) {
        m_fitText->setText(QStringLiteral("No beat was found: %1").arg(problem));
        return;
    }
    applyFit(*fit);
}

void MusicDialog::applyFit(const audio::BeatFit &fit)
{
    const int perBeat = m_stepsPerBeat->currentData().toInt();
    const audio::StepProposal proposal = audio::proposeSteps(fit, perBeat, kMaxMusicOffset);
    m_offset->setValue(toMs(proposal.offset));
    // The step keeps its nanoseconds, while the offset is taken from its field in hundredths of a
    // millisecond: an offset's rounding moves all steps equally and does not grow over the song.
    setExactStep(proposal.stepLength);
    m_fitText->setText(QStringLiteral("%1 beats a minute, the first beat at %2: offset and step length "
                                      "proposed for %3. Edit them or press OK.")
                           .arg(QString::number(fit.beatsPerMinute, 'f', 2), songTimeText(fit.firstBeat),
                                m_stepsPerBeat->currentText()));
}

} // namespace rivelta
