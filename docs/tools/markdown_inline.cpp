#include "markdown.h"

namespace mdhtml {

namespace {

qsizetype runLength(const QString &s, qsizetype i)
{
    qsizetype k = i;
    while (k < s.size() && s[k] == s[i])
        ++k;
    return k - i;
}

// Links between our guides point at their HTML pages.
QString pageHref(const QString &href)
{
    if (href.contains(u':'))
        return href;
    QString h = href;
    const qsizetype hash = h.indexOf(u'#');
    const qsizetype end = hash < 0 ? h.size() : hash;
    if (h.left(end).endsWith(QStringLiteral(".md")))
        h.replace(end - 3, 3, QStringLiteral(".html"));
    return h;
}

// `code`: the closing run must have the same length.
bool codeSpan(const QString &s, qsizetype &i, QString &out)
{
    const qsizetype k = runLength(s, i);
    const QString fence(k, u'`');
    qsizetype j = s.indexOf(fence, i + k);
    while (j >= 0 && runLength(s, j) != k)
        j = s.indexOf(fence, j + runLength(s, j));
    if (j < 0)
        return false;
    QString code = s.mid(i + k, j - i - k);
    if (code.size() > 2 && code.startsWith(u' ') && code.endsWith(u' '))
        code = code.mid(1, code.size() - 2);
    out += QStringLiteral("<code>") + escape(code) + QStringLiteral("</code>");
    i = j + k;
    return true;
}

// **strong**, __strong__, *em*, _em_.
bool emphasis(const QString &s, qsizetype &i, QString &out)
{
    const QChar c = s[i];
    if (c == u'_' && i > 0 && s[i - 1].isLetterOrNumber())
        return false; // snake_case stays as it is
    const qsizetype k = runLength(s, i) >= 2 ? 2 : 1;
    if (i + k >= s.size() || s[i + k].isSpace())
        return false;
    const QString mark(k, c);
    qsizetype j = s.indexOf(mark, i + k + 1);
    while (j >= 0 && (s[j - 1].isSpace() || (k == 1 && runLength(s, j) != 1)
                      || (c == u'_' && j + 1 < s.size() && s[j + 1].isLetterOrNumber())))
        j = s.indexOf(mark, j + runLength(s, j));
    if (j < 0)
        return false;
    const QString tag = k == 2 ? QStringLiteral("strong") : QStringLiteral("em");
    out += u'<' + tag + u'>' + inlineHtml(s.mid(i + k, j - i - k)) + QStringLiteral("</") + tag + u'>';
    i = j + k;
    return true;
}

// [text](address)
bool link(const QString &s, qsizetype &i, QString &out)
{
    int depth = 0;
    qsizetype close = -1;
    for (qsizetype j = i; j < s.size() && close < 0; ++j) {
        if (s[j] == u'[')
            ++depth;
        else if (s[j] == u']' && --depth == 0)
            close = j;
    }
    if (close < 0 || close + 1 >= s.size() || s[close + 1] != u'(')
        return false;
    const qsizetype end = s.indexOf(u')', close + 2);
    if (end < 0)
        return false;
    const QString href = s.mid(close + 2, end - close - 2).trimmed();
    out += QStringLiteral("<a href=\"") + escape(pageHref(href)) + QStringLiteral("\">")
        + inlineHtml(s.mid(i + 1, close - i - 1)) + QStringLiteral("</a>");
    i = end + 1;
    return true;
}

// <https://...>
bool autoLink(const QString &s, qsizetype &i, QString &out)
{
    const qsizetype end = s.indexOf(u'>', i);
    if (end < 0)
        return false;
    const QString href = s.mid(i + 1, end - i - 1);
    if (!(href.startsWith(QStringLiteral("http://")) || href.startsWith(QStringLiteral("https://")))
        || href.contains(u' '))
        return false;
    out += QStringLiteral("<a href=\"") + escape(href) + QStringLiteral("\">") + escape(href)
        + QStringLiteral("</a>");
    i = end + 1;
    return true;
}

} // namespace

QString escape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

QString inlineHtml(const QString &s)
{
    QString out;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c == u'\\' && i + 1 < s.size() && s[i + 1].isPunct()) {
            out += escape(s[i + 1]);
            i += 2;
            continue;
        }
        const bool done = (c == u'`' && codeSpan(s, i, out))
            || ((c == u'*' || c == u'_') && emphasis(s, i, out)) || (c == u'[' && link(s, i, out))
            || (c == u'<' && autoLink(s, i, out));
        if (done)
            continue;
        if (c == u'`' || c == u'*' || c == u'_') {
            const qsizetype k = runLength(s, i); // an unmatched run stays literal as a whole
            out += escape(s.mid(i, k));
            i += k;
            continue;
        }
        out += escape(c);
        ++i;
    }
    return out;
}

} // namespace mdhtml
