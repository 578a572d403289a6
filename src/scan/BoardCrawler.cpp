// The guest board section's crawler: its list pages and each post's page.
#include "scan/CrawlItem.h"
#include "scan/SectionCrawl.h"
#include "text/ExParser.h"
#include "text/ExString.h"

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
QCoro::Task<> CrawlBoard(TSectionCrawl& Section, QString TID) {
  TExParser List;
  TExParser View;
  List.Step = 1;
  auto ListUrl = [&Section, TID](int32_t Page) {
    return Section.MiniHomeUrl(
        QStringLiteral("/pims/board/general/board_list.asp?board_no=0&urlstr=visi&tid=") + TID +
        QStringLiteral("&cpage=") + QString::number(Page));
  };

  const bool FirstPage = co_await Section.FetchFirstListPage(List, ListUrl(1));
  if (!FirstPage) co_return;
  for (;;) {
    // Where the table marker is missing, the links are sought from where the cursor stands.
    List.SkipPast(ListTableMarker);
    // Every link begins with the marker, so the markers ahead bound the posts of this page.
    Section.AskNextListPageEarly(
        ListUrl, QStringView(List.Source)
                     .sliced(std::clamp<qint64>(List.Position - 1, 0, List.Source.size()))
                     .count(LinkMarker));
    // The query goes out as the list page has it: its character references are the service's
    // own spelling of the link.
    const TSectionCrawl::TLinkSource NextLink = [&]() -> std::optional<QString> {
      QString Query;
      if (!List.ExtractBetween(Query, LinkMarker, LinkEnd)) return {};
      return Section.MiniHomeUrl(QStringLiteral("/pims/board/general/board_view.asp?") + Query);
    };
    for (;;) {
      const TSectionCrawl::TView Post = co_await Section.NextView(View, NextLink);
      if (Post == TSectionCrawl::vNone) break;
      if (Post != TSectionCrawl::vFetched) {
        // A post that cannot be fetched, or was read already, is passed over and is not an
        // item. Only the first post's page is read from the cursor's creation value 1; every
        // later one from 0, set once the post before it is dealt with.
        View.Position = 0;
        if (Section.CountEmptyView()) co_return;
        continue;
      }
      QString Heading;
      QString Stamp;
      QString Content;
      View.ExtractBetween(Heading, HeadingMarker, TextEnd);
      View.ExtractBetween(Stamp, StampMarker, TextEnd);
      View.ExtractBetween(Content, ContentMarker, ContentEnd);
      Section.Classify(View, Content,
                       ItemDescription(Section.ItemPrefix(), TrimControls(Heading), Stamp));
      if (Section.CountItem()) co_return;
      View.Position = 0;
    }
    const bool NextPage = co_await Section.TurnListPage(List, ListUrl, LinkMarker);
    if (!NextPage) co_return;
  }
}
