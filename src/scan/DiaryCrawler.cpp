#include "CrawlItem.h"
#include "ExParser.h"
#include "ExString.h"
#include "FetchPage.h"
#include "ListPages.h"
#include "ScanState.h"
#include "SeenList.h"
#include "Unit1.h"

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
const QString Prefix = QStringLiteral("다이어리 - ");

struct TDiaryEntry {
  QString Heading;
  QString Key;  // also the stamp of the description
};

// One entry's date and key from where the cursor stands; false when the page has no further
// entry. The content is left for the caller to cut, since a passed-over entry's is not.
bool ReadDiaryEntry(TExParser& Page, TDiaryEntry& Entry) {
  QString Date;
  if (!Page.ExtractBetween(Date, DateMarker, TextEnd)) return false;
  QString Suffix;
  Page.ExtractBetween(Suffix, SuffixMarker, TextEnd);
  Suffix = TrimControls(Suffix);
  if (!Suffix.isEmpty()) {
    Entry.Key = Date + Suffix;
  } else {
    // An entry without a suffix is told apart by its write time; it has no key without one.
    Page.ExtractBetween(Entry.Key, WriteTimeMarker, WriteTimeEnd);
  }
  // Trimmed in both passes, so that an entry reads the same wherever it is found.
  Entry.Heading = TrimControls(Date);
  return true;
}

}  // namespace

// Two passes: the first folder that the diary's main page links to, then the diary's numbered
// list pages, whose day links lead to view pages where the entries classified in the first
// pass are met again and passed over.
void TMainForm::ScanDiary(const QString& TID, int32_t ItemLimit) {
  const TClientForCall Client(*this);
  TSeenList Seen;
  TExParser List;
  TExParser View;
  List.Step = 1;
  int32_t PageNumber = 1;
  int32_t ItemCount = 0;
  QString LastDay;
  const QString ItemViewPath = QStringLiteral("/pims/diary5/mydiary/diary5_mydiary_itemview.asp");
  auto ListUrl = [&](int32_t Page) {
    return MiniHomeUrl(QStringLiteral("/pims/diary5/mydiary/diary5_mydiary_list.asp") +
                       QStringLiteral("?list_type=1&folder_no=0&tid=") + TID +
                       QStringLiteral("&cpage=") + QString::number(Page));
  };
  auto FolderUrl = [&](const QString& Folder) {
    return MiniHomeUrl(ItemViewPath + QStringLiteral("?urlstr=diar&list_type=2&tid=") + TID +
                       QStringLiteral("&folder_no=") + Folder);
  };
  auto DayUrl = [&](const QString& Day) {
    return MiniHomeUrl(ItemViewPath + QStringLiteral("?list_type=1&folder_no=0&toyearmonday=") +
                       Day + QStringLiteral("&tid=") + TID);
  };

  AppendLog(Memo_Progress, QStringLiteral("다이어리 검사중..."), true);

  // Main-page pass. Whatever fails here fails silently: the list pass then finds the entries
  // this pass would have seen.
  QString FolderNumber;
  if (FetchPage(List.Source, *FHttp,
                MiniHomeUrl(QStringLiteral("/pims/main/pims_diary.asp?urlstr=diar&tid=") + TID)) &&
      List.ExtractBetween(FolderNumber, TID + QStringLiteral("&urlstr=diar&list_type=2&folder_no="),
                          QStringLiteral("&")) &&
      FetchPage(List.Source, *FHttp, FolderUrl(FolderNumber))) {
    // The cursor still stands where the main page was read; the folder's page starts afresh.
    List.Position = 0;
    TDiaryEntry Entry;
    while (ReadDiaryEntry(List, Entry)) {
      Seen.Add(Entry.Key);
      QString Content;
      List.ExtractBetween(Content, ContentMarker, ContentEnd);
      InspectContent(UpperCaseAscii(Content), ItemDescription(Prefix, Entry.Heading, Entry.Key));
      ++ItemCount;
      if (ItemCount > ItemLimit || StopFlag > 0) return;
    }
  }

  // List pass.
  if (!FetchPage(List.Source, *FHttp, ListUrl(PageNumber))) {
    AppendLog(Memo_Progress, MsgError, true);
    return;
  }
  // The cursor still stands where the folder's page was read; the list page starts afresh.
  List.Position = 0;
  for (;;) {
    // Where the list marker is missing, the day links are sought from where the cursor stands.
    List.SkipPast(ListMarker);
    QString Day;
    while (List.ExtractBetween(Day, DayMarker, DayEnd)) {
      // Consecutive links to one day lead to the same view page: once an entry of that day
      // has been classified, its page is not fetched again. The last day is kept across list
      // pages.
      if (Day == LastDay) continue;
      if (!FetchPage(View.Source, *FHttp, DayUrl(Day))) continue;
      // The cursor still stands where the previous day was read; this day starts afresh.
      View.Position = 0;
      TDiaryEntry Entry;
      while (ReadDiaryEntry(View, Entry)) {
        if (!Seen.Contains(Entry.Key)) {
          QString Content;
          View.ExtractBetween(Content, ContentMarker, ContentEnd);
          LastDay = Day;
          InspectContent(UpperCaseAscii(Content),
                         ItemDescription(Prefix, Entry.Heading, Entry.Key));
          ++ItemCount;
        }
        // Tested after a passed-over entry too, so a Stop takes effect at the next entry met.
        if (ItemCount > ItemLimit || StopFlag > 0) return;
      }
    }

    if (!TurnListPage(List, *FHttp, PageNumber, ListUrl, ContinuationMarker)) return;
  }
}
