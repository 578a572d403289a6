#pragma once

#include <QCoroTask>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "scan/ScanChoices.h"
#include "scan/SectionCrawl.h"
#include "scan/SectionOutput.h"

// The sections of one scan as they run side by side, each taking its turn in the order of the
// section table: a section's crawl, once started, holds back what it writes until its turn
// comes; one aborted before its turn (no longer ticked) leaves nothing behind but a task that
// ends soon, which the scan waits for before it goes on.
class TSectionTurns {
 public:
  // A section's crawl under way, and where it writes.
  struct TCrawl {
    std::unique_ptr<TSectionOutput> Output;
    std::unique_ptr<TSectionCrawl> Crawl;
    std::optional<QCoro::Task<>> Task;
  };
  // Makes the crawl of the section of check item Section, writing to Output.
  using TMakeCrawl =
      std::function<std::unique_ptr<TSectionCrawl>(TCheckItem Section, TSectionOutput& Output)>;

  TSectionTurns(TMakeCrawl MakeCrawl, QString TID);

  // The sections not yet at their turn follow Wanted: one wanted starts (afresh, if it was
  // aborted before), one not wanted aborts its crawl.
  void Follow(const std::function<bool(TCheckItem)>& Wanted);
  // The turn of the section at Index of the section table: its crawl, started now unless it is
  // under way already, for its output to go live and its task to be awaited.
  TCrawl& Turn(std::size_t Index);
  // The section at Index is passed over at its turn, its crawl aborted.
  void PassOver(std::size_t Index);
  // The crawls aborted before their turn, to their end.
  QCoro::Task<> AbortedEnded();
  // Every crawl aborted, those under way included, and each to its end, whatever it threw: a
  // crawl that failed must not leave the others running on a frame that is about to go.
  QCoro::Task<> AllEnded();

 private:
  // A section of the table and its crawl, if one is under way.
  struct TSlot {
    const TSection* Section;
    std::optional<TCrawl> Current;
    bool HadTurn = false;
  };
  void Start(TSlot& Slot);
  void Abort(TSlot& Slot);

  TMakeCrawl FMakeCrawl;
  QString FTID;
  std::vector<TSlot> FSlots;
  std::vector<TCrawl> FAborted;
};
