// SPDX-License-Identifier: GPL-3.0-or-later
#include "show_status.h"

#include "exit_status.h"

#include <cstdio>

namespace rivelta {

namespace {

// Turns the show's published figures into one line of text and writes it to stderr, redrawn over
// itself or on a line of its own. Both update() and finish() empty the note queue first, so the
// status lands below the notes. m_shownWidth ties the two together: it is the length of the line
// left on the terminal, which the next write must cover.
QString clockText(int64_t ns)
{
    const int64_t s = ns / 1'000'000'000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString msText(int64_t ns)
{
    return QString::number(double(ns) / 1e6, 'f', 3) + QStringLiteral(" ms");
}

} // namespace

QString statusLine(const ShowStatus &status)
{
    return QStringLiteral("row %1  loop %2  %3  period mean %4  worst %5")
        .arg(status.row.load())
        .arg(status.loop.load())
        .arg(clockText(status.elapsedNs.load()), msText(status.meanPeriodNs.load()),
             msText(status.worstPeriodNs.load()));
}

StatusPrinter::Mode StatusPrinter::modeFor(bool quiet, bool verbose, bool onTerminal)
{
    if (quiet)
        return Mode::Off;
    if (onTerminal)
        return Mode::InPlace;
    return verbose ? Mode::Lines : Mode::Off;
}

std::chrono::milliseconds StatusPrinter::refresh() const
{
    return std::chrono::milliseconds(m_mode == Mode::InPlace ? 250 : 1000);
}

void StatusPrinter::update()
{
    writeNotes();
    if (m_mode == Mode::InPlace) {
        write(statusLine(m_status), true);
    } else if (m_mode == Mode::Lines) {
        const Clock::time_point now = Clock::now();
        // Counted from construction at first, so a show shorter than ten seconds gets its only
        // line from finish().
        if (now - m_lastLine >= std::chrono::seconds(10)) {
            write(statusLine(m_status), false);
            m_lastLine = now;
        }
    }
}

void StatusPrinter::finish()
{
    writeNotes();
    if (m_mode == Mode::Off)
        return;
    write(statusLine(m_status), m_mode == Mode::InPlace);
    if (m_mode == Mode::InPlace)
        std::fputs("\n", stderr);
}

void StatusPrinter::write(const QString &line, bool inPlace)
{
    QString text = line;
    if (inPlace) {
        // Blanks over what a longer line left.
        const qsizetype width = text.size();
        // Padding never cuts: after 60 characters, a line of 57 gets three blanks. The width kept
        // is the unpadded 57, so the blanks don't pile up.
        text = QLatin1Char('\r') + text.leftJustified(m_shownWidth);
        m_shownWidth = width;
    } else {
        text += QLatin1Char('\n');
    }
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

void StatusPrinter::writeNotes()
{
    const QStringList notes = m_status.notes.take();
    if (notes.isEmpty())
        return;
    if (m_shownWidth > 0) {
        // Off the terminal's line, so the note starts on a clean one.
        std::fputs(QStringLiteral("\r%1\r").arg(QString(m_shownWidth, u' ')).toLocal8Bit().constData(), stderr);
        // The row is blank now, so the next status line has nothing to cover and a second call
        // skips the wipe.
        m_shownWidth = 0;
    }
    for (const QString &note : notes)
        tellUser(note);
}

} // namespace rivelta
