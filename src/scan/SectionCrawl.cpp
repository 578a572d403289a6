// TSectionCrawl, the crawl frame: a section's pages fetched in its group and its lines held for its
// turn.
#include "scan/SectionCrawl.h"

#include <algorithm>

#include "scan/ContentClassifier.h"
#include "scan/ScanTexts.h"
#include "text/ExParser.h"
#include "text/ExString.h"

// Every status line a section holds back is stamped with the time its event happened, not the
// time its turn came.
TSectionCrawl::TSectionCrawl(TCrawlHost& Host, TSectionOutput& Output, TCheckItem Section,
                             int32_t ItemLimit, int Group)
    : FHost(Host),
      FOutput(Output),
      FLabel(SectionOf(Section).Caption.toString()),
      FItemPrefix(SectionOf(Section).ItemPrefix.toString()),
      FItemLimit(ItemLimit),
      FGroup(Group) {
  FOutput.Post([&Host, StartLine = ScanTexts::SectionStart(FLabel), When = Host.Now()] {
    Host.StatusLine(StartLine, When);
  });
}

QCoro::Task<> TSectionCrawl::Run(TCrawler Crawl, QString TID) {
  // A section without a crawler (the home screen) has no pages of its own to read.
  if (Crawl != nullptr) co_await Crawl(*this, std::move(TID));
  co_await AbortUnread();
}

TSectionCrawl::TEnd TSectionCrawl::End() const {
  if (FAborted || FHost.ScanAborted()) return TEnd::Aborted;
  if (FHost.StopRequested()) return TEnd::Stop;
  if (FItemCount > FItemLimit || FEmptyViews > FItemLimit) return TEnd::Limit;
  return TEnd::None;
}

TUnreadablePage TSectionCrawl::Unreadable(const TArrivedPage& Arrived, const QString& Line) const {
  const bool Answered = Arrived.Page.Outcome == THttpResult::Complete;
  TUnreadablePage Page;
  Page.Section = FLabel;
  Page.Url = Arrived.Url;
  Page.Status = Answered ? Arrived.Page.Status : -1;
  Page.Line = Line;
  Page.When = Arrived.When;
  return Page;
}

void TSectionCrawl::PostUnreadable(TUnreadablePage Page) {
  FOutput.Post([&Host = FHost, Page = std::move(Page)] { Host.PageUnreadable(Page); });
}

void TSectionCrawl::Report(const TArrivedPage& Arrived) {
  if (!Arrived.Page.Unreadable()) return;
  const QString Reason = Arrived.Page.Outcome == THttpResult::Complete
                             ? QString::number(Arrived.Page.Status)
                             : ScanTexts::NoAnswer;
  PostUnreadable(Unreadable(Arrived, ScanTexts::PageUnread(FLabel, Reason)));
}

// A page read some time after it arrived (a view page waiting for its turn) is reported with the
// time it arrived.
QCoro::Task<TSectionCrawl::TArrivedPage> TSectionCrawl::FetchOwn(QString Url, bool View) {
  TArrivedPage Arrived;
  Arrived.Url = Url;
  Arrived.Page = co_await FHost.FetchPage(std::move(Url), {.Group = FGroup, .View = View});
  Arrived.When = FHost.Now();
  co_return Arrived;
}

void TSectionCrawl::Abort() {
  FAborted = true;
  FHost.AbortGroup(FGroup);
}

TSectionCrawl::TTaken TSectionCrawl::Take(TExParser& Page, TArrivedPage Arrived) {
  // A page that arrives after its pages were aborted is not read, whatever it holds.
  if (Arrived.Page.Outcome == THttpResult::Aborted || End() == TEnd::Aborted) return tAborted;
  Report(Arrived);
  Page.Source = std::move(Arrived.Page.Text);
  FPageOrigins.insert(&Page, {Arrived.Url, Arrived.When});
  return Arrived.Page.Fetched ? tFetched : tNotFetched;
}

QCoro::Task<bool> TSectionCrawl::Fetch(TExParser& Page, QString Url) {
  if (End() == TEnd::Aborted) co_return false;
  TArrivedPage Arrived = co_await FetchOwn(std::move(Url), false);
  co_return Take(Page, std::move(Arrived)) == tFetched;
}

QCoro::Task<bool> TSectionCrawl::FetchFirstFolder(
    TExParser& Page, QString MainUrl, QString NumberMarker,
    std::function<QString(const QString&)> FolderUrl) {
  FHadMainPagePass = true;
  // A page that is not there ends the pass silently (one that could not be read is named).
  const bool Main = co_await Fetch(Page, std::move(MainUrl));
  QString Number;
  if (!Main || !Page.ExtractBetween(Number, NumberMarker, QStringLiteral("&"))) co_return false;
  const bool Folder = co_await Fetch(Page, FolderUrl(Number));
  // The cursor still stands where the main page was read; the folder's page starts afresh.
  Page.Position = 0;
  co_return Folder;
}

