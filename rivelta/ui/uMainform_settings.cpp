// The saved settings: window bounds, dialog folders and the last plugin.
#include "uMainform.h"

void TMainForm::readSettings() {}

void TMainForm::writeSettings() {}
