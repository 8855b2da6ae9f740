// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a show file: the reader must not crash or hang; a show it
// takes must come back the same through the writer, and its schedule must
// yield slots in order without crashing, in a time zone that changes its
// clock.
#include "schedule.h"
#include "show_reader.h"
#include "show_writer.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>

using namespace rivelta;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setenv("TZ", "Europe/Amsterdam", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const ShowReading first = readShow(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!first.ok())
        return 0;
    const ShowReading again = readShow(showJson(first.show));
    if (!again.ok() || !(again.show == first.show) || again.notes.size() != first.notes.size())
        std::abort();

    // A few entries at most: the search ahead costs days times entries.
    if (first.show.schedule.size() > 8)
        return 0;
    const Moment now = 1'774'746'000; // 2026-03-29, the morning the clock springs forward
    const QList<ScheduledSlot> ahead = Schedule(first.show).slotsFrom(now, 3);
    for (qsizetype i = 0; i < ahead.size(); ++i) {
        if (ahead[i].start >= ahead[i].end || ahead[i].end <= now)
            std::abort();
        if (i > 0 && ahead[i].start < ahead[i - 1].end)
            std::abort();
    }
    return 0;
}
