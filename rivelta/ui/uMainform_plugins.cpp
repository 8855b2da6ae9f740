// The Hardware Output menu: load, configure and unload an output plugin.
#include "uMainform.h"

void TMainForm::Load1Click() {}

void TMainForm::Configure1Click() {}

void TMainForm::Unload1Click() {}

void TMainForm::GetBRXPs1Click() {}

void TMainForm::reloadPlugin() {}
