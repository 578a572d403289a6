#include <QCoreApplication>

#include "CrawlItem.h"
#include "ExParser.h"
#include "ExString.h"
#include "FetchPage.h"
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

    // Between list pages, and only here, the window gets to handle a Stop click.
    QCoreApplication::processEvents();
    ++PageNumber;
    // The cursor still stands where the previous page ended. 0 reads the new page from its
    // first character, and its first cut then steps over one character less than from 1.
    List.Position = 0;
    // Not tested: a failed fetch leaves a status code, which holds no continuation marker.
    FetchPage(List.Source, *FHttp, ListUrl(PageNumber));
    if (!List.Source.contains(ContentMarker)) return;
    if (PageNumber > LastListPage) return;
  }
}
