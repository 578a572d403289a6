// The diary section's crawler: its list pages, its days and their entries.
#include "scan/CrawlItem.h"
#include "scan/SectionCrawl.h"
#include "scan/SeenList.h"
#include "text/ExParser.h"
#include "text/ExString.h"

namespace {

const QString ListMarker = QStringLiteral("<div class=\"diary-wrap\">");
const QString DayMarker = QStringLiteral("&toyearmonday=");
const QString DayEnd = QStringLiteral("#");
const QString ContinuationMarker = QStringLiteral("name=\"brd_content_");
const QString DateMarker = QStringLiteral("<em class=\"now-date\">");
const QString SuffixMarker = QStringLiteral("</span>");
const QString TextEnd = QStringLiteral("<");
const QString WriteTimeMarker = QStringLiteral("\"write-time\">(");
const QString WriteTimeEnd = QStringLiteral(")");
const QString ContentMarker = QStringLiteral("id=main_content");
const QString ContentEnd = QStringLiteral("</div>");

struct TDiaryEntry {
  QString Heading;
  QString Stamp;  // the date and suffix, or the write time

  // Entries of different days may share a write time; with its day the entry is told apart.
  QString Key() const { return SeenKey(Heading, Stamp); }
};

// One entry's date and stamp from where the cursor stands; false when the page has no further
// entry. The content is left for the caller to cut, since a passed-over entry's is not.
bool ReadDiaryEntry(TExParser& Page, TDiaryEntry& Entry) {
  QString Date;
  if (!Page.ExtractBetween(Date, DateMarker, TextEnd)) return false;
  QString Suffix;
  Page.ExtractBetween(Suffix, SuffixMarker, TextEnd);
  Suffix = TrimControls(Suffix);
  if (!Suffix.isEmpty()) {
    Entry.Stamp = Date + Suffix;
  } else {
    // An entry without a suffix is told apart by its write time; it has none without one.
    Page.ExtractBetween(Entry.Stamp, WriteTimeMarker, WriteTimeEnd);
  }
  // Trimmed in both passes, so that an entry reads the same wherever it is found.
  Entry.Heading = TrimControls(Date);
  return true;
}

// The diary's pages of one member.
struct TDiaryUrls {
  const TSectionCrawl& Section;
  QString TID;

  QString Main() const {
    return Section.MiniHomeUrl(QStringLiteral("/pims/main/pims_diary.asp?urlstr=diar&tid=") + TID);
  }
  QString List(int32_t Page) const {
    return Section.MiniHomeUrl(QStringLiteral("/pims/diary5/mydiary/diary5_mydiary_list.asp") +
                               QStringLiteral("?list_type=1&folder_no=0&tid=") + TID +
                               QStringLiteral("&cpage=") + QString::number(Page));
  }
  QString Folder(const QString& Folder) const {
    return Section.MiniHomeUrl(ItemViewPath + QStringLiteral("?urlstr=diar&list_type=2&tid=") +
                               TID + QStringLiteral("&folder_no=") + Folder);
  }
  QString Day(const QString& Day) const {
    return Section.MiniHomeUrl(ItemViewPath +
                               QStringLiteral("?list_type=1&folder_no=0&toyearmonday=") + Day +
                               QStringLiteral("&tid=") + TID);
  }
  // What follows the TID in the main page's link to the first folder, before its number.
  QString FolderNumberMarker() const {
    return TID + QStringLiteral("&urlstr=diar&list_type=2&folder_no=");
  }

  static inline const QString ItemViewPath =
      QStringLiteral("/pims/diary5/mydiary/diary5_mydiary_itemview.asp");
};

// Classifies the entries of the page in Page that Seen does not hold yet, and adds them; true
// when the section ends. Classified says whether any entry was.
bool ReadNewEntries(TSectionCrawl& Section, TSeenList& Seen, TExParser& Page, bool& Classified) {
  TDiaryEntry Entry;
  while (ReadDiaryEntry(Page, Entry)) {
    if (Seen.Insert(Entry.Key())) {
      QString Content;
      Page.ExtractBetween(Content, ContentMarker, ContentEnd);
      Section.Classify(Page, Content,
                       ItemDescription(Section.ItemPrefix(), Entry.Heading, Entry.Stamp));
      Classified = true;
      if (Section.CountItem()) return true;
    } else if (Section.Over()) {
      // Tested after a passed-over entry too, so a Stop takes effect at the next entry met.
      return true;
    }
  }
  return false;
}

// The day views that the list page in List links to, each read into View for the entries not
// classified yet; true when the section ends.
QCoro::Task<bool> ReadDays(TSectionCrawl& Section, TSeenList& Seen, TExParser& List,
                           TExParser& View, const TDiaryUrls& Urls) {
  // Where the list marker is missing, the day links are sought from where the cursor stands.
  List.SkipPast(ListMarker);
  // Asked for whatever this page's days hold: only the list page after the section's last is
  // asked for in vain.
  Section.AskNextListPageEarly([&Urls](int32_t Page) { return Urls.List(Page); });
  const TSectionCrawl::TLinkSource NextLink = [&]() -> std::optional<QString> {
    // Links to one day lead to the same view page, which the frame asks for once.
    QString Day;
    if (!List.ExtractBetween(Day, DayMarker, DayEnd)) return {};
    return Urls.Day(Day);
  };
  for (;;) {
    const TSectionCrawl::TView Days = co_await Section.NextView(View, NextLink);
    if (Days == TSectionCrawl::vNone) co_return false;
    bool Classified = false;
    if (Days == TSectionCrawl::vFetched) {
      // The cursor still stands where the previous day was read; this day starts afresh.
      View.Position = 0;
      if (ReadNewEntries(Section, Seen, View, Classified)) co_return true;
    }
    if (!Classified && Section.CountEmptyView()) co_return true;
  }
}

}  // namespace

// Two passes: the first folder that the diary's main page links to, then the diary's numbered
// list pages, whose day links lead to view pages where the entries already classified are met
// again and passed over.
QCoro::Task<> CrawlDiary(TSectionCrawl& Section, QString TID) {
  const TDiaryUrls Urls{Section, TID};
  TSeenList Seen;
  TExParser List;
  TExParser View;
  List.Step = 1;

  const bool Folder = co_await Section.FetchFirstFolder(
      List, Urls.Main(), Urls.FolderNumberMarker(),
      [&Urls](const QString& Number) { return Urls.Folder(Number); });
  if (Folder) {
    bool Classified = false;
    if (ReadNewEntries(Section, Seen, List, Classified)) co_return;
  }

  // List pass.
  const bool FirstPage = co_await Section.FetchFirstListPage(List, Urls.List(1));
  if (!FirstPage) co_return;
  for (;;) {
    const bool Ended = co_await ReadDays(Section, Seen, List, View, Urls);
    if (Ended) co_return;
    const bool NextPage = co_await Section.TurnListPage(
        List, [&Urls](int32_t Page) { return Urls.List(Page); }, ContinuationMarker);
    if (!NextPage) co_return;
  }
}
