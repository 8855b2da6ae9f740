// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts from outside (a host typed by the user, a system error) shown in a
// label: a run without blanks cannot wrap, so a long one would make the
// dialog as wide as the text.
#include <QString>

namespace brxnet {

// Every run of non-blank characters longer than maxRun becomes its start,
// an ellipsis and its end; the rest of the text is kept as it is.
QString shortenLongRuns(const QString &text, int maxRun = 48);

} // namespace brxnet
