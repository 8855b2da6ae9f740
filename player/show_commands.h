// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands on a show file that play nothing: --check (the show and every
// file it names) and --next (the slots to come, with their times worked
// out). Each answers with its text and the exit status, so tests need no
// process.
#include "local_time.h"

#include <QString>

namespace rivelta {

struct CommandAnswer
{
    QString out; // for standard output
    QString err; // for standard error
    int status = 0;
};

CommandAnswer checkShowCommand(const QString &showPath);
CommandAnswer nextSlotsCommand(const QString &showPath, int count, Moment from);

} // namespace rivelta
