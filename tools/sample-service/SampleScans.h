#pragma once

#include "scan/ScanChoices.h"

// The scans of the sample site whose panes, as the window writes them with the fixed clock of
// the tests (28 January 2009 14:03:05, "-" between the date's parts, 754 ms per scan), are kept
// in tests/data/e2e/<Name>.txt: every program that shows a scan compares itself with them.
struct TSampleScan {
  const char* Name;
  const char* Target;
  bool ByDomain;
  TScanKindIndex Kind;
};

inline constexpr TSampleScan SampleScans[] = {
    {"NothingToFind", "31415926", false, skStandard},
    {"TrackerInDiary", "27182818", false, skStandard},
    {"HiddenOnBoard", "16180339", false, skStandard},
    {"AccessBlocked", "14142135", false, skStandard},
    {"ManyPostsSimple", "17320508", false, skSimple},
    {"ManyPostsStandard", "17320508", false, skStandard},
    {"ManyPostsDetailed", "17320508", false, skDetailed},
    {"ByDomain", "haneul", true, skStandard},
    {"UnknownTid", "99999999", false, skStandard},
    {"UnknownDomain", "nobody", true, skStandard},
    {"UnreadablePost", "22360679", false, skStandard},
    {"SameWriteTime", "69314718", false, skStandard},
};
