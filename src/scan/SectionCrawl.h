#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "net/FetchPage.h"
#include "scan/CrawlHost.h"
#include "scan/ScanChoices.h"
#include "scan/SectionOutput.h"
#include "scan/Sections.h"

class TExParser;

// The list pages a crawler reads at most per section. The page after the last one is still
// fetched and tested for the continuation marker, then left unread.
inline constexpr int32_t LastListPage = 99;

// The frame the four section crawlers share: the start line, the main-page pass, the first list
// page or the error line, the turn from one list page to the next, the view pages a list page
// links to, the pages that could not be read, and the counts that end a section. Each crawler
// keeps only its markers and how it reads an item.
//
// In the crawlers every co_await stands in a statement of its own (`const bool X = co_await
// ...;`): GCC 12 miscompiles one inside a condition (after &&, in a do-while's test), and the
// coroutine then resumes into a frame that is gone.
class TSectionCrawl {
 public:
  // Why a section is over, read where the crawler tests it.
  enum class TEnd {
    None,     // it goes on
    Limit,    // ItemLimit + 1 items read, or as many view pages without an item
    Stop,     // a Stop was given: the section ends at its next test
    Aborted,  // its pages were aborted (a Stop on the way, a close, the section not wanted):
              // nothing more is asked for, and no page that still arrives is read
  };

  // The section of check item Section: its caption names it in the panes ("소개 검사중...",
  // "페이지를 가져오지 못함 - 소개 (500)"). Writes the section's start line. Its pages go out
  // in the session's request group Group, which belongs to this crawl alone.
  TSectionCrawl(TCrawlHost& Host, TSectionOutput& Output, TCheckItem Section, int32_t ItemLimit,
                int Group);
  TSectionCrawl(const TSectionCrawl&) = delete;
  TSectionCrawl& operator=(const TSectionCrawl&) = delete;

  // Runs Crawl over the section of TID to its end, then aborts what it asked for and will not
  // read.
  QCoro::Task<> Run(TCrawler Crawl, QString TID);

  TEnd End() const;
  bool Over() const { return End() != TEnd::None; }
  QString MiniHomeUrl(const QString& PathAndQuery) const { return FHost.MiniHomeUrl(PathAndQuery); }
  // What the description of each item of the section begins with (its row's prefix).
  const QString& ItemPrefix() const { return FItemPrefix; }

  // Fetches any page of the section into Page's Source, from where the cursor stands. A page
  // that could not be read is counted and named in the status pane; false for every page that
  // was not fetched, whatever the reason, a Stop among them.
  QCoro::Task<bool> Fetch(TExParser& Page, QString Url);
  // The main-page pass of the diary and the photo album: the section's main page, the number
  // after NumberMarker on it, and the first folder or board, FolderUrl(number), into Page to be
  // read from its first character. False when any of them is not there: the list pass then
  // finds what this pass would have seen.
  QCoro::Task<bool> FetchFirstFolder(TExParser& Page, QString MainUrl, QString NumberMarker,
                                     std::function<QString(const QString&)> FolderUrl);
  // The first list page: when it is not fetched the section ends with the error line (and no
  // second line for the same page). After a main-page pass the cursor starts afresh, from 0;
  // otherwise from its creation value.
  QCoro::Task<bool> FetchFirstListPage(TExParser& List, QString Url);
  // From a list page read to its end on to the next one: fetches it and tells whether it is to
  // be read. It is not once the section is over, when it lacks ContinuationMarker (a failed
  // fetch leaves a status code there, which holds none) or when it lies past LastListPage.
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
    vNone,        // the list page has no further view page, or the section is over
    vFetched,     // the next view page is in Page's Source
    vNotFetched,  // the next view page could not be fetched (reported as Fetch does)
    vRepeated,    // the next link leads to a view page this section has already asked for
  };
  using TLinkSource = std::function<std::optional<QString>()>;
  QCoro::Task<TView> NextView(TExParser& Page, TLinkSource NextLink);

  // Classifies an item's content as read from Page; the finding appears in the section's turn.
  void Classify(const TExParser& Page, const QString& Content, const QString& Description);
  // Counts an item handed to the classifier; true when the section is over with it. The count
  // is raised before it is compared, so ItemLimit + 1 items are classified at most (9, 21 or
  // 51), and a Stop ends the section at the item after it.
  bool CountItem();
  // Counts a view page that gave no item (not fetched, repeated, empty, or only items already
  // read); true when the section is over with it. Such pages are bounded like items,
  // ItemLimit + 1 per section, so a list page of dead links cannot make a section send
  // thousands of requests.
  bool CountEmptyView();
  // The section is not wanted after all: its pages on their way are aborted, and it asks for
  // nothing more.
  void Abort();
  // Aborts the pages still asked for when the crawler ended, which it will not read, and waits
  // until they are done.
  QCoro::Task<> AbortUnread();

 private:
  // A page of the section as it arrived, and when.
  struct TArrivedPage {
    QString Url;
    TPageResult Page;
    QDateTime When;
  };
  // The event of a page that could not be read, with the line the status pane shows for it.
  TUnreadablePage Unreadable(const TArrivedPage& Arrived, const QString& Line) const;
  void PostUnreadable(TUnreadablePage Page);
  // Reports the page if it could not be read.
  void Report(const TArrivedPage& Arrived);
  // A page in this section's request group; View pages wait behind all others.
  QCoro::Task<TArrivedPage> FetchOwn(QString Url, bool View);
  // Whether a further view page may be asked for now.
  bool WantsView() const;
  // What became of a page that has arrived.
  enum TTaken {
    tFetched,     // in Page's Source
    tNotFetched,  // its status code in Page's Source, and reported if it could not be read
    tAborted,     // aborted, or arrived once the section's pages were: left unread
  };
  TTaken Take(TExParser& Page, TArrivedPage Arrived);

  TCrawlHost& FHost;
  TSectionOutput& FOutput;
  QString FLabel;
  QString FItemPrefix;
  int32_t FItemLimit;
  int32_t FItemCount = 0;
  int32_t FEmptyViews = 0;
  int32_t FPageNumber = 1;
  int FGroup;
  bool FAborted = false;
  bool FHadMainPagePass = false;
  // The view pages asked for and not yet read, in the order of their links; none for a link to
  // a page already asked for.
  std::deque<std::optional<QCoro::Task<TArrivedPage>>> FViews;
  QSet<QString> FViewsAsked;
  // The next list page, asked for early.
  std::optional<QCoro::Task<TArrivedPage>> FNextList;
  // The address of the page each cursor holds and when it arrived, for the findings read from
  // it.
  struct TPageOrigin {
    QString Url;
    QDateTime When;
  };
  QHash<const TExParser*, TPageOrigin> FPageOrigins;
};
