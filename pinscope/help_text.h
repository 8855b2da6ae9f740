#pragma once

#include <QString>

// The text of the help box: its lines joined by a single carriage return.
QString helpText();
