// SPDX-License-Identifier: GPL-3.0-or-later
// Saves a pattern to the path given, as the user running it: lets a test save
// as another (unprivileged) user, and kill a save part way.
//   save_pattern_tool PATH                     a new window's pattern
//   save_pattern_tool PATH STEPS SHIFT         numbered rows (numbered_rows.h)
//   save_pattern_tool PATH STEPS SHIFT STAGE BYTES
//                                              and kills itself with SIGKILL
//                                              at that stage once BYTES are done
// Prints "saving" just before the save begins. Prints the failure's message
// and exits with 1 when the save fails.
#include "error.h"
#include "ltp_file.h"
#include "numbered_rows.h"
#include "save_probe.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

int g_stage = -1;
qint64 g_bytes = 0;

void killAt(rivelta::SaveStage stage, qint64 bytes)
{
    if (int(stage) == g_stage && bytes >= g_bytes)
        std::raise(SIGKILL);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 4 && argc != 6)
        return 2;
    rivelta::RowStore rows;
    if (argc == 2) {
        rows.append(QByteArray(32, '1'));
        rows.appendZeros();
    } else {
        rows = numberedRows(std::atoi(argv[2]), std::atoi(argv[3]));
    }
    if (argc == 6) {
        g_stage = std::atoi(argv[4]);
        g_bytes = std::atoll(argv[5]);
        rivelta::setSaveProbe(killAt);
    }
    std::fputs("saving\n", stdout);
    std::fflush(stdout);
    try {
        rivelta::saveLtpFile(QString::fromLocal8Bit(argv[1]), rows, {1, 1, 700});
    } catch (const rivelta::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
