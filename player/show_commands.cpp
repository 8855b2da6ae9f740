// SPDX-License-Identifier: GPL-3.0-or-later
#include "show_commands.h"

#include "exit_status.h"
#include "schedule.h"
#include "show_check.h"
#include "show_reader.h"
#include "slot_time.h"

#include <QFileInfo>

namespace rivelta {

namespace {

// "evening.rvshow: schedule[0].start: ..." as a compiler names a place.
QString lines(const QString &file, const ShowProblems &problems, const QString &kind = QString())
{
    // Stays empty when there are no problems, so callers can join it to other text without asking.
    QString text;
    for (const ShowProblem &p : problems)
        text += QStringLiteral("%1: %2%3\n").arg(file, kind, p.text());
    return text;
}

// The zone at the end tells apart the two passes through an hour that is repeated when the clocks
// go back.
QString shownTime(Moment moment)
{
    return localDateTime(moment).toString(QStringLiteral("ddd yyyy-MM-dd HH:mm:ss t"));
}

// The entry is looked up by its index, so show must be the one the slot was worked out from. The
// brackets give the entry's times as written in the schedule, beside the dates worked out from
// them.
QString slotLine(const Show &show, const ScheduledSlot &slot, Moment now)
{
    const ScheduleEntry &entry = show.schedule.at(slot.entry);
    QString line = QStringLiteral("%1  to  %2  %3  (schedule[%4]: %5 to %6)")
                       .arg(shownTime(slot.start), shownTime(slot.end), entry.playlist)
                       .arg(slot.entry)
                       .arg(slotTimeText(entry.start), slotTimeText(entry.end));
    // A slot that starts at the very moment asked about counts as playing.
    if (slot.start <= now)
        line += QStringLiteral(", playing now");
    if (slot.resumes())
        line += QStringLiteral(", goes on from its items after a slot of higher priority");
    return line + u'\n';
}

} // namespace

CommandAnswer checkShowCommand(const QString &showPath)
{
    const QString file = QFileInfo(showPath).fileName();
    const ShowReading reading = readShowFile(showPath);
    ShowProblems problems = reading.problems;
    // The files a show names are looked at only when the show itself was read without problems.
    if (reading.ok())
        problems += checkShowFiles(reading.show);
    CommandAnswer answer;
    // Notes do not touch the status: a show with notes alone still ends with "no problems" and
    // status 0.
    answer.out = lines(file, problems) + lines(file, reading.notes, QStringLiteral("note: "));
    if (!problems.isEmpty()) {
        answer.out +=
            QStringLiteral("%1: %2 problem%3\n").arg(file).arg(problems.size()).arg(problems.size() == 1 ? "" : "s");
        answer.status = kExitBadInput;
        return answer;
    }
    answer.out += QStringLiteral("%1: no problems\n").arg(file);
    return answer;
}

CommandAnswer nextSlotsCommand(const QString &showPath, int count, Moment from)
{
    const QString file = QFileInfo(showPath).fileName();
    const ShowReading reading = readShowFile(showPath);
    CommandAnswer answer;
    // Here problems go to standard error, unlike in checkShowCommand, where they are the answer
    // asked for.
    if (!reading.ok()) {
        answer.err = lines(file, reading.problems);
        answer.status = kExitBadInput;
        return answer;
    }
    const QList<ScheduledSlot> slotList = Schedule(reading.show).slotsFrom(from, count);
    for (const ScheduledSlot &slot : slotList)
        answer.out += slotLine(reading.show, slot, from);
    // An empty schedule is an answer and not a failure, so the status stays 0.
    if (slotList.isEmpty())
        answer.out = QStringLiteral("%1: nothing is scheduled in the three years from %2\n").arg(file, shownTime(from));
    return answer;
}

} // namespace rivelta
