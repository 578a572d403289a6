// The photo album section's crawler: its list pages and each photo's page.
#include "scan/CrawlItem.h"
#include "scan/SectionCrawl.h"
#include "scan/SeenList.h"
#include "text/ExParser.h"
#include "text/ExString.h"

namespace {

const QString HeadingMarker = QStringLiteral("class=\"gray_b\" width=\"352\">");
const QString StampMarker = QStringLiteral("<font class=\"num\" color=\"#333333\">");
const QString TextEnd = QStringLiteral("<");
const QString ContentMarker = QStringLiteral("name=\"brd_content_");
const QString ContentEnd = QStringLiteral("</span>");

struct TPhotoItem {
  QString Heading;
  QString Stamp;
  QString Content;

  // Two photos posted on one day share a stamp, and two may share a heading as well; the same
  // heading, stamp and content are the same photo, met again.
  QString Key() const { return ItemKey(Heading, Stamp, Content); }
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
// list pages, where the items classified already (by the first pass, or on an earlier list
// page) are met again and passed over.
QCoro::Task<> CrawlPhotoAlbum(TSectionCrawl& Section, QString TID) {
  TSeenList Seen;
  TExParser List;
  List.Step = 1;
  const QString BoardListPath = QStringLiteral("/pims/board/image/imgbrd_list.asp");
  auto ListUrl = [&Section, TID, BoardListPath](int32_t Page) {
    return Section.MiniHomeUrl(BoardListPath +
                               QStringLiteral("?urlstr=phot&list_type=0&board_no=0&tid=") + TID +
                               QStringLiteral("&cpage=") + QString::number(Page));
  };
  auto BoardUrl = [&](const QString& Board) {
    return Section.MiniHomeUrl(BoardListPath + QStringLiteral("?urlstr=phot&tid=") + TID +
                               QStringLiteral("&board_no=") + Board);
  };

  const bool Board = co_await Section.FetchFirstFolder(
      List, Section.MiniHomeUrl(QStringLiteral("/pims/main/pims_photo.asp?urlstr=phot&tid=") + TID),
      TID + QStringLiteral("&board_no="), BoardUrl);
  if (Board) {
    TPhotoItem Item;
    while (ReadPhotoItem(List, Item)) {
      if (!Seen.Insert(Item.Key())) {
        if (Section.Over()) co_return;
        continue;
      }
      Section.Classify(List, Item.Content,
                       ItemDescription(Section.ItemPrefix(), Item.Heading, Item.Stamp));
      if (Section.CountItem()) co_return;
    }
  }

  // List pass.
  const bool FirstPage = co_await Section.FetchFirstListPage(List, ListUrl(1));
  if (!FirstPage) co_return;
  for (;;) {
    TPhotoItem Item;
    while (ReadPhotoItem(List, Item)) {
      if (Seen.Insert(Item.Key())) {
        Section.Classify(List, Item.Content,
                         ItemDescription(Section.ItemPrefix(), Item.Heading, Item.Stamp));
        if (Section.CountItem()) co_return;
      } else if (Section.Over()) {
        // Tested after a passed-over item too, so a Stop takes effect at the next item met.
        co_return;
      }
    }
    const bool NextPage = co_await Section.TurnListPage(List, ListUrl, ContentMarker);
    if (!NextPage) co_return;
  }
}
