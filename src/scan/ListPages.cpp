#include "ListPages.h"

#include <algorithm>

#include "ExParser.h"
#include "HttpSession.h"
#include "ScanState.h"
#include "Unit1.h"

void TSectionOutput::Post(std::function<void()> Effect) {
  if (FLive) {
    Effect();
  } else {
    FHeld.push_back(std::move(Effect));
  }
}

void TSectionOutput::GoLive() {
  FLive = true;
  std::vector<std::function<void()>> Held;
  Held.swap(FHeld);
  for (const auto& Effect : Held) Effect();
}

// Every status line a section holds back is stamped with the time its event happened, not the
// time its turn came.
TSectionCrawl::TSectionCrawl(TMainForm& Form, TSectionOutput& Output, TCheckItem Section,
                             int32_t ItemLimit, int Group)
    : FForm(Form),
      FOutput(Output),
      FLabel(CheckItems[Section].Caption.toString()),
      FItemLimit(ItemLimit),
      FGroup(Group) {
  FOutput.Post([&Form, StartLine = FLabel + QStringLiteral(" 검사중..."),
                When = Form.WallClock.Now()] { Form.AppendStamped(StartLine, When); });
}

void TSectionCrawl::Report(const TArrivedPage& Arrived) {
  if (!Arrived.Page.Unreadable()) return;
  FOutput.Post([&Form = FForm, Label = FLabel, Arrived] {
    Form.ReportUnreadablePage(Label, Arrived.Page, Arrived.When);
  });
}

// A page read some time after it arrived (a view page waiting for its turn) is reported with the
// time it arrived.
QCoro::Task<TSectionCrawl::TArrivedPage> TSectionCrawl::FetchOwn(QString Url, bool View) {
  TArrivedPage Arrived;
  Arrived.Page = co_await FetchPageAsync(*FForm.FHttp, std::move(Url), {}, {},
                                         {.Group = FGroup, .View = View});
  Arrived.When = FForm.WallClock.Now();
  co_return Arrived;
}

void TSectionCrawl::GiveUp() {
  FCancelled = true;
  if (FForm.FHttp != nullptr) FForm.FHttp->AbortGroup(FGroup);
}

std::optional<bool> TSectionCrawl::Take(TExParser& Page, TArrivedPage Arrived) {
  // A page that arrives after a Stop is not read, whatever it holds.
  if (Arrived.Page.Outcome == THttpResult::Aborted || Aborted()) return std::nullopt;
  Report(Arrived);
  Page.Source = std::move(Arrived.Page.Text);
  return Arrived.Page.Fetched;
}

QCoro::Task<bool> TSectionCrawl::Fetch(TExParser& Page, QString Url) {
  if (Aborted()) co_return false;
  TArrivedPage Arrived = co_await FetchOwn(std::move(Url), false);
  co_return Take(Page, std::move(Arrived)).value_or(false);
}

QCoro::Task<bool> TSectionCrawl::FetchFirstListPage(TExParser& List, QString Url) {
  if (Aborted()) co_return false;
  TArrivedPage Arrived = co_await FetchOwn(std::move(Url), false);
  TPageResult& Result = Arrived.Page;
  if (Result.Outcome == THttpResult::Aborted || Aborted()) co_return false;
  List.Source = std::move(Result.Text);
  if (Result.Fetched) co_return true;
  FOutput.Post([&Form = FForm, Unreadable = Result.Unreadable(), When = Arrived.When] {
    if (Unreadable) Form.CountUnreadablePage();
    Form.AppendStamped(MsgError, When);
  });
  co_return false;
}

void TSectionCrawl::AskNextListPageEarly(const std::function<QString(int32_t)>& ListUrl,
                                         std::optional<qsizetype> LinksOnPage) {
  // One page at a time, every page is asked for when its turn comes.
  if (FForm.MaxTransfers <= 1 || FNextList || Stopped() || FPageNumber > LastListPage) return;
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
  if (Stopped()) co_return false;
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
    Fetched = Take(List, std::move(Arrived)).value_or(false);
  } else {
    const QString Url = ListUrl(FPageNumber);
    Fetched = co_await Fetch(List, Url);
  }
  if (!Fetched && Aborted()) co_return false;
  co_return List.Source.contains(ContinuationMarker) && FPageNumber <= LastListPage;
}

bool TSectionCrawl::WantsView() const {
  if (Stopped()) return false;
  // One at a time, the pages go out exactly in the order of the links. Several at a time, the
  // pages that have arrived wait for their turn, so how many are asked for ahead bounds what
  // the section holds, whatever order the answers come in.
  const int32_t Ahead = FForm.MaxTransfers <= 1
                            ? 1
                            : std::min({FForm.MaxTransfers, FItemLimit + 1 - FItemCount,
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
  if (FViews.empty() || Aborted()) co_return vNone;
  std::optional<QCoro::Task<TArrivedPage>> View = std::move(FViews.front());
  FViews.pop_front();
  if (!View) co_return vRepeated;
  TArrivedPage Arrived = co_await *View;
  const std::optional<bool> Fetched = Take(Page, std::move(Arrived));
  if (!Fetched) co_return vNone;
  co_return *Fetched ? vFetched : vNotFetched;
}

QCoro::Task<> TSectionCrawl::Drain() {
  if ((!FViews.empty() || FNextList) && FForm.FHttp != nullptr) FForm.FHttp->AbortGroup(FGroup);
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

void TSectionCrawl::Classify(const QString& ContentUpper, const QString& Description,
                             const QString& Content) {
  FOutput.Post([&Form = FForm, Finding = ClassifyContent(ContentUpper, Description, Content)] {
    Form.ItemExamined();
    Form.RecordFinding(Finding);
  });
}

bool TSectionCrawl::CountItem() {
  ++FItemCount;
  return Ended();
}

bool TSectionCrawl::Ended() const { return FItemCount > FItemLimit || Stopped(); }

bool TSectionCrawl::CountEmptyView() {
  ++FEmptyViews;
  return FEmptyViews > FItemLimit || Stopped();
}

bool TSectionCrawl::Stopped() const { return StopFlag > 0 || Aborted(); }

bool TSectionCrawl::Aborted() const { return FCancelled || FForm.FScanAborted; }
