#include "CrawlItem.h"
#include "ExParser.h"
#include "ExString.h"
#include "FetchPage.h"
#include "ListPages.h"
#include "ScanState.h"
#include "Unit1.h"

namespace {

// Heading and stamp are two spans of the same kind, one after the other.
const QString SpanMarker = QStringLiteral("<span class=\"num none02\">");
const QString SpanEnd = QStringLiteral("<");
const QString ContentMarker = QStringLiteral("id=main_content");
const QString ContentEnd = QStringLiteral("</td>");

}  // namespace

// The intro's list pages carry each item's content, so the items are read straight from them.
void TMainForm::ScanIntro(const QString& TID, int32_t ItemLimit) {
  const TClientForCall Client(*this);
  TExParser List;
  List.Step = 1;
  int32_t PageNumber = 1;
  int32_t ItemCount = 0;
  auto ListUrl = [&](int32_t Page) {
    return MiniHomeUrl(QStringLiteral("/pims/profile/i_profile_list.asp?tid=") + TID +
                       QStringLiteral("&cpage=") + QString::number(Page));
  };

  AppendLog(Memo_Progress, QStringLiteral("소개 검사중..."), true);
  if (!FetchPage(List.Source, *FHttp, ListUrl(PageNumber))) {
    AppendLog(Memo_Progress, MsgError, true);
    return;
  }

  for (;;) {
    QString Heading;
    while (List.ExtractBetween(Heading, SpanMarker, SpanEnd)) {
      // A missing stamp or content leaves it empty; the item is classified all the same.
      // Heading and stamp go into the description as cut, white space included.
      QString Stamp;
      QString Content;
      List.ExtractBetween(Stamp, SpanMarker, SpanEnd);
      List.ExtractBetween(Content, ContentMarker, ContentEnd);
      InspectContent(UpperCaseAscii(Content),
                     ItemDescription(QStringLiteral("소개 - "), Heading, Stamp));
      ++ItemCount;
      if (ItemCount > ItemLimit || StopFlag > 0) return;
    }

    if (!TurnListPage(List, *FHttp, PageNumber, ListUrl, ContentMarker)) return;
  }
}
