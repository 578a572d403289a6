// Reads arbitrary filter lists and matches an arbitrary URL against them. The input's first
// line is the URL, its second the page's host, the rest the list. Besides surviving in bounded
// time, a run must name as a blocking rule only a line of the list that is no exception, give
// the same answer for the URL cut at 4,096 characters, and give no answer at all once the list
// holds an exception for every URL.

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "scan/FilterRules.h"

namespace {

void Require(bool Condition, const char* What) {
  if (Condition) return;
  std::fprintf(stderr, "filter rules: %s\n", What);
  std::abort();
}

QByteArray LineAt(const QByteArray& Input, qsizetype& At) {
  qsizetype End = Input.indexOf('\n', At);
  if (End < 0) End = Input.size();
  const QByteArray Line = Input.sliced(At, End - At);
  At = std::min(End + 1, Input.size());
  return Line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Bytes, size_t Size) {
  const QByteArray Input(reinterpret_cast<const char*>(Bytes), static_cast<qsizetype>(Size));
  qsizetype At = 0;
  const QString Url = QString::fromLatin1(LineAt(Input, At));
  const QString Page = QString::fromLatin1(LineAt(Input, At));
  const QByteArray List = Input.sliced(At);

  TFilterRules Rules;
  Rules.AddList(List, QStringLiteral("Fuzz"));
  for (size_t I = 0; I < RequestTypeNames.size(); ++I) {
    const auto Type = static_cast<TRequestType>(I);
    const TFilterRules::TMatch Match = Rules.Match(Url, Type, Page);
    if (Match.Blocks()) {
      Require(Match.ListTitle == QStringLiteral("Fuzz"), "the list is named");
      Require(!Match.Rule.startsWith(QLatin1StringView("@@")), "an exception blocks nothing");
      Require(List.contains(QByteArray(Match.Rule.data(), Match.Rule.size())),
              "the rule is a line of the list");
    }
    const TFilterRules::TMatch Cut =
        Rules.Match(Url.first(std::min<qsizetype>(Url.size(), 4096)), Type, Page);
    Require(Cut.Rule == Match.Rule, "a URL is matched on its first 4,096 characters");
  }

  // An exception of every request lifts every block that is not important.
  TFilterRules Excepted;
  Excepted.AddLists({{List, QStringLiteral("Fuzz")}, {"@@*\n", QStringLiteral("All")}});
  for (size_t I = 0; I < RequestTypeNames.size(); ++I) {
    const TFilterRules::TMatch Match = Excepted.Match(Url, static_cast<TRequestType>(I), Page);
    Require(!Match.Blocks() || Match.Rule.contains(QLatin1StringView("important")),
            "an exception lifts every block but an important one");
  }
  return 0;
}
