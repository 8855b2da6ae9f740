#pragma once

#include <QIcon>

// The help button's glyph: a question mark in a circle, with a greyed image for
// the disabled state.
QIcon helpGlyph();
