// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real main window, shown (on the offscreen platform unless another is
// asked for), with the memory-only recorder loaded at 255 channels and a
// pattern whose rows light about half of the strip.
#include "main_window.h"

#include <QTemporaryDir>
#include <memory>

class QApplication;

namespace bench {

// Call before the QApplication exists: offscreen platform by default, and a
// settings folder of its own so no user's settings are read or written.
void prepareEnvironment(QTemporaryDir &configDir);

struct BenchWindow
{
    BenchWindow();
    ~BenchWindow();
    bool ready = false;
    std::unique_ptr<rivelta::MainWindow> form;
};

} // namespace bench
