#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "ContentClassifier.h"
#include "FetchPage.h"
#include "ScanChoices.h"

class TExParser;
class TMainForm;

// The list pages a crawler reads at most per section. The page after the last one is still
// fetched and tested for the continuation marker, then left unread.
inline constexpr int32_t LastListPage = 99;

// What a section does to the panes and the scan's counts. Sections run side by side, but the
// panes read as if they had run one after another: a section's effects are held back until
// its turn comes, and dropped if it turns out not to be wanted.
class TSectionOutput {
 public:
  explicit TSectionOutput(bool Live = false) : FLive(Live) {}

  void Post(std::function<void()> Effect);
  // From now on effects happen at once; the held ones first, in their order.
  void GoLive();
  bool Live() const { return FLive; }

 private:
  bool FLive;
  std::vector<std::function<void()>> FHeld;
};

// The frame the four section crawlers share: the start line, the first list page or the error
// line, the turn from one list page to the next, the view pages a list page links to, the pages
// that could not be read, and the counts that end a section. Each crawler keeps only what is
// particular to its pages.
//
// In the crawlers every co_await stands in a statement of its own (`const bool X = co_await
// ...;`): GCC 12 miscompiles one inside a condition (after &&, in a do-while's test), and the
// coroutine then resumes into a frame that is gone.
class TSectionCrawl {
 public:
  // The section of check item Section: its caption names it in the panes ("소개 검사중...",
  // "페이지를 가져오지 못함 - 소개 (500)"). Writes the section's start line. Its pages go out
  // in the session's request group Group, which belongs to this crawl alone.
  TSectionCrawl(TMainForm& Form, TSectionOutput& Output, TCheckItem Section, int32_t ItemLimit,
                int Group);
  TSectionCrawl(const TSectionCrawl&) = delete;
  TSectionCrawl& operator=(const TSectionCrawl&) = delete;

  // Fetches any page of the section into Page's Source; where its reading starts is the
  // crawler's to set, since the cursor's position decides what its first cut steps over. A page
  // that could not be read is counted and named in the status pane; false for every page that
  // was not fetched, whatever the reason, a Stop among them.
  QCoro::Task<bool> Fetch(TExParser& Page, QString Url);
  // The first list page: when it is not fetched the section ends with the error line (and no
  // second line for the same page).
  QCoro::Task<bool> FetchFirstListPage(TExParser& List, QString Url);
  // From a list page read to its end on to the next one: fetches it and tells whether it is to
  // be read. It is not after a Stop, when it lacks ContinuationMarker (a failed fetch leaves a
  // status code there, which holds none) or when it lies past LastListPage.
  QCoro::Task<bool> TurnListPage(TExParser& List, std::function<QString(int32_t)> ListUrl,
                                 QString ContinuationMarker);
  // Asks for the next list page as soon as the one in hand has arrived, while its view pages
  // are fetched, so that the section's chain of list pages does not wait for them; the next
  // TurnListPage takes it. With LinksOnPage (the most view pages this page can lead to), only
  // when that page is sure to be read; without, it may be one page the section never reads.
  // Several pages at a time only: one at a time, the order of the requests stays as it is.
  void AskNextListPageEarly(const std::function<QString(int32_t)>& ListUrl,
                            std::optional<qsizetype> LinksOnPage = std::nullopt);

  // View pages: the pages a list page links to, each with one post (board) or a day's entries
  // (diary). They are asked for ahead of their reading, at most MaxTransfers at a time and never
  // more than the section will read whatever the pages before them hold, and read in their
  // order. A view page is asked for once per section, however often it is linked: its URL is
  // its identity. NextLink gives the next view page's URL on the list page, or nothing once it
  // has no further link.
  enum TView {
    vNone,        // the list page has no further view page, or the section was stopped
    vFetched,     // the next view page is in Page's Source
    vNotFetched,  // the next view page could not be fetched (reported as Fetch does)
    vRepeated,    // the next link leads to a view page this section has already asked for
  };
  using TLinkSource = std::function<std::optional<QString>()>;
  QCoro::Task<TView> NextView(TExParser& Page, TLinkSource NextLink);

  // Classifies an item's upper-cased content; the finding appears in the section's turn. The
  // reason quotes Content, the item as the page wrote it, when given (see ClassifyContent).
  void Classify(const QString& ContentUpper, const QString& Description,
                const QString& Content = {});
  // Counts an item handed to the classifier; true when the section ends with it. The count is
  // raised before it is compared, so ItemLimit + 1 items are classified at most (9, 21 or 51),
  // and a Stop ends the section at the item after it.
  bool CountItem();
  // Tested after an item that was passed over: true once the section is to end.
  bool Ended() const;
  // Counts a view page that gave no item (not fetched, repeated, empty, or only items already
  // read);
  // true when the section ends with it. Such pages are bounded like items, ItemLimit + 1 per
  // section, so a list page of dead links cannot make a section send thousands of requests.
  bool CountEmptyView();
  // A Stop was given: the section ends at its next test, and asks for no further view page.
  bool Stopped() const;
  // The section's transfers were given up (a Stop during the scan, or the section is not
  // wanted): nothing more is asked for, and no page that still arrives is read.
  bool Aborted() const;
  // The section is not wanted after all: its pages on their way are given up, and it asks for
  // nothing more.
  void GiveUp();
  // Gives up the view pages still asked for when the crawler ended, which it will not read.
  QCoro::Task<> Drain();

 private:
  // A page of the section as it arrived, and when.
  struct TArrivedPage {
    TPageResult Page;
    QDateTime When;
  };
  void Report(const TArrivedPage& Arrived);
  // A page in this section's request group; View pages wait behind all others.
  QCoro::Task<TArrivedPage> FetchOwn(QString Url, bool View);
  // Whether a further view page may be asked for now.
  bool WantsView() const;
  // A page that has arrived, into Page's Source and reported; nothing for one given up.
  std::optional<bool> Take(TExParser& Page, TArrivedPage Arrived);

  TMainForm& FForm;
  TSectionOutput& FOutput;
  QString FLabel;
  int32_t FItemLimit;
  int32_t FItemCount = 0;
  int32_t FEmptyViews = 0;
  int32_t FPageNumber = 1;
  int FGroup;
  bool FCancelled = false;
  // The view pages asked for and not yet read, in the order of their links; none for a link to
  // a page already asked for.
  std::deque<std::optional<QCoro::Task<TArrivedPage>>> FViews;
  QSet<QString> FViewsAsked;
  // The next list page, asked for early.
  std::optional<QCoro::Task<TArrivedPage>> FNextList;
};
