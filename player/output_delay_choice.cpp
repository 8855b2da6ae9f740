// SPDX-License-Identifier: GPL-3.0-or-later
#include "output_delay_choice.h"

#include "exit_status.h"
#include "output_delay.h"

namespace rivelta {

// Picks the delay and words both messages while the reason for it is at hand; tellOutputDelay only
// decides which of them to print. A delay among the options wins without the settings being read,
// so a damaged saved value then goes unmentioned. An option of 0 counts as given too.
OutputDelayChoice chooseOutputDelay(const PlayerOptions &options)
{
    const QString output = audio::audioOutputText(options.audioSink);
    OutputDelayChoice choice;
    QString source;
    if (options.outputDelayMs) {
        choice.delay = std::chrono::milliseconds(*options.outputDelayMs);
        source = QStringLiteral("--output-delay");
    } else {
        const SavedOutputDelay saved = readOutputDelay(output);
        choice.delay = saved.delay;
        source = QStringLiteral("the settings");
        if (saved.damaged)
            choice.note = QStringLiteral("the saved delay of the audio output %1 is no whole number from %2 to %3 "
                                         "ms: it was ignored")
                              .arg(output)
                              .arg(kMinOutputDelay.count())
                              .arg(kMaxOutputDelay.count());
    }
    // An option of 120 ends this line in "delay 120 ms (--output-delay)".
    choice.line = QStringLiteral("audio output %1: delay %2 ms (%3)").arg(output).arg(choice.delay.count()).arg(source);
    return choice;
}

void tellOutputDelay(const OutputDelayChoice &choice, const PlayerOptions &options)
{
    // Told at any verbosity, quiet included.
    if (!choice.note.isEmpty())
        tellUser(choice.note);
    if (options.verbosity == PlayerOptions::Verbosity::Verbose)
        tellUser(choice.line);
}

} // namespace rivelta
