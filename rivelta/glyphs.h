// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures of the toolbar buttons and the program icon, drawn at run time.
#include <QIcon>

namespace rivelta::glyphs {

QIcon playIcon();    // a green right-pointing triangle
QIcon stopIcon();    // a red square
QIcon openIcon();    // a page with lines of text on a yellow burst, greyed when disabled
QIcon programIcon(); // four diagonal runs of five outlined squares

} // namespace rivelta::glyphs
