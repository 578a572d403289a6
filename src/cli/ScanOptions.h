#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "cli/ReportFormat.h"
#include "net/ServiceHosts.h"
#include "scan/ScanChoices.h"

// What a run of sentavi-scan is asked to do, read from its command line.

// Of a list split over Count machines, the part with this Index (0 to Count - 1): the targets
// whose place in the list leaves Index when divided by Count.
struct TShard {
  int Index = 0;
  int Count = 1;
};

// Every check item ticked, as the window starts.
constexpr std::array<bool, CheckItems.size()> EveryCheckItem() {
  std::array<bool, CheckItems.size()> Items{};
  Items.fill(true);
  return Items;
}

// The most pages one member's scan fetches at once, as the window fetches them; a run's
// --transfers is its whole budget, up to this many for each member scanned at once.
inline constexpr int MostTransfersOfAMember = 6;
inline constexpr int MostMembersAtOnce = 16;

struct TScanOptions {
  // As given; "-" stands for the lines of standard input, and none given for them alone.
  QStringList Targets;
  bool ByDomain = false;
  const TScanKind* Kind = &ScanKinds[skStandard];
  std::array<bool, CheckItems.size()> Items = EveryCheckItem();
  // Pages fetched at once by the whole run, each member's scan fetching at most
  // MostTransfersOfAMember of them.
  int Transfers = 6;
  // Members scanned at once, side by side, in one process.
  int MembersAtOnce = 1;
  TServiceHosts Hosts;
  int PauseMs = 0;
  // One of ReportFormats().
  const TReportFormat* Format = &TextFormat;
  bool FormatGiven = false;  // --format was given
  QString OutputFile;        // empty: standard output
  bool Resume = false;
  // With Resume: a finished report counts whatever kind and sections it was made with.
  bool ResumeAnyScan = false;
  TShard Shard;
  bool Quiet = false;
  // The pause before the first new try of a target that met no server; each further try
  // waits twice as long as the one before.
  int RetryPauseMs = 5000;
  // Not empty: no scan, but the reports of this file compared with those of Targets' one file
  // (with Summary: the survey the summary is held against).
  QString CompareWith;
  // Not empty: the list's lines come from this file ("-": standard input) in place of targets.
  QString InputFile;
  // Where standard error is no terminal, a line of progress every so many seconds; 0: none.
  int ProgressIntervalS = 60;
  // Not empty: no scan, but the reports of Targets' files merged into this file.
  QString MergeInto;
  // No scan, but a summary of the reports of Targets' files.
  bool Summary = false;
};

// The command line read: options to run with, or what to print instead.
struct TParsedCommandLine {
  std::optional<TScanOptions> Options;
  QString Error;  // one line: what is wrong with the command line
  bool Help = false;
  bool Version = false;
  QString HelpText;  // the usage, shown with --help and after an error
};

// What the exit statuses of a run mean, as --help and the manual page say it.
extern const char* const ExitStatusHelp;

// Reads Arguments (the program's name first). Nothing is checked but the command line itself:
// no file is opened and no host is asked.
TParsedCommandLine ParseCommandLine(const QStringList& Arguments);

// The names a check item goes by on the command line ("diary"), and a scan kind's ("standard");
// each also answers to its caption in the window.
QString ItemOptionName(TCheckItem Item);
QString KindOptionName(const TScanKind& Kind);
