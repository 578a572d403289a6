// TSectionTurns: the sections run side by side, their lines shown each in its turn.
#include "scan/SectionTurns.h"

#include "scan/Sections.h"

TSectionTurns::TSectionTurns(TMakeCrawl MakeCrawl, QString TID)
    : FMakeCrawl(std::move(MakeCrawl)), FTID(std::move(TID)) {
  for (const TSection& Section : Sections) FSlots.push_back({&Section, {}});
}

void TSectionTurns::Start(TSlot& Slot) {
  TCrawl& Crawl = Slot.Current.emplace();
  Crawl.Output = std::make_unique<TSectionOutput>();
  Crawl.Crawl = FMakeCrawl(Slot.Section->CheckItem, *Crawl.Output);
  Crawl.Task.emplace(Crawl.Crawl->Run(Slot.Section->Crawl, FTID));
}

void TSectionTurns::Abort(TSlot& Slot) {
  if (!Slot.Current) return;
  TCrawl Crawl = std::move(*Slot.Current);
  Slot.Current.reset();
  Crawl.Crawl->Abort();
  FAborted.push_back(std::move(Crawl));
}

void TSectionTurns::Follow(const std::function<bool(TCheckItem)>& Wanted) {
  for (TSlot& Slot : FSlots) {
    if (Slot.HadTurn) continue;
    const bool IsWanted = Wanted(Slot.Section->CheckItem);
    if (!IsWanted && Slot.Current) Abort(Slot);
    if (IsWanted && !Slot.Current) Start(Slot);
  }
}

TSectionTurns::TCrawl& TSectionTurns::Turn(std::size_t Index) {
  TSlot& Slot = FSlots[Index];
  Slot.HadTurn = true;
  if (!Slot.Current) Start(Slot);
  return *Slot.Current;
}

void TSectionTurns::PassOver(std::size_t Index) {
  FSlots[Index].HadTurn = true;
  Abort(FSlots[Index]);
}

QCoro::Task<> TSectionTurns::AbortedEnded() {
  for (TCrawl& Crawl : FAborted) co_await *Crawl.Task;
}

QCoro::Task<> TSectionTurns::AllEnded() {
  for (TSlot& Slot : FSlots) Abort(Slot);
  for (TCrawl& Crawl : FAborted) {
    try {
      co_await *Crawl.Task;
    } catch (...) {
      // The first failure is the one the scan reports; what the others threw on their way out
      // adds nothing to it.
    }
  }
}
