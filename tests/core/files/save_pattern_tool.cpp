// SPDX-License-Identifier: GPL-3.0-or-later
// Saves a new window's pattern to the path given, as the user running it:
// lets a test save as another (unprivileged) user. Prints the failure's
// message and exits with 1 when the save fails.
#include "error.h"
#include "ltp_file.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    rivelta::RowStore rows;
    rows.append(QByteArray(32, '1'));
    rows.appendZeros();
    try {
        rivelta::saveLtpFile(QString::fromLocal8Bit(argv[1]), rows, {1, 1, 700});
    } catch (const rivelta::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
