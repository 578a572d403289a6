#pragma once

#include <QStringView>
#include <array>
#include <cstdint>

// The window's two sets of choices for a scan. Their order is the order of the window's items,
// so an item's index in the window is its value here.

// The check items, one per part of a mini-homepage; the sections run in this order too.
enum TCheckItem : int { ciHomeScreen, ciIntro, ciDiary, ciPhotoAlbum, ciBoard };

struct TCheckItemInfo {
  TCheckItem Item;
  QStringView Caption;
  QStringView Hint;  // the item's tooltip: what it looks at
};

inline constexpr std::array<TCheckItemInfo, 5> CheckItems = {{
    {ciHomeScreen, u"초기화면", u"첫 화면의 미리보기에 숨은 플래시가 있는지 봅니다."},
    {ciIntro, u"소개", u"소개 글을 살펴봅니다."},
    {ciDiary, u"다이어리", u"다이어리의 글을 살펴봅니다."},
    {ciPhotoAlbum, u"사진첩", u"사진첩의 글을 살펴봅니다."},
    {ciBoard, u"게시판", u"게시판과 방명록의 글을 살펴봅니다."},
}};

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
