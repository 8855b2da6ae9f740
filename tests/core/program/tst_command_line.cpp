// SPDX-License-Identifier: GPL-3.0-or-later
// rivelta's command line, as a table of argument lists.
#include "command_line.h"

#include <QtTest>

using rivelta::CommandLine;
using Action = CommandLine::Action;

// Runs argument lists through parseCommandLine and compares the result with the expected action,
// file, plugin switch, rig file and text. Qt Test calls each slot ending in _data first, then the
// slot it is named after once for each row, which QFETCH reads by column name. Both tables carry
// the action as a column, so the enum is declared as a metatype here, at global scope and ahead of
// its first use.
Q_DECLARE_METATYPE(CommandLine::Action)

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void rig_data();
    void rig();
};

void TestCommandLine::parse_data()
{
    // Rows stream their values in the order of these columns, and each value's type has to match
    // its column; a plain literal is stored as a QString.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("noPlugin");
    QTest::addColumn<QStringList>("textHolds");

    // With this empty list the loop in parse() has nothing to look for, so such a row's text is
    // checked only for being empty or not.
    const QStringList none;
    QTest::newRow("nothing") << QStringList{"rivelta"} << Action::Run << "" << false << none;
    QTest::newRow("a file") << QStringList{"rivelta", "a.LTP"} << Action::Run << "a.LTP" << false << none;
    // The path is one list element, so its blank must not split it into two files.
    QTest::newRow("a file with blanks") << QStringList{"rivelta", "/tmp/my lights/Ünë.ltp"} << Action::Run
                                        << "/tmp/my lights/Ünë.ltp" << false << none;
    QTest::newRow("no plugin, then a file")
        << QStringList{"rivelta", "--no-plugin", "a.LTP"} << Action::Run << "a.LTP" << true << none;
    QTest::newRow("a file, then no plugin")
        << QStringList{"rivelta", "a.LTP", "--no-plugin"} << Action::Run << "a.LTP" << true << none;
    // The bare -- ends the options: what follows is a file even though it starts with dashes.
    QTest::newRow("a file named like an option")
        << QStringList{"rivelta", "--", "--help.LTP"} << Action::Run << "--help.LTP" << false << none;
    // The program is given with its directory, yet the usage line is expected to hold the bare
    // name.
    QTest::newRow("help") << QStringList{"/usr/bin/rivelta", "--help"} << Action::ShowHelp << "" << false
                          << QStringList{"Usage: rivelta [options] [FILE]",
                                         "--version",
                                         "--no-plugin",
                                         "Start without reloading the last output plugin",
                                         "--rig <RIG>",
                                         "Show the rig file RIG in the rig preview",
                                         "A Lite Pattern file to open."};
    // A file given beside -h is not reported: the file column stays empty.
    QTest::newRow("short help") << QStringList{"rivelta", "-h", "a.LTP"} << Action::ShowHelp << "" << false
                                << QStringList{"Usage: rivelta"};
    QTest::newRow("help with Qt's options")
        << QStringList{"rivelta", "--help-all"} << Action::ShowHelp << "" << false << QStringList{"Usage: rivelta"};
    // The number comes from the version string that parse() passes in; the two change together.
    QTest::newRow("version") << QStringList{"/usr/bin/rivelta", "--version"} << Action::ShowVersion << "" << false
                             << QStringList{"rivelta 0.99.1\n"};
    QTest::newRow("unknown option") << QStringList{"rivelta", "--bogus"} << Action::Fail << "" << false
                                    << QStringList{"rivelta: Unknown option 'bogus'.", "Try 'rivelta --help'"};
    // An error outranks help, even when --help comes first.
    QTest::newRow("unknown option beside help")
        << QStringList{"rivelta", "--help", "-x"} << Action::Fail << "" << false << QStringList{"Unknown option 'x'."};
    QTest::newRow("a value where none goes") << QStringList{"rivelta", "--no-plugin=yes"} << Action::Fail << "" << false
                                             << QStringList{"Unexpected value after '--no-plugin'."};
    // The count leaves out the program name, and neither file is kept.
    QTest::newRow("two files") << QStringList{"rivelta", "a.LTP", "b.LTP"} << Action::Fail << "" << false
                               << QStringList{"rivelta: one pattern file at most, not 2"};
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(QString, file);
    QFETCH(bool, noPlugin);
    QFETCH(QStringList, textHolds);

    const CommandLine line = rivelta::parseCommandLine(arguments, QStringLiteral("0.99.1"));
    QCOMPARE(line.action, action);
    QCOMPARE(line.file, file);
    QCOMPARE(line.noPlugin, noPlugin);
    // Looks for fragments, not the whole text, so wording around them can change; a failure prints
    // the full text.
    for (const QString &part : textHolds)
        QVERIFY2(line.text.contains(part), qPrintable(line.text));
    // Text goes with help, version and failure; a run has none.
    QCOMPARE(line.text.isEmpty(), action == Action::Run);
}

void TestCommandLine::rig_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("rig");
    QTest::addColumn<QString>("file");

    QTest::newRow("none") << QStringList{"rivelta", "a.LTP"} << Action::Run << ""
                          << "a.LTP";
    // The rig option takes house.rvrig as its value, which leaves a.LTP as the one pattern file
    // and stays within the limit of one.
    QTest::newRow("a rig and a pattern") << QStringList{"rivelta", "--rig", "house.rvrig", "a.LTP"} << Action::Run
                                         << "house.rvrig"
                                         << "a.LTP";
    QTest::newRow("a rig written with =")
        << QStringList{"rivelta", "--rig=/tmp/my house.rvrig"} << Action::Run << "/tmp/my house.rvrig"
        << "";
    // Nothing follows the option, so parsing fails and both names stay empty.
    QTest::newRow("a rig without its file") << QStringList{"rivelta", "--rig"} << Action::Fail << ""
                                            << "";
}

void TestCommandLine::rig()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(QString, rig);
    QFETCH(QString, file);

    const CommandLine line = rivelta::parseCommandLine(arguments, QStringLiteral("0.99.1"));
    QCOMPARE(line.action, action);
    QCOMPARE(line.rigFile, rig);
    QCOMPARE(line.file, file);
    // Holds for every failing row of rig_data(); a row failing for another reason would need its
    // expected message as a column.
    if (action == Action::Fail)
        QVERIFY2(line.text.contains("Missing value after '--rig'."), qPrintable(line.text));
}

// Creates no application object, so the parser must work from the list it is handed.
QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
