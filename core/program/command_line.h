// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// rivelta's command line: rivelta [--no-plugin] [--rig RIG] [FILE], --help,
// --version.
#include <QString>
#include <QStringList>

namespace rivelta {

struct CommandLine
{
    enum class Action { Run, ShowHelp, ShowVersion, Fail };

    Action action = Action::Run;
    QString file;          // the pattern to open at start, empty for none
    bool noPlugin = false; // do not load the last run's output plugin again
    QString rigFile;       // the rig to show in the rig preview, empty for the last one
    QString text;          // what to print: the help, the version or the error
};

// main()'s arguments as text, the program's own name first.
QStringList commandLineArguments(int argc, char *argv[]);

// Reads the arguments as the program got them, the program's own name first
// (Qt's own options already taken out by the application object).
CommandLine parseCommandLine(const QStringList &arguments, const QString &version);

} // namespace rivelta
