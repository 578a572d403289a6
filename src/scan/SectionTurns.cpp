// TSectionTurns: the sections run side by side, their lines shown each in its turn.
#include "scan/SectionTurns.h"

#include "scan/Sections.h"

TSectionTurns::TSectionTurns(TMakeCrawl MakeCrawl, QString TID)
    : FMakeCrawl(std::move(MakeCrawl)), FTID(std::move(TID)) {
  for (const TSectionKind& Kind : Sections) FSections.push_back({Kind.CheckItem, Kind.Crawl, {}});
}

void TSectionTurns::Start(TSection& Section) {
  TCrawl& Crawl = Section.Current.emplace();
  Crawl.Output = std::make_unique<TSectionOutput>();
  Crawl.Crawl = FMakeCrawl(Section.CheckItem, *Crawl.Output);
  Crawl.Task.emplace(Crawl.Crawl->Run(Section.Crawler, FTID));
}

void TSectionTurns::Abort(TSection& Section) {
  if (!Section.Current) return;
  TCrawl Crawl = std::move(*Section.Current);
  Section.Current.reset();
  Crawl.Crawl->Abort();
  FAborted.push_back(std::move(Crawl));
}

void TSectionTurns::Follow(const std::function<bool(TCheckItem)>& Wanted) {
  for (TSection& Section : FSections) {
    if (Section.HadTurn) continue;
    const bool IsWanted = Wanted(Section.CheckItem);
    if (!IsWanted && Section.Current) Abort(Section);
    if (IsWanted && !Section.Current) Start(Section);
  }
}

TSectionTurns::TCrawl& TSectionTurns::Turn(std::size_t Index) {
  TSection& Section = FSections[Index];
  Section.HadTurn = true;
  if (!Section.Current) Start(Section);
  return *Section.Current;
}

void TSectionTurns::PassOver(std::size_t Index) {
  FSections[Index].HadTurn = true;
  Abort(FSections[Index]);
}

QCoro::Task<> TSectionTurns::AbortedEnded() {
  for (TCrawl& Crawl : FAborted) co_await *Crawl.Task;
}
