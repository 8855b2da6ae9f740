// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Playback > Audio Output...: the output songs play on ("auto", "pulse",
// "alsa" or "alsa:DEVICE", as rivelta-play's --audio-sink) and its delay:
// how much later than the device reports it its sound is heard (an FM
// transmitter, a wireless speaker), less how long the lamps take to light.
// The delay belongs to the output, not to the pattern: choosing an output
// shows the delay saved for it.
#include "audio_output.h"

#include <QDialog>

#include <chrono>
#include <functional>

class QComboBox;
class QDialogButtonBox;
class QSpinBox;

namespace rivelta {

class AudioOutputDialog : public QDialog
{
    Q_OBJECT
public:
    using SavedDelay = std::function<std::chrono::milliseconds(const QString &output)>;
    // output: the one songs play on now; savedDelay: the delay kept for an
    // output by its name.
    AudioOutputDialog(const audio::AudioOutput &output, SavedDelay savedDelay, QWidget *parent = nullptr);

    // What was chosen; output() is valid while OK can be pressed.
    audio::AudioOutput output() const;
    std::chrono::milliseconds delay() const;

    // The controls, for tests that fill them in as a user would.
    QComboBox *outputBox() const { return m_output; }
    QSpinBox *delaySpin() const { return m_delay; }
    QDialogButtonBox *buttons() const { return m_buttons; }

private:
    void outputEdited(const QString &text);

    SavedDelay m_savedDelay;
    QComboBox *m_output = nullptr;
    QSpinBox *m_delay = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};

} // namespace rivelta
