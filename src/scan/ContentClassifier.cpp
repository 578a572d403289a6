#include "Unit1.h"

// Provisional: finds nothing yet.
void TMainForm::InspectContent(const QString&, const QString&) {}
