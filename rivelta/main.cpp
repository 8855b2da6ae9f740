// SPDX-License-Identifier: GPL-3.0-or-later
#include "application_setup.h"
#include "command_line.h"
#include "main_window.h"

#include <QApplication>
#include <cstdio>
#include <memory>

namespace {

const QString kVersion = QStringLiteral(RIVELTA_VERSION);

// Help and version go to standard output, an error to standard error.
int answer(const rivelta::CommandLine &line)
{
    const bool failed = line.action == rivelta::CommandLine::Action::Fail;
    std::fputs(line.text.toLocal8Bit().constData(), failed ? stderr : stdout);
    return failed ? 1 : 0;
}

// For the tests of an installed copy: where the program finds what ships
// with it, and what it opened, as seen once the window is up.
void reportStart(const rivelta::MainWindow &window)
{
    std::fputs(window.startReport().toLocal8Bit().constData(), stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    // --help and --version answer before any window system is needed.
    const rivelta::CommandLine early = rivelta::parseCommandLine(rivelta::commandLineArguments(argc, argv), kVersion);
    if (early.action == rivelta::CommandLine::Action::ShowHelp
        || early.action == rivelta::CommandLine::Action::ShowVersion)
        return answer(early);

    QApplication app(argc, argv);
    rivelta::setUpApplication();
    QApplication::setApplicationVersion(kVersion);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.rivelta.Rivelta"));

    // Qt's own options are gone from the application's arguments.
    const rivelta::CommandLine line = rivelta::parseCommandLine(QApplication::arguments(), kVersion);
    if (line.action != rivelta::CommandLine::Action::Run)
        return answer(line);

    auto window = std::make_unique<rivelta::MainWindow>(nullptr, nullptr,
                                                        rivelta::MainWindowOptions{.loadLastPlugin = !line.noPlugin});
    window->show();
    if (!line.file.isEmpty())
        window->openStartFile(line.file);
    if (!line.rigFile.isEmpty())
        window->openStartRig(line.rigFile);
    if (qEnvironmentVariableIsSet("RIVELTA_REPORT_START")) {
        reportStart(*window);
        return 0; // the window closes with its owner, as at the end of a run
    }
    const int rc = app.exec();
    window.reset(); // shutDown runs here, while every widget still exists
    return rc;
}
