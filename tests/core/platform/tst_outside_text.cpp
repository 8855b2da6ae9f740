// SPDX-License-Identifier: GPL-3.0-or-later
// Outside texts in messages are shortened to a readable length, keeping their
// start and the end of a path.
#include "error_of.h"
#include "ltp_file.h"
#include "ltp_value.h"
#include "outside_text.h"

#include <QTest>

using namespace rivelta;

// Checks that long texts from outside are cut in the middle for display, and that error messages
// use the cut form. shownInBox is tested directly at its limit, on a very long text and on
// characters of two units; then real errors from a bad value and from overlong paths are checked
// for length, start and end.
class TestOutsideText : public QObject
{
    Q_OBJECT
private slots:
    void shortTextStaysWhole()
    {
        // A text of exactly the limit is still shown whole.
        const QString text(kMaxShownOutsideChars, u'x');
        QCOMPARE(shownInBox(text), text);
    }

    void longTextKeepsStartAndEnd()
    {
        const QString text = "start" + QString(100000, u'-') + "end.LTP";
        const QString shown = shownInBox(text);
        // The ellipsis counts towards the limit, so the result is no longer than the longest uncut
        // text.
        QCOMPARE(shown.size(), kMaxShownOutsideChars);
        QVERIFY(shown.startsWith("start---"));
        QVERIFY(shown.endsWith("---end.LTP"));
        QVERIFY(shown.contains(QChar(0x2026)));
    }

    void noCharacterIsCutInHalf()
    {
        // Characters outside the basic plane take two UTF-16 units each.
        QString text;
        for (int i = 0; i < 1000; ++i)
            text += QString::fromUcs4(U"\U0001F4A1");
        // One extra unit at each end moves every pair by one place, so a cut that falls between
        // two pairs in one round would fall inside a pair in the other.
        for (int shift = 0; shift < 2; ++shift) {
            const QString shown = shownInBox(QString(shift, u'a') + text + QString(shift, u'b'));
            // The result may be shorter than the limit, since half a pair has to be dropped.
            QVERIFY(shown.size() <= kMaxShownOutsideChars);
            // toUcs4 puts U+FFFD in place of a lone surrogate, so finding one means a pair was
            // split.
            QVERIFY(!shown.toUcs4().contains(0xFFFD));
            for (qsizetype i = 0; i < shown.size(); ++i) {
                if (shown.at(i).isHighSurrogate())
                    QVERIFY(i + 1 < shown.size() && shown.at(i + 1).isLowSurrogate());
                if (shown.at(i).isLowSurrogate())
                    QVERIFY(i > 0 && shown.at(i - 1).isHighSurrogate());
            }
        }
    }

    // Messages that once carried a whole megabyte into the error box.
    void messagesShowAShortenedText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        const QByteArray value = "12" + QByteArray(1 << 20, 'x');
        QTest::newRow("bad value") << errorOf([&] { ltpIntegerValue(value); }) << "'12xxx"
                                   << "xxx' is not a valid integer value";
        // A directory name of 5000 characters is longer than common file systems allow, so both
        // opening and creating fail.
        const QString path = "/tmp/" + QString(5000, u'd') + "/song.LTP";
        QTest::newRow("path of a file to open") << errorOf([&] { readLtpFile(path); }) << "Cannot open file /tmp/ddd"
                                                << "ddd/song.LTP";
        QTest::newRow("path of a file to save") << errorOf([&] {
            saveLtpFile(path, RowStore(), {1, 1, 700});
        }) << "Cannot create file /tmp/ddd"
                                                << "ddd/song.LTP";
    }
    void messagesShowAShortenedText()
    {
        QFETCH(QString, message);
        QFETCH(QString, start);
        QFETCH(QString, end);
        // Twice the limit leaves room for the fixed words around one shortened text. Only 80
        // characters are printed on failure, as the message could be a megabyte long.
        QVERIFY2(message.size() < 2 * kMaxShownOutsideChars, qPrintable(message.left(80)));
        QVERIFY(message.startsWith(start));
        QVERIFY(message.endsWith(end));
    }
};

QTEST_GUILESS_MAIN(TestOutsideText)
#include "tst_outside_text.moc"
