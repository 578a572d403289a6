#pragma once

#include <QStringView>
#include <array>
#include <cstdint>

#include "scan/Sections.h"

// The window's two sets of choices for a scan: the check items, which are the rows of the
// section table, and the scan kinds. Their order is the order of the window's items, so an
// item's index in the window is its value here.

// The scan kinds, by how many items each section examines.
enum TScanKindIndex : int { skSimple, skStandard, skDetailed };

struct TScanKind {
  TScanKindIndex Index;
  QStringView Name;   // the item's caption and the name in the start line
  int32_t ItemLimit;  // a section stops after ItemLimit + 1 items
};

inline constexpr std::array<TScanKind, 3> ScanKinds = {{
    {skSimple, u"간단", 8},
    {skStandard, u"표준", 20},
    {skDetailed, u"상세", 50},
}};

// The kind chosen by the window's item index; any index outside the table (none chosen among
// them) is the detailed kind.
constexpr const TScanKind& ScanKindOf(int ItemIndex) {
  return ItemIndex >= 0 && ItemIndex < static_cast<int>(ScanKinds.size()) ? ScanKinds[ItemIndex]
                                                                          : ScanKinds[skDetailed];
}
