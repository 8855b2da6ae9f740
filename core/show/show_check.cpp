// SPDX-License-Identifier: GPL-3.0-or-later
#include "show_check.h"

#include "error.h"
#include "json_fields.h"
#include "ltp_file.h"
#include "music_file.h"
#include "regular_file.h"

#include <QFileInfo>
#include <QHash>

namespace rivelta {

namespace {

// Goes through each playlist's lead-in, items and lead-out, in that order, and tries the files
// they name. checkShowFiles makes one checker for the whole show, so its pattern results are
// shared between playlists. Each item's files are resolved through the show, and what goes wrong
// is gathered in problems under a JSON path built on the way down. A file that fails adds a
// problem and the walk goes on.
class FileChecker
{
public:
    explicit FileChecker(const Show &show) : m_show(show) {}

    void checkItems(const QList<PlaylistItem> &items, const QString &path)
    {
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QString at = jsonPathOf(path, i);
            const QString patternAt = jsonPathOf(at, QStringLiteral("pattern"));
            note(patternAt, patternProblem(items[i].pattern));
            // The pattern's music file: read whole, and its song there
            // unless the item names its own.
            const QString musicFile = musicFilePathFor(m_show.resolvedPath(items[i].pattern));
            if (QFileInfo::exists(musicFile)) {
                try {
                    const PatternMusic music = readMusicFile(musicFile);
                    // The music file is read even when the item names its own song, so a broken
                    // one is still reported; only its song is passed over.
                    if (items[i].audio.isEmpty())
                        note(patternAt, songProblem(music.audioPath));
                } catch (const Error &e) {
                    note(patternAt, e.message());
                }
            }
            if (!items[i].audio.isEmpty())
                note(jsonPathOf(at, QStringLiteral("audio")), songProblem(items[i].audio));
        }
    }

    ShowProblems problems;

private:
    void note(const QString &path, const QString &message)
    {
        // An empty message stands for a file without a problem.
        if (!message.isEmpty())
            problems.append({path, message});
    }

    // Read once however often the show names it.
    QString patternProblem(const QString &written)
    {
        const QString path = m_show.resolvedPath(written);
        const auto known = m_patterns.constFind(path);
        if (known != m_patterns.constEnd())
            return *known;
        QString problem;
        try {
            readLtpFile(path);
        } catch (const Error &e) {
            problem = e.message();
        }
        // Success is stored too, as an empty string. A bad pattern used by three items is read
        // once but noted three times, under each item's path.
        m_patterns.insert(path, problem);
        return problem;
    }

    // Looks only at the file's kind and permissions; the audio itself is not opened or decoded.
    QString songProblem(const QString &written) const
    {
        const QString path = m_show.resolvedPath(written);
        if (!isRegularFile(path) || !QFileInfo(path).isReadable())
            return QStringLiteral("Cannot open file %1").arg(path);
        return QString();
    }

    // A reference, so the show must outlive the checker.
    const Show &m_show;
    QHash<QString, QString> m_patterns;
};

} // namespace

ShowProblems checkShowFiles(const Show &show)
{
    FileChecker checker(show);
    for (qsizetype p = 0; p < show.playlists.size(); ++p) {
        const QString path = jsonPathOf(QStringLiteral("playlists"), p);
        const Playlist &playlist = show.playlists[p];
        checker.checkItems(playlist.leadIn, jsonPathOf(path, QStringLiteral("leadIn")));
        checker.checkItems(playlist.items, jsonPathOf(path, QStringLiteral("items")));
        checker.checkItems(playlist.leadOut, jsonPathOf(path, QStringLiteral("leadOut")));
    }
    return checker.problems;
}

} // namespace rivelta
