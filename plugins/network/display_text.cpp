// SPDX-License-Identifier: GPL-3.0-or-later
#include "display_text.h"

namespace brxnet {

// Walks the text once; each blank, and the end, hands the finished run to flushRun(), which copies
// it or cuts out its middle.
QString shortenLongRuns(const QString &text, int maxRun)
{
    // With maxRun 48, tail is 16 and head 31; the ellipsis makes it 48 again.
    const int tail = maxRun / 3;
    const int head = maxRun - tail - 1;
    QString out;
    out.reserve(qMin(text.size(), qsizetype(1024)));
    qsizetype runStart = 0;
    auto flushRun = [&](qsizetype end) {
        const qsizetype length = end - runStart;
        if (length > maxRun)
            out += text.mid(runStart, head) + QChar(0x2026) + text.mid(end - tail, tail);
        else
            out += text.mid(runStart, length);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isSpace()) {
            flushRun(i);
            out += text.at(i);
            runStart = i + 1;
        }
    }
    flushRun(text.size());
    return out;
}

} // namespace brxnet
