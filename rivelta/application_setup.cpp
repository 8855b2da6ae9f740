// SPDX-License-Identifier: GPL-3.0-or-later
#include "application_setup.h"

#include "glyphs.h"

#include <QApplication>

namespace rivelta {

// Sets the process-wide name and the icon shown by windows without one of their own.
void setUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("Rivelta"));
    QApplication::setWindowIcon(glyphs::programIcon());
}

} // namespace rivelta
