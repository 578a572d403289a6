// The four process-wide counters of the scan that is running: the window's, and every engine's
// that was given no state of its own.
#include "scan/ScanState.h"

int32_t StopFlag = 0;
int32_t TrackerCount = 0;
int32_t SuspectCount = 0;
int32_t ThreatLevel = 0;
