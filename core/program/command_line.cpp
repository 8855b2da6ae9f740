// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace rivelta {

namespace {

// Turns the argument list into a CommandLine that tells the caller what to do, without printing or
// ending the program itself. parseCommandLine settles the outcome in a fixed order: a parse error,
// help, version, too many files, then a normal run. The outcomes other than a run carry their
// finished text in result.text, and all of them name the program by the same short name.
CommandLine failure(const QString &error, const QString &program)
{
    CommandLine result;
    result.action = CommandLine::Action::Fail;
    result.text = QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(program, error);
    return result;
}

// The parser names the program from the running application; ours is named
// from the arguments, so the help reads the same with or without one.
QString helpText(const QCommandLineParser &parser, const QString &program)
{
    QString text = parser.helpText();
    const qsizetype usage = text.indexOf(QLatin1String("Usage: "));
    // A translated help text may lack this English heading; it is then returned unchanged.
    if (usage >= 0) {
        // 7 is the length of "Usage: ". The name ends at the next space, which the parser's
        // "[options]" follows.
        const qsizetype start = usage + 7;
        const qsizetype end = text.indexOf(u' ', start);
        text.replace(start, end - start, program);
    }
    return text;
}

} // namespace

QStringList commandLineArguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

CommandLine parseCommandLine(const QStringList &arguments, const QString &version)
{
    // Only the last path component is shown, so /usr/bin/rivelta reads rivelta. first() needs a
    // non-empty list, hence the fallback.
    const QString program = arguments.isEmpty() ? QStringLiteral("rivelta") : QFileInfo(arguments.first()).fileName();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draw light patterns and play them on your lighting rig."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption showVersion = parser.addVersionOption();
    const QCommandLineOption noPlugin(QStringLiteral("no-plugin"),
                                      QStringLiteral("Start without reloading the last output plugin"));
    parser.addOption(noPlugin);
    const QCommandLineOption rig(QStringLiteral("rig"), QStringLiteral("Show the rig file RIG in the rig preview"),
                                 QStringLiteral("RIG"));
    parser.addOption(rig);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A Lite Pattern file to open."),
                                 QStringLiteral("[FILE]"));

    // parse() only reports an error, where process() would print it and exit.
    if (!parser.parse(arguments))
        return failure(parser.errorText(), program);
    CommandLine result;
    // addHelpOption() also registers --help-all, which isSet(help) does not cover; both print the
    // same text.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        result.action = CommandLine::Action::ShowHelp;
        result.text = helpText(parser, program);
        return result;
    }
    if (parser.isSet(showVersion)) {
        result.action = CommandLine::Action::ShowVersion;
        result.text = QStringLiteral("%1 %2\n").arg(program, version);
        return result;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return failure(QStringLiteral("one pattern file at most, not %1").arg(files.size()), program);
    // value(0) gives an empty string when no file was named, which means none to open.
    result.file = files.value(0);
    result.noPlugin = parser.isSet(noPlugin);
    result.rigFile = parser.value(rig);
    return result;
}

} // namespace rivelta
