#include "CrawlItem.h"
#include "ExParser.h"
#include "ExString.h"
#include "FetchPage.h"
#include "ListPages.h"
#include "ScanState.h"
#include "SeenList.h"
#include "Unit1.h"

namespace {

const QString HeadingMarker = QStringLiteral("class=\"gray_b\" width=\"352\">");
const QString StampMarker = QStringLiteral("<font class=\"num\" color=\"#333333\">");
const QString TextEnd = QStringLiteral("<");
const QString ContentMarker = QStringLiteral("name=\"brd_content_");
const QString ContentEnd = QStringLiteral("</span>");
const QString Prefix = QStringLiteral("사진첩 - ");

struct TPhotoItem {
  QString Heading;
  QString Stamp;
  QString Content;
};

// One item from where the cursor stands; false when the page has no further item. A missing
// stamp or content leaves it empty.
bool ReadPhotoItem(TExParser& Page, TPhotoItem& Item) {
  if (!Page.ExtractBetween(Item.Heading, HeadingMarker, TextEnd)) return false;
  Page.ExtractBetween(Item.Stamp, StampMarker, TextEnd);
  Page.ExtractBetween(Item.Content, ContentMarker, ContentEnd);
  Item.Heading = TrimControls(Item.Heading);
  Item.Stamp = TrimControls(Item.Stamp);
  return true;
}

}  // namespace

// Two passes: the first board that the album's main page links to, then the album's numbered
// list pages, where the items the first pass classified are met again and passed over.
void TMainForm::ScanPhotoAlbum(const QString& TID, int32_t ItemLimit) {
  const TClientForCall Client(*this);
  TSeenList Seen;
  TExParser List;
  List.Step = 1;
  int32_t PageNumber = 1;
  int32_t ItemCount = 0;
  const QString BoardListPath = QStringLiteral("/pims/board/image/imgbrd_list.asp");
  auto ListUrl = [&](int32_t Page) {
    return MiniHomeUrl(BoardListPath + QStringLiteral("?urlstr=phot&list_type=0&board_no=0&tid=") +
                       TID + QStringLiteral("&cpage=") + QString::number(Page));
  };
  auto BoardUrl = [&](const QString& Board) {
    return MiniHomeUrl(BoardListPath + QStringLiteral("?urlstr=phot&tid=") + TID +
                       QStringLiteral("&board_no=") + Board);
  };

  AppendLog(Memo_Progress, QStringLiteral("사진첩 검사중..."), true);

  // Main-page pass. Whatever fails here fails silently: the list pass then finds the items
  // this pass would have seen.
  QString BoardNumber;
  if (FetchPage(List.Source, *FHttp,
                MiniHomeUrl(QStringLiteral("/pims/main/pims_photo.asp?urlstr=phot&tid=") + TID)) &&
      List.ExtractBetween(BoardNumber, TID + QStringLiteral("&board_no="), QStringLiteral("&")) &&
      FetchPage(List.Source, *FHttp, BoardUrl(BoardNumber))) {
    // The cursor still stands where the main page was read; the board's page starts afresh.
    List.Position = 0;
    TPhotoItem Item;
    while (ReadPhotoItem(List, Item)) {
      Seen.Add(Item.Stamp);
      InspectContent(UpperCaseAscii(Item.Content),
                     ItemDescription(Prefix, Item.Heading, Item.Stamp));
      ++ItemCount;
      if (ItemCount > ItemLimit || StopFlag > 0) return;
    }
  }

  // List pass.
  if (!FetchPage(List.Source, *FHttp, ListUrl(PageNumber))) {
    AppendLog(Memo_Progress, MsgError, true);
    return;
  }
  for (;;) {
    // The cursor still stands where the previous page ended. 0 reads the new page from its
    // first character, and its first cut then steps over one character less than from 1.
    List.Position = 0;
    TPhotoItem Item;
    while (ReadPhotoItem(List, Item)) {
      if (!Seen.Contains(Item.Stamp)) {
        InspectContent(UpperCaseAscii(Item.Content),
                       ItemDescription(Prefix, Item.Heading, Item.Stamp));
        ++ItemCount;
      }
      // Tested after a passed-over item too, so a Stop takes effect at the next item met.
      if (ItemCount > ItemLimit || StopFlag > 0) return;
    }

    if (!TurnListPage(List, *FHttp, PageNumber, ListUrl, ContentMarker)) return;
  }
}
