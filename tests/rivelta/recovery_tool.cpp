// SPDX-License-Identifier: GPL-3.0-or-later
// A window that opens the pattern named, edits it, prints the edited
// pattern's text (in hex, one line) and runs until it is killed: lets a test
// kill a window with unsaved edits, as a crash would.
#include "fake_prompter.h"
#include "ltp_writer.h"
#include "main_window_test_seam.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    rivelta::FakePrompter prompter;
    rivelta::MainWindow window(&prompter);
    window.show();
    window.openStartFile(QString::fromLocal8Bit(argv[1]));
    seam(window).pattern().selectCell(1, 4);
    seam(window).pattern().selectCell(2, 9);
    const rivelta::Pattern &p = seam(window).pattern();
    const QByteArray text = rivelta::ltpText(p.rows(), {p.startRow(), p.stopRow(), p.speed()});
    std::printf("%s\n", text.toHex().constData());
    std::fflush(stdout);
    return app.exec();
}
