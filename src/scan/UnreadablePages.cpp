#include "scan/ScanEngine.h"

void TScanEngine::PageUnreadable(const TUnreadablePage& Page) {
  ++FRun.UnreadablePages;
  FEvents.PageUnreadable(Page);
}