QCoro::Task<bool> TSectionCrawl::FetchFirstListPage(TExParser& List, QString Url) {
  if (End() == TEnd::Aborted) co_return false;
  TArrivedPage Arrived = co_await FetchOwn(std::move(Url), false);
  const TPageResult& Result = Arrived.Page;
  if (Result.Outcome == THttpResult::Aborted || End() == TEnd::Aborted) co_return false;
  List.Source = Result.Text;
  FPageOrigins.insert(&List, {Arrived.Url, Arrived.When});
  // The cursor still stands where the main-page pass left it; the list page starts afresh.
  if (FHadMainPagePass) List.Position = 0;
  if (Result.Fetched) co_return true;
  // The section's error line stands for the page; one that could not be read is reported as
  // every such page is, that line its own, so that it is counted and listed alike.
  if (Result.Unreadable()) {
    PostUnreadable(Unreadable(Arrived, ScanTexts::SectionFailed));
  } else {
    FOutput.Post(
        [&Host = FHost, When = Arrived.When] { Host.StatusLine(ScanTexts::SectionFailed, When); });
  }
  co_return false;
}

void TSectionCrawl::AskNextListPageEarly(const std::function<QString(int32_t)>& ListUrl,
                                         std::optional<qsizetype> LinksOnPage) {
  // One page at a time, every page is asked for when its turn comes.
  if (FHost.TransfersAtOnce() <= 1 || FNextList || Over() || FPageNumber > LastListPage) return;
  if (LinksOnPage) {
    // Only a page that is read whatever the links of this one lead to: they can neither reach
    // the item limit nor the bound of view pages without an item.
    const qsizetype Links = *LinksOnPage;
    if (FItemCount + Links > FItemLimit || FEmptyViews + Links > FItemLimit) return;
  }
  FNextList = FetchOwn(ListUrl(FPageNumber + 1), false);
}

QCoro::Task<bool> TSectionCrawl::TurnListPage(TExParser& List,
                                              std::function<QString(int32_t)> ListUrl,
                                              QString ContinuationMarker) {
  // A Stop ends the section once the list page in hand is read, even when no page holds an item.
  if (Over()) co_return false;
  ++FPageNumber;
  // The cursor still stands where the previous page ended. 0 reads the new page from its first
  // character, and its first cut then steps over one character less than from 1.
  List.Position = 0;
  // The result is not looked at beyond its reporting: what the page holds decides.
  bool Fetched = false;
  if (FNextList) {
    QCoro::Task<TArrivedPage> Early = std::move(*FNextList);
    FNextList.reset();
    TArrivedPage Arrived = co_await Early;
    Fetched = Take(List, std::move(Arrived)) == tFetched;
  } else {
    const QString Url = ListUrl(FPageNumber);
    Fetched = co_await Fetch(List, Url);
  }
  if (!Fetched && End() == TEnd::Aborted) co_return false;
  co_return List.Source.contains(ContinuationMarker) && FPageNumber <= LastListPage;
}

bool TSectionCrawl::WantsView() const {
  if (Over()) return false;
  // One at a time, the pages go out exactly in the order of the links. Several at a time, the
  // pages that have arrived wait for their turn, so how many are asked for ahead bounds what
  // the section holds, whatever order the answers come in.
  const int32_t Ahead = FHost.TransfersAtOnce() <= 1
                            ? 1
                            : std::min({FHost.TransfersAtOnce(), FItemLimit + 1 - FItemCount,
                                        FItemLimit + 1 - FEmptyViews});
  return static_cast<qsizetype>(FViews.size()) < Ahead;
}

QCoro::Task<TSectionCrawl::TView> TSectionCrawl::NextView(TExParser& Page, TLinkSource NextLink) {
  for (bool MoreLinks = true; MoreLinks && WantsView();) {
    const std::optional<QString> Url = NextLink();
    MoreLinks = Url.has_value();
    if (!MoreLinks) break;
    if (FViewsAsked.contains(*Url)) {
      FViews.emplace_back();
    } else {
      FViewsAsked.insert(*Url);
      FViews.push_back(FetchOwn(*Url, true));
    }
  }
  if (FViews.empty() || End() == TEnd::Aborted) co_return vNone;
  std::optional<QCoro::Task<TArrivedPage>> View = std::move(FViews.front());
  FViews.pop_front();
  if (!View) co_return vRepeated;
  TArrivedPage Arrived = co_await *View;
  switch (Take(Page, std::move(Arrived))) {
    case tFetched:
      co_return vFetched;
    case tNotFetched:
      co_return vNotFetched;
    case tAborted:
      break;
  }
  co_return vNone;
}

QCoro::Task<> TSectionCrawl::AbortUnread() {
  if (!FViews.empty() || FNextList) FHost.AbortGroup(FGroup);
  while (!FViews.empty()) {
    std::optional<QCoro::Task<TArrivedPage>> View = std::move(FViews.front());
    FViews.pop_front();
    if (View) co_await *View;
  }
  if (FNextList) {
    QCoro::Task<TArrivedPage> Early = std::move(*FNextList);
    FNextList.reset();
    co_await Early;
  }
}

void TSectionCrawl::Classify(const TExParser& Page, const QString& Content,
                             const QString& Description) {
  const TPageOrigin PageOrigin = FPageOrigins.value(&Page);
  FOutput.Post([&Host = FHost,
                Origin = TItemOrigin{FLabel, PageOrigin.Url, PageOrigin.When, Description},
                Finding = FHost.Classify(Content, Description)] { Host.Record(Finding, Origin); });
}

bool TSectionCrawl::CountItem() {
  ++FItemCount;
  return Over();
}

bool TSectionCrawl::CountEmptyView() {
  ++FEmptyViews;
  return Over();
}
