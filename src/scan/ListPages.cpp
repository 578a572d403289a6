#include "ListPages.h"

#include <QCoreApplication>

#include "ExParser.h"
#include "FetchPage.h"
#include "ScanState.h"
#include "Unit1.h"

TSectionCrawl::TSectionCrawl(TMainForm& Form, QString Label, const QString& StartLine,
                             int32_t ItemLimit)
    : FForm(Form), FLabel(std::move(Label)), FItemLimit(ItemLimit) {
  FForm.AppendLog(FForm.Memo_Progress, StartLine, true);
}

bool TSectionCrawl::Fetch(TExParser& Page, const QString& Url) {
  TPageResult Result = FetchPageResult(*FForm.FHttp, Url);
  Page.Source = std::move(Result.Text);
  if (Result.Unreadable()) FForm.ReportUnreadablePage(FLabel, Result);
  return Result.Fetched;
}

bool TSectionCrawl::FetchFirstListPage(TExParser& List, const QString& Url) {
  TPageResult Result = FetchPageResult(*FForm.FHttp, Url);
  List.Source = std::move(Result.Text);
  if (Result.Fetched) return true;
  if (Result.Unreadable()) FForm.CountUnreadablePage();
  FForm.AppendLog(FForm.Memo_Progress, MsgError, true);
  return false;
}

bool TSectionCrawl::TurnListPage(TExParser& List, const std::function<QString(int32_t)>& ListUrl,
                                 const QString& ContinuationMarker) {
  // A Stop ends the section once the list page in hand is read, even when no page holds an item.
  if (Stopped()) return false;
  // Between list pages the window gets to handle its pending messages, a Stop click among them.
  QCoreApplication::processEvents();
  ++FPageNumber;
  // The cursor still stands where the previous page ended. 0 reads the new page from its first
  // character, and its first cut then steps over one character less than from 1.
  List.Position = 0;
  // The result is not looked at beyond its reporting: what the page holds decides.
  Fetch(List, ListUrl(FPageNumber));
  return List.Source.contains(ContinuationMarker) && FPageNumber <= LastListPage;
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

bool TSectionCrawl::Stopped() { return StopFlag > 0; }
