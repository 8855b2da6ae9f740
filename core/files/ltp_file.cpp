// SPDX-License-Identifier: GPL-3.0-or-later
#include "ltp_file.h"

#include "error.h"
#include "file_save.h"
#include "outside_text.h"
#include "pattern.h"
#include "regular_file.h"
#include "save_journal.h"

#include <QFile>

namespace rivelta {
namespace {

constexpr qsizetype kWriteChunk = 1 << 20;
constexpr qsizetype kReadChunk = 1 << 20;

// Reads in pieces, so that only the parsed rows are held whole. Only a
// regular file is opened: a named pipe would block, a device may never end.
LtpContent parseFile(const QString &path, FileStamp *stamp)
{
    QFile file;
    if (!openRegularFileForReading(file, path))
        throw Error(QStringLiteral("Cannot open file %1").arg(shownInBox(path)));
    // Taken before the read: a write while it reads shows as a change.
    if (stamp)
#ifdef _WIN32
        *stamp = stampOfPath(path);
#else
        *stamp = stampOfOpenFile(file.handle());
#endif
    QCryptographicHash hash(kStampHash);
    LtpParser parser(shownInBox(path));
    QByteArray buf(kReadChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(buf.data(), buf.size());
        if (got < 0)
            throw Error(QStringLiteral("Cannot open file %1").arg(shownInBox(path)));
        if (got == 0)
            break;
        if (stamp)
            hash.addData(QByteArrayView(buf.constData(), got));
        parser.feed(QByteArrayView(buf.constData(), got));
    }
    if (stamp)
        stamp->hash = hash.result();
    return parser.finish();
}

} // namespace

LtpContent readLtpFile(const QString &path, LtpFileInfo *info)
{
    const bool rolledBack = rollBackCutSave(path);
    if (info)
        info->rolledBack = rolledBack;
    try {
        LtpContent content = parseFile(path, info ? &info->stamp : nullptr);
        if (content.rows.isEmpty())
            throw Error(QStringLiteral("The file %1 holds no pattern line and was not loaded").arg(shownInBox(path)));
        // The rest of the program needs the mask row and at least one step row.
        if (content.rows.size() == 1)
            content.rows.appendZeros();
        return content;
    } catch (const std::bad_alloc &) {
        // Nothing was applied yet: the pattern stays as it was.
        throw Error(QStringLiteral("There is not enough memory to load the file %1").arg(shownInBox(path)));
    }
}

void applyLtpContent(Pattern &pattern, LtpContent content, const std::function<void()> &speedHandling)
{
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

void saveLtpFile(const QString &path, const RowStore &rows, const LtpSettings &settings, FileStamp *saved)
{
    const SaveResult result = saveFile(
        path, [&](const ByteSink &sink) { return writeLtpText(rows, settings, kWriteChunk, sink); }, saved);
    throwUnlessSaved(result, path);
}

} // namespace rivelta
