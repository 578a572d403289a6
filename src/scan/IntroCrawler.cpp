// The intro section's crawler: its list pages and the entries on them.
#include <QSet>

#include "scan/CrawlItem.h"
#include "scan/SectionCrawl.h"
#include "text/ExParser.h"
#include "text/ExString.h"

namespace {

// Heading and stamp are two spans of the same kind, one after the other.
const QString SpanMarker = QStringLiteral("<span class=\"num none02\">");
const QString SpanEnd = QStringLiteral("<");
const QString ContentMarker = QStringLiteral("id=main_content");
const QString ContentEnd = QStringLiteral("</td>");

}  // namespace

// The intro's list pages carry each item's content, so the items are read straight from them.
QCoro::Task<> CrawlIntro(TSectionCrawl& Section, QString TID) {
  TExParser List;
  List.Step = 1;
  auto ListUrl = [&Section, TID](int32_t Page) {
    return Section.MiniHomeUrl(QStringLiteral("/pims/profile/i_profile_list.asp?tid=") + TID +
                               QStringLiteral("&cpage=") + QString::number(Page));
  };

  // An item met again on a later list page, the same heading, stamp and content, is passed over.
  QSet<QString> Seen;
  const bool FirstPage = co_await Section.FetchFirstListPage(List, ListUrl(1));
  if (!FirstPage) co_return;
  for (;;) {
    QString Heading;
    while (List.ExtractBetween(Heading, SpanMarker, SpanEnd)) {
      // A missing stamp or content leaves it empty; the item is classified all the same.
      // Heading and stamp go into the description as cut, white space included.
      QString Stamp;
      QString Content;
      List.ExtractBetween(Stamp, SpanMarker, SpanEnd);
      List.ExtractBetween(Content, ContentMarker, ContentEnd);
      const QString Key = ItemKey(Heading, Stamp, Content);
      if (Seen.contains(Key)) {
        // Tested after a passed-over item too, so a Stop takes effect at the next item met.
        if (Section.Over()) co_return;
        continue;
      }
      Seen.insert(Key);
      Section.Classify(List, Content, ItemDescription(Section.ItemPrefix(), Heading, Stamp));
      if (Section.CountItem()) co_return;
    }
    const bool NextPage = co_await Section.TurnListPage(List, ListUrl, ContentMarker);
    if (!NextPage) co_return;
  }
}
