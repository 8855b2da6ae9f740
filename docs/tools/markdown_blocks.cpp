#include "markdown.h"

#include <QRegularExpression>

namespace mdhtml {

namespace {

const QRegularExpression kFence(QStringLiteral("^ {0,3}(`{3,}|~{3,})\\s*([^`\\s]*)"));
const QRegularExpression kHeading(QStringLiteral("^ {0,3}(#{1,6})\\s+(.*?)(\\s+#+)?\\s*$"));
const QRegularExpression kRule(QStringLiteral("^ {0,3}([-*_])(\\s*\\1){2,}\\s*$"));
const QRegularExpression kQuote(QStringLiteral("^ {0,3}> ?(.*)$"));
const QRegularExpression kItem(QStringLiteral("^( *)([-*+]|\\d{1,9}[.)])( +|$)(.*)$"));
const QRegularExpression kTableRule(QStringLiteral("^ *\\|? *:?-+:? *(\\| *:?-+:? *)*\\|? *$"));

bool isBlank(const QString &line)
{
    return line.trimmed().isEmpty();
}

qsizetype indentOf(const QString &line)
{
    qsizetype n = 0;
    while (n < line.size() && line[n] == u' ')
        ++n;
    return n;
}

bool isTableStart(const QStringList &lines, qsizetype i)
{
    return lines[i].contains(u'|') && i + 1 < lines.size() && kTableRule.match(lines[i + 1]).hasMatch();
}

bool startsBlock(const QStringList &lines, qsizetype i)
{
    const QString &l = lines[i];
    return kFence.match(l).hasMatch() || kHeading.match(l).hasMatch() || kRule.match(l).hasMatch()
        || kQuote.match(l).hasMatch() || kItem.match(l).hasMatch() || isTableStart(lines, i);
}

QString slug(const QString &text)
{
    QString s;
    for (const QChar c : text.toLower()) {
        if (c.isLetterOrNumber())
            s += c;
        else if ((c == u' ' || c == u'-') && !s.endsWith(u'-'))
            s += u'-';
    }
    return s;
}

QStringList cells(QString row)
{
    row = row.trimmed();
    if (row.startsWith(u'|'))
        row.remove(0, 1);
    if (row.endsWith(u'|') && !row.endsWith(QStringLiteral("\\|")))
        row.chop(1);
    QStringList out;
    QString cell;
    for (qsizetype i = 0; i < row.size(); ++i) {
        if (row[i] == u'\\' && i + 1 < row.size() && row[i + 1] == u'|') {
            cell += u'|';
            ++i;
        } else if (row[i] == u'|') {
            out << cell.trimmed();
            cell.clear();
        } else {
            cell += row[i];
        }
    }
    out << cell.trimmed();
    return out;
}

QString table(const QStringList &lines, qsizetype &i)
{
    QStringList align;
    for (const QString &c : cells(lines[i + 1])) {
        const bool left = c.startsWith(u':'), right = c.endsWith(u':');
        align << (left && right ? QStringLiteral(" style=\"text-align:center\"")
                  : right       ? QStringLiteral(" style=\"text-align:right\"")
                                : QString());
    }
    const auto row = [&](const QString &line, const QString &tag) {
        const QStringList cs = cells(line);
        QString html = QStringLiteral("<tr>");
        for (qsizetype c = 0; c < align.size(); ++c) {
            html += u'<' + tag + align[c] + u'>' + (c < cs.size() ? inlineHtml(cs[c]) : QString())
                + QStringLiteral("</") + tag + u'>';
        }
        return html + QStringLiteral("</tr>\n");
    };
    QString html = QStringLiteral("<table>\n<thead>\n") + row(lines[i], QStringLiteral("th"))
        + QStringLiteral("</thead>\n<tbody>\n");
    for (i += 2; i < lines.size() && !isBlank(lines[i]) && lines[i].contains(u'|'); ++i)
        html += row(lines[i], QStringLiteral("td"));
    return html + QStringLiteral("</tbody>\n</table>\n");
}

QString fenced(const QStringList &lines, qsizetype &i)
{
    const QRegularExpressionMatch open = kFence.match(lines[i]);
    const QString fence = open.captured(1);
    const QString lang = open.captured(2);
    QStringList body;
    for (++i; i < lines.size(); ++i) {
        const QString t = lines[i].trimmed();
        if (t.startsWith(fence) && t.count(fence[0]) == t.size()) {
            ++i;
            break;
        }
        body << lines[i];
    }
    const QString cls = lang.isEmpty() ? QString() : QStringLiteral(" class=\"language-%1\"").arg(escape(lang));
    return QStringLiteral("<pre><code") + cls + u'>' + escape(body.join(u'\n')) + QStringLiteral("</code></pre>\n");
}

QString quote(const QStringList &lines, qsizetype &i)
{
    QStringList inner;
    for (; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = kQuote.match(lines[i]);
        if (!m.hasMatch())
            break;
        inner << m.captured(1);
    }
    return QStringLiteral("<blockquote>\n") + blocksHtml(inner) + QStringLiteral("</blockquote>\n");
}

// A list and everything nested in it; items end where a line falls back
// to the list's own indentation or less.
QString list(const QStringList &lines, qsizetype &i)
{
    const QRegularExpressionMatch first = kItem.match(lines[i]);
    const qsizetype base = first.captured(1).size();
    const bool ordered = first.captured(2).front().isDigit();
    QList<QStringList> items;
    bool tight = true;
    qsizetype offset = 0;
    while (i < lines.size()) {
        const QString &l = lines[i];
        const QRegularExpressionMatch m = kItem.match(l);
        if (m.hasMatch() && m.captured(1).size() == base && m.captured(2).front().isDigit() == ordered) {
            offset = base + m.captured(2).size() + qMax<qsizetype>(1, m.captured(3).size());
            items.append(QStringList{m.captured(4)});
        } else if (isBlank(l)) {
            qsizetype next = i + 1;
            while (next < lines.size() && isBlank(lines[next]))
                ++next;
            const bool goesOn = next < lines.size()
                && (indentOf(lines[next]) >= offset
                    || (kItem.match(lines[next]).hasMatch() && indentOf(lines[next]) == base));
            if (!goesOn)
                break;
            tight = false;
            items.last() << QString();
        } else if (indentOf(l) >= offset) {
            items.last() << l.mid(offset);
        } else if (indentOf(l) > base && !startsBlock(lines, i) && !isBlank(lines[i - 1])) {
            items.last() << l.trimmed(); // a paragraph's lazy continuation
        } else {
            break;
        }
        ++i;
    }
    const QString tag = ordered ? QStringLiteral("ol") : QStringLiteral("ul");
    QString html = u'<' + tag + QStringLiteral(">\n");
    for (const QStringList &item : items)
        html += QStringLiteral("<li>") + blocksHtml(item, tight).trimmed() + QStringLiteral("</li>\n");
    return html + QStringLiteral("</") + tag + QStringLiteral(">\n");
}

QString paragraph(const QStringList &lines, qsizetype &i, bool tight)
{
    QStringList text;
    do {
        text << lines[i].trimmed();
        ++i;
    } while (i < lines.size() && !isBlank(lines[i]) && !startsBlock(lines, i));
    const QString body = inlineHtml(text.join(u'\n'));
    return tight ? body + u'\n' : QStringLiteral("<p>") + body + QStringLiteral("</p>\n");
}

} // namespace

QString blocksHtml(const QStringList &lines, bool tight)
{
    QString html;
    qsizetype i = 0;
    while (i < lines.size()) {
        const QString &l = lines[i];
        QRegularExpressionMatch m;
        if (isBlank(l)) {
            ++i;
        } else if (kFence.match(l).hasMatch()) {
            html += fenced(lines, i);
        } else if ((m = kHeading.match(l)).hasMatch()) {
            const QString level = QString::number(m.captured(1).size());
            html += QStringLiteral("<h%1 id=\"%2\">%3</h%1>\n")
                        .arg(level, slug(m.captured(2)), inlineHtml(m.captured(2)));
            ++i;
        } else if (kRule.match(l).hasMatch()) {
            html += QStringLiteral("<hr>\n");
            ++i;
        } else if (kQuote.match(l).hasMatch()) {
            html += quote(lines, i);
        } else if (isTableStart(lines, i)) {
            html += table(lines, i);
        } else if (kItem.match(l).hasMatch()) {
            html += list(lines, i);
        } else {
            html += paragraph(lines, i, tight);
        }
    }
    return html;
}

} // namespace mdhtml
