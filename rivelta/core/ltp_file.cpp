/*
 * Moves patterns between disk and memory. Loading takes two steps: readLtpFile parses the whole
 * file and throws on failure before a Pattern is involved, then applyLtpContent puts the parsed
 * settings and rows into one. Saving passes the text in chunks to a QSaveFile, which leaves the
 * old file in place until commit succeeds.
 */
#include "ltp_file.h"

#include "error.h"
#include "pattern.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace rivelta {
namespace {

constexpr qsizetype kWriteChunk = 1 << 20;
constexpr qsizetype kReadChunk = 1 << 20;

// Reads in pieces, so that only the parsed rows are held whole.
LtpContent parseFile(const QString &path)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Error(QStringLiteral("Cannot open file %1").arg(path));
    LtpParser parser;
    QByteArray buf(kReadChunk, Qt::Uninitialized);
    while (!parser.ended()) {
        const qint64 got = file.read(buf.data(), buf.size());
        if (got < 0)
            throw Error(QStringLiteral("Cannot open file %1").arg(path));
        if (got == 0)
            break;
        // Only the first got bytes are fresh: a short read leaves older or uninitialised bytes
        // behind them in buf.
        parser.feed(QByteArrayView(buf.constData(), got));
    }
    return parser.finish();
}

} // namespace

LtpContent readLtpFile(const QString &path)
{
    LtpContent content = parseFile(path);
    if (content.rows.isEmpty())
        throw Error(QStringLiteral("The file %1 holds no pattern line and was not loaded")
                        .arg(path));
    // The rest of the program needs the mask row and at least one step row.
    if (content.rows.size() == 1)
        content.rows.appendZeros();
    return content;
}

void applyLtpContent(Pattern &pattern, LtpContent content,
                     const std::function<void()> &speedHandling)
{
    // Applied in file order: with Speed lines of 3 and then 7, setSpeed(7) comes last, and
    // speedHandling runs after each of the two.
    for (const LtpSetting &s : content.settings) {
        switch (s.key) {
        case LtpSetting::Key::Start:
            pattern.setStartRow(s.value);
            break;
        case LtpSetting::Key::Stop:
            pattern.setStopRow(s.value);
            break;
        case LtpSetting::Key::Speed:
            pattern.setSpeed(s.value);
            if (speedHandling)
                speedHandling();
            break;
        }
    }
    pattern.replaceRows(std::move(content.rows));
}

void saveLtpFile(const QString &path, const RowStore &rows, const LtpSettings &settings)
{
    const QFileInfo target(path);
    // A read-only file is not to be replaced, even where its folder would allow it.
    if (target.exists() && !target.isWritable())
        throw Error(QStringLiteral("Cannot create file %1").arg(path));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Cannot create file %1").arg(path));
    // A short write returns false, which stops the writer at once.
    const bool written = writeLtpText(rows, settings, kWriteChunk, [&file](QByteArrayView piece) {
        return file.write(piece.data(), piece.size()) == piece.size();
    });
    // Throwing before a successful commit discards the temporary file, so the target keeps its old
    // content.
    if (!written || !file.commit())
        throw Error(QStringLiteral("Stream write error"));
}

} // namespace rivelta
