// The engine's part that counts a page of a section that could not be read and reports it.
#include "scan/ScanEngine.h"

void TScanEngine::PageUnreadable(const TUnreadablePage& Page) {
  ++FRun.UnreadablePages;
  FEvents.PageUnreadable(Page);
}
