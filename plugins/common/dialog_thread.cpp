// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog_thread.h"

#include <QCoreApplication>
#include <QThread>

namespace brxplugin {

// Tests the application's class by name at run time; without an application object the answer is
// no.
bool canShowDialogs()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && app->inherits("QApplication") && QThread::currentThread() == app->thread();
}

} // namespace brxplugin
