#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "cli/ScanOptions.h"
#include "scan/ScanTarget.h"

// The most characters the window's target box takes; a longer target is never sent.
inline constexpr qsizetype TargetBoxLength = 32;

// Why a target cannot go out as it stands; empty when it can. A target that does not fit the
// window's box, or that holds a control character (which no box takes and which would change
// what a request or a terminal does), is reported as not scanned, and nothing is asked for it.
QString TargetProblem(const TTarget& Target);

// Where a list's bytes come from: fills up to Size bytes of Buffer and returns how many; 0 at
// the list's end, less than 0 when it cannot be read further (or the run stops waiting).
using TReadInput = std::function<qint64(char* Buffer, qint64 Size)>;

// The targets of a list, one per line, each given as soon as its line is whole: the blanks
// around it dropped, blank lines and lines starting with "#" skipped. A line far longer than
// any target is kept cut (and so not scanned), so that one endless line cannot fill the memory.
class TTargetLines {
 public:
  explicit TTargetLines(TReadInput Read) : FRead(std::move(Read)) {}

  // The next target; none at the list's end.
  std::optional<QString> Next();

 private:
  TReadInput FRead;
  char FBuffer[4096];
  qint64 FFilled = 0;
  qint64 FUsed = 0;
  bool FEnded = false;
};

// Every target of the lines of In.
QStringList TargetLines(QIODevice& In);

// Reads up to Size bytes from Descriptor into Buffer, again when a signal broke the read off:
// how many, 0 at its end, less than 0 when it cannot be read.
qint64 ReadDescriptor(int Descriptor, char* Buffer, qint64 Size);

// How many targets the list on Descriptor holds, when it is a file that can be read through and
// then set back where it was (a list given with --input, or standard input from a file); none
// for a pipe or a terminal, whose lines come only once.
std::optional<qint64> CountTargets(int Descriptor);

// The targets a run scans, one at a time, in their order: the arguments, "-" standing for the
// lines of the input (read once, at its place, each line as it arrives), or the input's lines
// alone when no argument is given; blank arguments are skipped as blank lines are. Of them, the
// shard's part, an address of the service read as the member it names.
class TTargetStream {
 public:
  // InputTargets: how many targets the input holds, when that is known before it is read.
  TTargetStream(const TScanOptions& Options, TReadInput ReadInput,
                std::optional<qint64> InputTargets = std::nullopt);

  std::optional<TTarget> Next();
  // How many targets the run has, when that is known before they are read (no input read).
  std::optional<int> Total() const { return FTotal; }

 private:
  QStringList FArguments;
  qsizetype FArgument = 0;
  TReadInput FReadInput;
  std::optional<TTargetLines> FInput;  // the input, while its lines are read
  bool FInputRead = false;
  qint64 FPlace = 0;  // of the next target in the whole list
  TShard FShard;
  bool FByDomain = false;
  TServiceHosts FHosts;
  std::optional<int> FTotal;
};

// The run's targets all at once, Input standing for the input.
std::vector<TTarget> RunTargets(const TScanOptions& Options, QIODevice& Input);
