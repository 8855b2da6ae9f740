// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio_output_dialog.h"

#include "output_delay.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace rivelta {

// Lets the user name an audio output and set the delay kept for it. A change of the name, typed or
// picked, goes through outputEdited, which parses it, allows OK only when it parses and brings up
// that output's saved delay. The caller reads output() and delay() afterwards; the dialog looks
// delays up but does not save them.
AudioOutputDialog::AudioOutputDialog(const audio::AudioOutput &output, SavedDelay savedDelay, QWidget *parent)
    : QDialog(parent), m_savedDelay(std::move(savedDelay))
{
    setObjectName(QStringLiteral("audioOutputDialog"));
    setWindowTitle(QStringLiteral("Audio Output"));

    m_output = new QComboBox(this);
    m_output->setObjectName(QStringLiteral("outputBox"));
    m_output->setEditable(true);
    // A typed device such as alsa:hw:1,0 is used as text; pressing Enter does not add it to the
    // list.
    m_output->setInsertPolicy(QComboBox::NoInsert);
    m_output->addItems({QStringLiteral("auto"), QStringLiteral("pulse"), QStringLiteral("alsa")});
    m_output->setToolTip(QStringLiteral("auto, pulse, alsa, or alsa: and an ALSA device (alsa:hw:1,0)"));

    m_delay = new QSpinBox(this);
    m_delay->setObjectName(QStringLiteral("delaySpin"));
    m_delay->setRange(int(kMinOutputDelay.count()), int(kMaxOutputDelay.count()));
    m_delay->setSuffix(QStringLiteral(" ms"));
    auto *about = new QLabel(QStringLiteral("How much later than this output reports it its sound is heard "
                                            "(an FM transmitter adds 250 to 550 ms), less how long the lamps "
                                            "take to light. Every song played on this output moves its steps "
                                            "by it; the patterns' own offsets stay as they are."),
                             this);
    about->setWordWrap(true);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Output:"), m_output);
    form->addRow(QStringLiteral("&Delay:"), m_delay);
    form->addRow(QString(), about);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_buttons);

    connect(m_output, &QComboBox::currentTextChanged, this, &AudioOutputDialog::outputEdited);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_output->setCurrentText(audio::audioOutputText(output));
    // The combo box already shows "auto" after addItems, so setting that same text emits no
    // signal. This call makes sure the OK button and the delay are set up in that case too.
    outputEdited(m_output->currentText());
}

audio::AudioOutput AudioOutputDialog::output() const
{
    // Trims and parses as outputEdited does, so while OK is enabled the fallback to a default
    // AudioOutput is not reached.
    return audio::parseAudioOutput(m_output->currentText().trimmed()).value_or(audio::AudioOutput{});
}

std::chrono::milliseconds AudioOutputDialog::delay() const
{
    return std::chrono::milliseconds(m_delay->value());
}

// Each output keeps its own delay: a name that is one shows it.
void AudioOutputDialog::outputEdited(const QString &text)
{
    const std::optional<audio::AudioOutput> chosen = audio::parseAudioOutput(text.trimmed());
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(chosen.has_value());
    // The lookup uses the parsed output's own spelling, not the typed text. A new valid name
    // replaces a delay entered by hand; a name that does not parse, or an empty m_savedDelay,
    // leaves it as it is.
    if (chosen && m_savedDelay)
        m_delay->setValue(int(m_savedDelay(audio::audioOutputText(*chosen)).count()));
}

} // namespace rivelta
