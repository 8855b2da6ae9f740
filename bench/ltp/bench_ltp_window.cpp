// SPDX-License-Identifier: GPL-3.0-or-later
// The window with a very large pattern file: how long loadPatternFile takes
// for 1,000,000 and 10,000,000 rows beside a raw read of the same bytes, how
// long the grid's first paint takes, and the time per scroll step (the grid
// moved and repainted) across the whole 10,000,000 rows. A timing harness,
// not a test: figures are printed, nothing is asserted.
#include "ltp_file.h"
#include "random_rows.h"
#include "draw_grid.h"
#include "prompter.h"
#include "main_window_test_seam.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace rivelta;

namespace {

class SilentPrompter : public Prompter
{
public:
    Answer confirm(const QString &) override { return Answer::No; }
    int ask(const QString &, const QStringList &, int) override { return -1; }
    void message(const QString &, const QString &text, Icon) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    bool chooseFile(FileDialogState &) override { return false; }
};

QString writeFile(const QTemporaryDir &dir, int n)
{
    const RowStore rows = randomRows(n, 7);
    const QString path = dir.filePath(QString("rows%1.LTP").arg(n));
    saveLtpFile(path, rows, {1, n - 2, 700});
    return path;
}

double rawReadMs(const QString &path)
{
    QElapsedTimer t;
    t.start();
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    return t.nsecsElapsed() / 1e6 + 0 * bytes.size();
}

double loadMs(MainWindow &form, const QString &path)
{
    QElapsedTimer t;
    t.start();
    seam(form).loadPatternFile(path);
    return t.nsecsElapsed() / 1e6;
}

double paintMs(DrawGrid *grid)
{
    QElapsedTimer t;
    t.start();
    grid->viewport()->grab();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    QTemporaryDir dir(qEnvironmentVariable("BENCH_LTP_DIR", QDir::tempPath()) + "/bench_ltp_window-XXXXXX");
    SilentPrompter prompter;
    MainWindow form(&prompter);
    form.show();

    for (int n : {1000000, 10000000}) {
        const QString path = writeFile(dir, n);
        // The best of three, the two side by side: the machine is shared.
        double raw = 1e300, load = 1e300;
        for (int i = 0; i < 3; ++i) {
            raw = std::min(raw, rawReadMs(path));
            load = std::min(load, loadMs(form, path));
        }
        std::printf("%8d rows: raw read %7.1f ms, loadPatternFile %7.1f ms (%.2fx), grid rows %d\n", n, raw, load,
                    load / raw, seam(form).grid()->rowCount());
    }

    DrawGrid *grid = seam(form).grid();
    std::printf("first paint of the grid: %.2f ms\n", paintMs(grid));
    const int steps = 200;
    double total = 0, worst = 0;
    for (int i = 0; i < steps; ++i) {
        grid->setTopRow(int(qint64(grid->rowCount()) * i / steps));
        const double ms = paintMs(grid);
        total += ms;
        worst = std::max(worst, ms);
    }
    std::printf("scroll step across 10,000,000 rows: %.2f ms mean, %.2f ms worst (%d steps)\n", total / steps, worst,
                steps);
    return 0;
}
