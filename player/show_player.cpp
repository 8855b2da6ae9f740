// SPDX-License-Identifier: GPL-3.0-or-later
#include "show_player.h"

#include "error.h"
#include "json_fields.h"
#include "local_time.h"

#include <QFileInfo>

#include <algorithm>

namespace rivelta {

namespace {

using std::chrono::nanoseconds;
using std::chrono::seconds;

// Started more than this after its start, a slot is late: its steps count
// from the moment it began, not from its start.
constexpr seconds kLate{1};
// The wall clock set by more than this (NTP stepping it, a user) moves the
// show's deadlines; less is the noise of reading two clocks.
constexpr std::chrono::milliseconds kClockStep{2};
// How long before a slot its first pattern is read.
constexpr seconds kReadAhead{1};

Moment secondOf(nanoseconds wall)
{
    return Moment(std::chrono::floor<seconds>(wall).count());
}

nanoseconds wallOf(Moment moment)
{
    return seconds(moment);
}

QString timeOfDay(nanoseconds wall)
{
    return localDateTime(secondOf(wall)).toString(QStringLiteral("HH:mm:ss"));
}

QString dayAndTime(Moment moment)
{
    return localDateTime(moment).toString(QStringLiteral("ddd yyyy-MM-dd HH:mm:ss"));
}

const char *stopText(StopMode mode)
{
    switch (mode) {
    case StopMode::FinishLoop:
        return "finish-loop: the pass plays to its end, then the lead-out";
    case StopMode::Graceful:
        return "graceful: the item plays to its end, then the lead-out";
    case StopMode::Hard:
        return "hard: dark at once";
    }
    return "";
}

// The same seed on every board for the same slot: shuffled playlists agree.
uint32_t shuffleSeed(const ScheduledSlot &slot)
{
    return uint32_t(uint64_t(slot.entryStart) * 2654435761u) ^ uint32_t(slot.entry);
}

bool sameSlot(const ScheduledSlot &a, const ScheduledSlot &b)
{
    return a.entry == b.entry && a.entryStart == b.entryStart;
}

} // namespace

ShowPlayer::ShowPlayer(ShowEngine &engine, const WallClock &wall, Log log, SongShelf *songs)
    : m_engine(engine), m_wall(wall), m_log(std::move(log)), m_songs(songs)
{
    m_engine.setKeepTime(true);
}

ShowPlayer::~ShowPlayer()
{
    retireSong();
}

// Lines are told once the steps due are out: writing them takes longer
// than a step may wait.
void ShowPlayer::say(const QString &line)
{
    m_pendingLog << line;
}

void ShowPlayer::tell()
{
    for (const QString &line : std::as_const(m_pendingLog))
        m_log(line);
    m_pendingLog.clear();
}

nanoseconds ShowPlayer::wallNow() const
{
    return m_engine.clock().now().time_since_epoch() + m_offset;
}

ClockTime ShowPlayer::clockTimeOf(nanoseconds wall) const
{
    return ClockTime(wall - m_offset);
}

void ShowPlayer::setShow(const Show &show)
{
    // The first show: the rig is dark until its first slot, whatever it
    // showed before the player started.
    if (!m_schedule) {
        m_offset = wallClockOffset(m_engine.clock(), m_wall);
        m_engine.sendDark();
    }
    Schedule schedule(show);
    const nanoseconds now = wallNow();
    if (m_run && m_slot) {
        const auto slot = schedule.slotAt(secondOf(now));
        if (slot && sameSlot(*slot, *m_slot) && entryUnchangedIn(show, slot->entry)) {
            m_slot = slot;
            say(QStringLiteral("reloaded: \"%1\" plays on, unchanged").arg(m_run->playlist().name));
        } else {
            say(QStringLiteral("reloaded: \"%1\" changed, so it ends here").arg(m_run->playlist().name));
            m_run->requestStop(StopMode::Hard);
            goDark();
            m_doneSlot.reset();
        }
    }
    // A slot that played to its end stays over, unless the show changed it.
    if (m_doneSlot && !entryUnchangedIn(show, m_doneSlot->entry))
        m_doneSlot.reset();
    m_joinLate = !m_run;
    m_show = show;
    m_schedule.emplace(std::move(schedule));
    m_nextBoundary.reset();
    tell();
}

// The entry and its playlist are as they were: what it plays has not changed.
bool ShowPlayer::entryUnchangedIn(const Show &show, int entry) const
{
    if (entry >= show.schedule.size() || entry >= m_show.schedule.size())
        return false;
    const ScheduleEntry &now = show.schedule.at(entry);
    const ScheduleEntry &before = m_show.schedule.at(entry);
    const Playlist *playlist = show.playlist(now.playlist);
    const Playlist *playlistBefore = m_show.playlist(before.playlist);
    return now == before && playlist && playlistBefore && *playlist == *playlistBefore && show.folder == m_show.folder
        && show.site == m_show.site;
}

bool ShowPlayer::playPlaylist(const Show &show, const QString &name)
{
    const Playlist *found = show.playlist(name);
    if (!found)
        return false;
    m_offset = wallClockOffset(m_engine.clock(), m_wall);
    m_show = show;
    m_schedule.reset();
    Playlist once = *found;
    once.loop = false;
    const nanoseconds now = wallNow();
    m_run.emplace(once, PlaylistRun::Entry::AtStart, uint32_t(secondOf(now)));
    say(QStringLiteral("start: \"%1\" now, once through").arg(name));
    beginItem(now);
    tell();
    return true;
}

ClockTime ShowPlayer::wake()
{
    const ClockTime next = wakeUp();
    tell();
    return next;
}

ClockTime ShowPlayer::wakeUp()
{
    if (m_finished)
        return ClockTime::max();
    followWallClock();
    const nanoseconds now = wallNow();
    if (m_run)
        givesWayToTheSchedule(now);
    if (m_run)
        playOn(now);
    // While dark, the schedule is asked again only when its next moment has
    // come; the slot it found then begins without asking.
    if (!m_run && m_schedule && (!m_nextBoundary || now >= *m_nextBoundary)) {
        const std::optional<ScheduledSlot> upcoming = m_nextBoundary ? m_upcoming : std::nullopt;
        m_nextBoundary.reset();
        if (upcoming && now >= wallOf(upcoming->start) && now < wallOf(upcoming->end))
            beginSlot(*upcoming, now);
        else
            beginSlotIfDue(now);
    }
    m_joinLate = false;
    if (m_run) {
        preloadNext();
        ClockTime next = clockTimeOf(m_itemEnd);
        if (m_engine.transport().stepsPlayed() < m_plan.steps)
            next = std::min(next, m_engine.nextDue());
        if (m_slot && !m_run->stopRequested())
            next = std::min(next, clockTimeOf(wallOf(m_slot->end)));
        if (!m_slot && m_nextBoundary && m_upcoming)
            next = std::min(next, clockTimeOf(wallOf(m_upcoming->start)));
        return next;
    }
    const auto boundary = nextSlotBoundary(now);
    if (!boundary)
        return ClockTime::max();
    // A second ahead, the first pattern of the slot is read, so that its
    // first step waits for no disk.
    if (m_upcoming && !m_upcomingPrepared) {
        if (*boundary - now > kReadAhead)
            return clockTimeOf(*boundary - kReadAhead);
        prepareUpcoming(now);
    }
    return clockTimeOf(*boundary);
}

void ShowPlayer::stopDark()
{
    if (m_finished)
        return;
    if (m_run) {
        say(QStringLiteral("stop: \"%1\" ends now").arg(m_run->playlist().name));
        m_run->requestStop(StopMode::Hard);
    }
    m_engine.stop();
    m_engine.sendDark();
    retireSong();
    m_run.reset();
    m_finished = true;
    tell();
}

void ShowPlayer::playNow(const Playlist &playlist)
{
    if (m_run) {
        say(QStringLiteral("stop: \"%1\" ends here for \"%2\"").arg(m_run->playlist().name, playlist.name));
        m_run->requestStop(StopMode::Hard);
        m_engine.stop();
    }
    if (m_slot)
        m_doneSlot = m_slot;
    m_slot.reset();
    m_finished = false;
    m_nextBoundary.reset();
    const nanoseconds now = wallNow();
    m_run.emplace(playlist, PlaylistRun::Entry::AtStart, uint32_t(secondOf(now)));
    say(QStringLiteral("start: \"%1\" now, from the web page").arg(playlist.name));
    beginItem(now);
    if (m_run)
        playDueSteps();
    tell();
}

bool ShowPlayer::stopNow(StopMode mode)
{
    if (!m_run)
        return false;
    say(QStringLiteral("stop: \"%1\" from the web page, %2")
            .arg(m_run->playlist().name, QLatin1String(stopText(mode))));
    m_run->requestStop(mode);
    if (m_run->finished())
        goDark();
    tell();
    return true;
}

bool ShowPlayer::skipItem()
{
    if (!m_run)
        return false;
    say(QStringLiteral("next: %1 %2 ends here, from the web page").arg(itemName(), m_run->item().pattern));
    m_run->itemEnded();
    beginItem(wallNow());
    if (m_run)
        playDueSteps();
    tell();
    return true;
}

// What the page played gives way to the schedule's next slot as it begins.
bool ShowPlayer::givesWayToTheSchedule(nanoseconds now)
{
    if (!m_schedule || m_slot)
        return false;
    nextSlotBoundary(now);
    if (!m_upcoming || now < wallOf(m_upcoming->start))
        return false;
    say(QStringLiteral("stop: \"%1\" gives way to the schedule").arg(m_run->playlist().name));
    m_run->requestStop(StopMode::Hard);
    goDark();
    return true;
}

// The wall clock was set: every deadline of the show moves with it, and the
// steps of the item playing follow (a jump ahead plays as one step).
void ShowPlayer::followWallClock()
{
    const nanoseconds offset = wallClockOffset(m_engine.clock(), m_wall);
    const nanoseconds moved = offset - m_offset;
    if (moved < kClockStep && moved > -kClockStep)
        return;
    m_offset = offset;
    m_engine.shiftSchedule(-moved);
    m_joinLate = true;
    m_nextBoundary.reset();
    say(QStringLiteral("the clock was set %1 by %2 s: the show follows it")
            .arg(moved > nanoseconds(0) ? QStringLiteral("ahead") : QStringLiteral("back"))
            .arg(std::abs(std::chrono::duration<double>(moved).count()), 0, 'f', 3));
}

void ShowPlayer::playOn(nanoseconds now)
{
    // The slot is over, or one of higher priority begins: its entry says how it ends.
    if (m_slot && !m_run->stopRequested() && now >= wallOf(m_slot->end)) {
        const StopMode mode = m_show.schedule.at(m_slot->entry).stop;
        const QString name = m_run->playlist().name;
        const nanoseconds end = wallOf(m_slot->end);
        const qsizetype firstLine = m_pendingLog.size();
        m_run->requestStop(mode);
        if (m_run->finished())
            goDark();
        // Told after a hard stop's dark frame is out.
        m_pendingLog.insert(
            firstLine,
            QStringLiteral("stop: \"%1\" at %2, %3").arg(name, timeOfDay(end), QLatin1String(stopText(mode))));
        if (!m_run)
            return;
    }
    // Each item begins where the one before it ended, however late the wake-up.
    while (m_run && now >= m_itemEnd) {
        m_run->itemEnded();
        beginItem(m_itemEnd);
    }
    if (m_run) {
        playDueSteps();
        watchSong();
    }
}

void ShowPlayer::beginSlotIfDue(nanoseconds now)
{
    const auto slot = m_schedule->slotAt(secondOf(now));
    if (slot)
        beginSlot(*slot, now);
}

// The run a slot begins with when it is begun at now: from its items when
// it goes on after a slot of higher priority, or when it is joined late by
// a player that has just started (or whose show or clock changed).
std::optional<PlaylistRun> ShowPlayer::runFor(const ScheduledSlot &slot, nanoseconds now) const
{
    const bool late = now - wallOf(slot.start) > kLate;
    const bool joining = slot.resumes() || (late && m_joinLate);
    const Playlist *playlist = m_show.playlist(m_show.schedule.at(slot.entry).playlist);
    if (!playlist)
        return std::nullopt;
    return PlaylistRun(*playlist, joining ? PlaylistRun::Entry::Joining : PlaylistRun::Entry::AtStart,
                       shuffleSeed(slot));
}

void ShowPlayer::beginSlot(const ScheduledSlot &slot, nanoseconds now)
{
    if (m_doneSlot && sameSlot(slot, *m_doneSlot))
        return;
    const nanoseconds start = wallOf(slot.start);
    const bool late = now - start > kLate;
    m_run = runFor(slot, now);
    if (!m_run)
        return;
    m_slot = slot;
    m_doneSlot.reset();
    m_nextBoundary.reset();
    const QString name = m_run->playlist().name;
    const bool fromItems = m_run->part() != PlaylistPart::LeadIn && !m_run->playlist().leadIn.isEmpty();
    const qsizetype firstLine = m_pendingLog.size();
    beginItem(late ? now : start);
    if (m_run)
        playDueSteps();
    // Written after the first step: turning times into text is slow.
    m_pendingLog.insert(
        firstLine,
        QStringLiteral("start: \"%1\" (schedule[%2]) %3 %4%5, until %6")
            .arg(name)
            .arg(slot.entry)
            .arg(late ? QStringLiteral("joined at") : QStringLiteral("at"), timeOfDay(late ? now : start),
                 fromItems ? QStringLiteral(" from its items") : QString(), timeOfDay(wallOf(slot.end))));
}

void ShowPlayer::prepareUpcoming(nanoseconds now)
{
    m_upcomingPrepared = true;
    const auto run = runFor(*m_upcoming, std::max(now, wallOf(m_upcoming->start)));
    if (run && !run->finished()) {
        m_cache.preload(m_show.resolvedPath(run->item().pattern));
        prepareSongOf(run->item());
    }
}

// The item the run is at begins at start (a wall-clock moment); one that
// cannot be played is skipped, and the next begins at the same moment.
void ShowPlayer::beginItem(nanoseconds start)
{
    while (m_run && !m_run->finished()) {
        const QString failure = prepare(m_run->item());
        if (failure.isEmpty()) {
            m_itemEnd = start + m_plan.length;
            m_engine.setPattern(&m_pattern);
            m_engine.setInterval(m_plan.interval);
            if (m_song)
                m_engine.followClock({m_plan.songOffset, m_plan.interval}, m_song->clock());
            else
                m_engine.keepOwnTime();
            m_engine.playFromStartAt(clockTimeOf(start));
            if (m_song)
                m_song->play();
            m_preloadPending = true;
            say(itemLine());
            return;
        }
        say(QStringLiteral("skipped: %1 %2: %3").arg(itemName(), m_run->item().pattern, failure));
        const bool gaveUp = m_run->gaveUp();
        m_run->itemSkipped();
        if (!gaveUp && m_run->gaveUp())
            say(QStringLiteral("no item of \"%1\" could be played").arg(m_run->playlist().name));
    }
    goDark();
}

QString ShowPlayer::itemLine() const
{
    const double stepMs = std::chrono::duration<double, std::milli>(m_plan.interval).count();
    QString line = QStringLiteral("item: %1 %2, %3 steps of %4 ms")
                       .arg(itemName(), m_run->item().pattern)
                       .arg(m_plan.steps)
                       .arg(stepMs);
    if (m_song)
        line += QStringLiteral(", with the song %1 for %2 s")
                    .arg(m_songName)
                    .arg(std::chrono::duration<double>(m_plan.length).count(), 0, 'f', 3);
    return line;
}

// Reads the item's pattern, its music file and opens its song, and applies
// them; the reason when it cannot play.
QString ShowPlayer::prepare(const PlaylistItem &item)
{
    retireSong();
    try {
        LtpContent content = m_cache.take(m_show.resolvedPath(item.pattern));
        std::optional<PatternMusic> music;
        if (m_songs)
            music = itemMusic(m_show, item);
        if (music) {
            QString failure;
            m_song = m_songs->take(music->audioPath, failure);
            if (!m_song)
                return QStringLiteral("cannot play the song: %1").arg(failure);
            m_songName = QFileInfo(music->audioPath).fileName();
            m_songFailureTold = false;
        }
        m_plan = prepareItem(m_pattern, std::move(content), item, music ? &*music : nullptr,
                             m_song ? m_song->length() : std::nullopt, m_outputDelay);
    } catch (const Error &e) {
        retireSong();
        return e.message();
    }
    return QString();
}

// The song of an item to come is opened while there is time.
void ShowPlayer::prepareSongOf(const PlaylistItem &item)
{
    if (!m_songs)
        return;
    try {
        if (const auto music = itemMusic(m_show, item))
            m_songs->prepare(music->audioPath);
    } catch (const Error &) {
        // Told when its turn comes.
    }
}

// The lights stop following the song before it goes.
void ShowPlayer::retireSong()
{
    if (!m_song)
        return;
    m_engine.keepOwnTime();
    m_songs->retire(std::move(m_song));
    m_song.reset();
}

// A song that stopped while it played is told once; its item holds its
// last row until its time is up.
void ShowPlayer::watchSong()
{
    if (!m_song || m_songFailureTold)
        return;
    const QString failure = m_song->failure();
    if (failure.isEmpty())
        return;
    m_songFailureTold = true;
    say(QStringLiteral("the song stopped: %1: %2").arg(itemName(), failure));
}

void ShowPlayer::playDueSteps()
{
    const int64_t left = m_plan.steps - m_engine.transport().stepsPlayed();
    if (left <= 0 || m_engine.clock().now() < m_engine.nextDue())
        return;
    const int64_t steps = std::min(m_engine.takeDueSteps(), left);
    m_engine.playSteps(steps);
    m_engine.stepReturned();
}

// The item after this one (as it stands now) is read while this one plays.
void ShowPlayer::preloadNext()
{
    if (!m_preloadPending || !m_run)
        return;
    m_preloadPending = false;
    PlaylistRun next = *m_run;
    next.itemEnded();
    if (next.finished())
        return;
    m_cache.preload(m_show.resolvedPath(next.item().pattern));
    prepareSongOf(next.item());
}

void ShowPlayer::goDark()
{
    m_engine.stop();
    m_engine.sendDark();
    retireSong();
    const QString name = m_run ? m_run->playlist().name : QString();
    m_run.reset();
    // A slot that a playlist of the page's cut into stays over after it.
    if (m_slot)
        m_doneSlot = m_slot;
    m_slot.reset();
    m_nextBoundary.reset();
    if (!m_schedule) {
        say(QStringLiteral("dark: \"%1\" has ended").arg(name));
        m_finished = true;
        return;
    }
    const auto next = nextSlotBoundary(wallNow());
    say(QStringLiteral("dark: \"%1\" has ended; %2")
            .arg(name,
                 next ? QStringLiteral("next at ") + dayAndTime(secondOf(*next))
                      : QStringLiteral("nothing more is scheduled")));
}

// While dark: when the next slot starts, or when the one played to its end
// early is over. Worked out once, not at every wake-up.
std::optional<nanoseconds> ShowPlayer::nextSlotBoundary(nanoseconds now)
{
    if (!m_schedule)
        return std::nullopt;
    if (!m_nextBoundary) {
        m_upcoming.reset();
        m_upcomingPrepared = false;
        const QList<ScheduledSlot> ahead = m_schedule->slotsFrom(secondOf(now), 2);
        for (const ScheduledSlot &slot : ahead) {
            if (m_doneSlot && sameSlot(slot, *m_doneSlot))
                continue;
            m_nextBoundary = std::max(wallOf(slot.start), now);
            m_upcoming = slot;
            break;
        }
        if (!m_nextBoundary && m_doneSlot && !ahead.isEmpty())
            m_nextBoundary = wallOf(ahead.first().end);
        if (!m_nextBoundary)
            return std::nullopt;
    }
    return m_nextBoundary;
}

std::optional<ClockDuration> ShowPlayer::songPosition() const
{
    if (!m_song)
        return std::nullopt;
    const ClockTime at = m_song->clock().now();
    if (at < ClockTime{})
        return std::nullopt; // not on the device yet
    return at.time_since_epoch();
}

QString ShowPlayer::itemName() const
{
    const char *part = m_run->part() == PlaylistPart::LeadIn ? "leadIn"
        : m_run->part() == PlaylistPart::LeadOut             ? "leadOut"
                                                             : "items";
    return jsonPathOf(QLatin1String(part), m_run->index());
}

} // namespace rivelta
