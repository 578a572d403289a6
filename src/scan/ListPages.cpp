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

TSectionCrawl::TSectionCrawl(TMainForm& Form, TSectionOutput& Output, TCheckItem Section,
                             int32_t ItemLimit)
    : FForm(Form),
      FOutput(Output),
      FLabel(CheckItems[Section].Caption.toString()),
      FItemLimit(ItemLimit) {
  FOutput.Post([&Form, StartLine = FLabel + QStringLiteral(" 검사중...")] {
    Form.AppendLog(Form.Memo_Progress, StartLine, true);
  });
}

void TSectionCrawl::Report(const TPageResult& Page) {
  if (!Page.Unreadable()) return;
  FOutput.Post([&Form = FForm, Label = FLabel, Page] { Form.ReportUnreadablePage(Label, Page); });
}

std::optional<bool> TSectionCrawl::Take(TExParser& Page, TPageResult Result) {
  // A page that arrives after a Stop is not read, whatever it holds.
  if (Result.Outcome == THttpResult::Aborted || Aborted()) return std::nullopt;
  Report(Result);
  Page.Source = std::move(Result.Text);
  return Result.Fetched;
}

QCoro::Task<bool> TSectionCrawl::Fetch(TExParser& Page, QString Url) {
  if (Aborted()) co_return false;
  TPageResult Result = co_await FetchPageAsync(*FForm.FHttp, std::move(Url));
  co_return Take(Page, std::move(Result)).value_or(false);
}

QCoro::Task<bool> TSectionCrawl::FetchFirstListPage(TExParser& List, QString Url) {
  if (Aborted()) co_return false;
  TPageResult Result = co_await FetchPageAsync(*FForm.FHttp, std::move(Url));
  if (Result.Outcome == THttpResult::Aborted || Aborted()) co_return false;
  List.Source = std::move(Result.Text);
  if (Result.Fetched) co_return true;
  FOutput.Post([&Form = FForm, Unreadable = Result.Unreadable()] {
    if (Unreadable) Form.CountUnreadablePage();
    Form.AppendLog(Form.Memo_Progress, MsgError, true);
  });
  co_return false;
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
  const QString Url = ListUrl(FPageNumber);
  const bool Fetched = co_await Fetch(List, Url);
  if (!Fetched && Aborted()) co_return false;
  co_return List.Source.contains(ContinuationMarker) && FPageNumber <= LastListPage;
}

bool TSectionCrawl::WantsView() const {
  if (Stopped()) return false;
  // One at a time, the pages go out exactly in the order of the links.
  const qsizetype Ahead = FForm.MaxTransfers <= 1
                              ? 1
                              : std::min(FItemLimit + 1 - FItemCount, FItemLimit + 1 - FEmptyViews);
  return static_cast<qsizetype>(FViews.size()) < Ahead;
}

QCoro::Task<TSectionCrawl::TView> TSectionCrawl::NextView(TExParser& Page, TLinkSource NextLink) {
  for (bool MoreLinks = true; MoreLinks && WantsView();) {
    const std::optional<QString> Url = NextLink();
    MoreLinks = Url.has_value();
    if (MoreLinks) FViews.push_back(FetchPageAsync(*FForm.FHttp, *Url));
  }
  if (FViews.empty() || Aborted()) co_return vNone;
  QCoro::Task<TPageResult> View = std::move(FViews.front());
  FViews.pop_front();
  TPageResult Result = co_await View;
  const std::optional<bool> Fetched = Take(Page, std::move(Result));
  if (!Fetched) co_return vNone;
  co_return *Fetched ? vFetched : vNotFetched;
}

QCoro::Task<> TSectionCrawl::Drain() {
  while (!FViews.empty()) {
    QCoro::Task<TPageResult> View = std::move(FViews.front());
    FViews.pop_front();
    co_await View;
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

bool TSectionCrawl::Aborted() const { return FCancelled || FForm.FSectionsAborted; }
