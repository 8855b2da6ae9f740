// The File menu: New, Open, Save, Save As, and the save question on close.
#include "uMainform.h"

void TMainForm::File1Click() {}

void TMainForm::New1Click() {}

void TMainForm::Open1Click() {}

void TMainForm::SpeedButton3Click() {}

void TMainForm::N1Click() {}

void TMainForm::SaveAs1Click() {}

bool TMainForm::confirmClose()
{
    return true;
}
