#include "CrawlItem.h"
#include "ExParser.h"
#include "ExString.h"
#include "FetchPage.h"
#include "ListPages.h"
#include "ScanState.h"
#include "Unit1.h"

namespace {

const QString ListTableMarker = QStringLiteral("<table class=\"board-list\">");
const QString LinkMarker = QStringLiteral("<a href=\"board_view.asp?");
const QString LinkEnd = QStringLiteral("\"");
const QString HeadingMarker = QStringLiteral("board-title\">");
const QString StampMarker = QStringLiteral("class=\"date-num\">");
const QString TextEnd = QStringLiteral("<");
const QString ContentMarker = QStringLiteral("id='main_content'");
const QString ContentEnd = QStringLiteral("</div>");

}  // namespace

// The guest board's list pages carry only links; each post is read from its own view page.
void TMainForm::ScanBoard(const QString& TID, int32_t ItemLimit) {
  const TClientForCall Client(*this);
  TExParser List;
  TExParser View;
  List.Step = 1;
  int32_t PageNumber = 1;
  int32_t ItemCount = 0;
  auto ListUrl = [&](int32_t Page) {
    return MiniHomeUrl(
        QStringLiteral("/pims/board/general/board_list.asp?board_no=0&urlstr=visi&tid=") + TID +
        QStringLiteral("&cpage=") + QString::number(Page));
  };

  AppendLog(Memo_Progress, QStringLiteral("게시판 검사중..."), true);
  if (!FetchPage(List.Source, *FHttp, ListUrl(PageNumber))) {
    AppendLog(Memo_Progress, MsgError, true);
    return;
  }

  for (;;) {
    // Where the table marker is missing, the links are sought from where the cursor stands.
    List.SkipPast(ListTableMarker);
    QString Query;
    while (List.ExtractBetween(Query, LinkMarker, LinkEnd)) {
      // The query goes out as the list page has it: its character references are the
      // service's own spelling of the link.
      if (!FetchPage(View.Source, *FHttp,
                     MiniHomeUrl(QStringLiteral("/pims/board/general/board_view.asp?") + Query))) {
        // A post that cannot be fetched is passed over silently and does not count; the next
        // one is read from the start of its page.
        View.Position = 0;
        continue;
      }
      QString Heading;
      QString Stamp;
      QString Content;
      View.ExtractBetween(Heading, HeadingMarker, TextEnd);
      View.ExtractBetween(Stamp, StampMarker, TextEnd);
      View.ExtractBetween(Content, ContentMarker, ContentEnd);
      InspectContent(UpperCaseAscii(Content),
                     ItemDescription(QStringLiteral("게시판 - "), TrimControls(Heading), Stamp));
      ++ItemCount;
      if (ItemCount > ItemLimit || StopFlag > 0) return;
      // The view cursor still stands where this post ended; the next post's page is read from
      // its first character, from 0 (only the first post's page starts at the creation value 1).
      View.Position = 0;
    }

    if (!TurnListPage(List, *FHttp, PageNumber, ListUrl, LinkMarker)) return;
  }
}
