// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_window.h"
#include "main_window_test_seam.h"

#include "plugin_host.h"
#include "pattern.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWindow>

namespace bench {

void prepareEnvironment(QTemporaryDir &configDir)
{
    // A platform the user has already chosen is kept; unset and empty both fall back to offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", configDir.path().toLocal8Bit());
    qputenv("RIVELTA_RECORDER_CHANNELS", "255");
}

namespace {

// Ten rows: the mask all enabled, step rows alternating between two halves.
rivelta::RowStore benchRows()
{
    rivelta::RowStore rows;
    rows.append(QByteArray(rivelta::kChannels, '1'));
    for (int r = 1; r < 10; ++r) {
        // Odd rows light indexes 1, 3, 5 and so on, even rows 0, 2, 4, so every channel changes
        // from one step row to the next.
        QByteArray row(rivelta::kChannels, '0');
        for (int c = r % 2; c < rivelta::kChannels; c += 2)
            row[c] = '1';
        rows.append(row);
    }
    return rows;
}

// Pumps events for up to about 5 s, since exposure arrives as an event. The final check decides,
// not the timer.
bool waitExposed(QWidget &w)
{
    QElapsedTimer t;
    t.start();
    while (!(w.windowHandle() && w.windowHandle()->isExposed()) && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return w.windowHandle() && w.windowHandle()->isExposed();
}

} // namespace

BenchWindow::BenchWindow() : form(std::make_unique<rivelta::MainWindow>())
{
    form->show();
    if (!waitExposed(*form) || !seam(*form).pluginHost().load(QStringLiteral(BENCH_RECORDER)))
        return;
    seam(*form).pattern().replaceRows(benchRows());
    seam(*form).pattern().setStartRow(1);
    // Stopping at the even row 8 keeps the halves alternating when play returns to row 1; row 9
    // has the same lamps as row 1.
    seam(*form).pattern().setStopRow(8);
    // Stays false after the early return above, and the benchmarks then skip themselves.
    ready = seam(*form).pluginHost().channelCount(1) == 255;
}

BenchWindow::~BenchWindow()
{
    form.reset(); // shutDown stops the timer and frees the plugin
}

} // namespace bench
