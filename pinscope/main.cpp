// SPDX-License-Identifier: GPL-3.0-or-later
#include "background_art.h"
#include "pinscope_window.h"
#include "port_access.h"
#include "port_system.h"
#include "prompter.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char *argv[])
{
    using namespace pinscope;
    QApplication app(argc, argv);
    // The application title names the program in the task bar; the window has
    // no title of its own. No display name: Qt would append it to the help
    // box's title.
    QApplication::setApplicationName(QStringLiteral("Pinscope"));
    QApplication::setApplicationVersion(QStringLiteral("0.99.0.0"));
    QApplication::setWindowIcon(BackgroundArt::applicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("org.rivelta.Pinscope"));

    // --help and --version print and end here; anything else unknown is refused.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Drive a PC parallel port by hand to check a rig's wiring."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app);

    MessageBoxPrompter prompter;
    const PortSystem system = PortSystem::real();
    PinscopeWindow window(
        std::make_unique<PortAccess>(backendOpeners(system), [system] { return portAbsence(system); }), prompter);
    QObject::connect(&window, &PinscopeWindow::terminateRequested, &app, &QApplication::quit);
    window.show();
    return app.exec();
}
