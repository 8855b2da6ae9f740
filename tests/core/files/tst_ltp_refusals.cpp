// SPDX-License-Identifier: GPL-3.0-or-later
// Pattern files that are refused before they change anything or cost more
// memory than a playable pattern needs: special files, text with a zero byte,
// more rows than can be played, and a load that runs out of memory.
#include "error_of.h"
#include "ltp_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace rivelta;

namespace {

// rows lines of "0" and LF, handed over in pieces of 1 MiB.
void feedZeroRows(LtpParser &parser, qint64 rows)
{
    const QByteArray piece = QByteArray("0\n").repeated(512 * 1024);
    for (; rows >= 512 * 1024; rows -= 512 * 1024)
        parser.feed(piece);
    parser.feed(QByteArrayView(piece).first(rows * 2));
}

bool underAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

// Caps this process's address space while it lives.
class AddressSpaceLimit
{
public:
    explicit AddressSpaceLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_AS, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_ok = setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &m_old); }
    bool ok() const { return m_ok; }

private:
    rlimit m_old{};
    bool m_ok = false;
};

qint64 addressSpaceInUse()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
}

} // namespace

class TestLtpRefusals : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void specialFilesAreNotOpened_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << "fifo";
        QTest::newRow("device") << "device";
        QTest::newRow("link to a named pipe") << "link";
    }
    void specialFilesAreNotOpened()
    {
        QFETCH(QString, kind);
        const QString fifo = m_dir.filePath(QStringLiteral("pipe.LTP"));
        if (!QFile::exists(fifo))
            QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QString path = kind == "device" ? QStringLiteral("/dev/zero") : fifo;
        if (kind == "link") {
            path = m_dir.filePath(QStringLiteral("link.LTP"));
            QFile::link(fifo, path);
        }
        // Reading would block for a writer (pipe) or never end (/dev/zero).
        QCOMPARE(errorOf([&] { readLtpFile(path); }), QStringLiteral("Cannot open file %1").arg(path));
    }

    void linkToARegularFileLoads()
    {
        const QString file = m_dir.filePath(QStringLiteral("real.LTP"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("1\r\n0\r\n");
        f.close();
        const QString link = m_dir.filePath(QStringLiteral("to-real.LTP"));
        QVERIFY(QFile::link(file, link));
        QCOMPARE(readLtpFile(link).rows.size(), 2);
    }

    void zeroByteIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("after two rows") << QByteArray("1\r\n0\0\r\n1\r\n", 10);
        QTest::newRow("mid-line") << QByteArray("1\r\n01\0"
                                                "11\r\n1",
                                                11);
        QTest::newRow("first byte") << QByteArray("\0"
                                                  "1\r\n",
                                                  4);
        QTest::newRow("last byte") << QByteArray("1\r\n0\r\n*Speed=5\r\n\0", 18);
        // UTF-16 without a byte-order mark: once read as its text before the first zero.
        const QString text = QStringLiteral("1111\r\n0000\r\n*Speed=5\r\n");
        QTest::newRow("UTF-16") << QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    }
    void zeroByteIsRefused()
    {
        QFETCH(QByteArray, bytes);
        const QString path = m_dir.filePath(QStringLiteral("nul.LTP"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        QCOMPARE(errorOf([&] { readLtpFile(path); }),
                 QStringLiteral("The file %1 holds a zero byte: it is not a Lite Pattern file "
                                "and was not loaded")
                     .arg(path));
        // The same wherever the bytes are cut into pieces.
        for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
            LtpParser parser;
            QVERIFY(errorOf([&] {
                        parser.feed(QByteArrayView(bytes).first(cut));
                        parser.feed(QByteArrayView(bytes).sliced(cut));
                        parser.finish();
                    }).contains("zero byte"));
        }
    }

    void mostRowsThatCanBePlayedAreRead()
    {
        LtpParser parser;
        feedZeroRows(parser, kMaxLtpRows);
        QCOMPARE(parser.finish().rows.size(), kMaxLtpRows);
    }

    void oneRowMoreIsRefusedAsSoonAsItIsMet()
    {
        // The file goes on for 64 GiB (a hole, no disk used): only a reader
        // that stops at the row past the limit returns at all.
        const QString path = m_dir.filePath(QStringLiteral("huge.LTP"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray piece = QByteArray("0\r\n").repeated(1024 * 1024);
        qint64 rows = 0;
        for (; rows < kMaxLtpRows + 1; rows += 1024 * 1024)
            QCOMPARE(f.write(piece), piece.size());
        if (!f.resize(f.size() + (qint64(64) << 30)))
            QSKIP("this file system cannot hold a sparse file of 64 GiB");
        f.close();
        QCOMPARE(errorOf([&] { readLtpFile(path); }),
                 QStringLiteral("The file %1 holds more than 10,000,001 pattern lines and was "
                                "not loaded")
                     .arg(path));
    }

    void runningOutOfMemoryIsAnOrdinaryFailure()
    {
        if (underAddressSanitizer())
            QSKIP("AddressSanitizer reserves more address space than any limit would allow");
        const QString path = m_dir.filePath(QStringLiteral("big.LTP"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 4 million rows take 128 MiB in memory, twice what the limit leaves.
        const QByteArray piece = QByteArray("0\r\n").repeated(1024 * 1024);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(f.write(piece), piece.size());
        f.close();
        const qint64 inUse = addressSpaceInUse();
        QVERIFY(inUse > 0);
        QString message;
        {
            const AddressSpaceLimit limit(rlim_t(inUse + (qint64(64) << 20)));
            if (!limit.ok())
                QSKIP("cannot limit the address space here");
            message = errorOf([&] { readLtpFile(path); });
        }
        QCOMPARE(message, QStringLiteral("There is not enough memory to load the file %1").arg(path));
    }
};

QTEST_GUILESS_MAIN(TestLtpRefusals)
#include "tst_ltp_refusals.moc"
