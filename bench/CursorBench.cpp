// What the extraction cursor costs on a list page, beside a bare indexOf over the same page.
#include <benchmark/benchmark.h>

#include <QString>
#include <QStringView>

#include "text/ExParser.h"

namespace {

const QString ItemStart = QStringLiteral("<B>");
const QString ItemEnd = QStringLiteral("</B>");

// A page of Count items, each in its own line of a list, far enough apart that the characters
// the cursor steps over after each item never hide the next one.
QString ListPage(qint64 Count) {
  QString Page = QStringLiteral("<HTML><BODY><UL>\r\n");
  for (qint64 I = 0; I < Count; ++I) {
    Page += QStringLiteral("<LI><B>다이어리 제목 %1</B> (2009-01-28)</LI>\r\n").arg(I);
  }
  Page += QStringLiteral("</UL></BODY></HTML>\r\n");
  return Page;
}

// Reads every item of the page, as a crawler reads a list page.
void CursorReadItems(benchmark::State& State) {
  const qint64 Count = State.range(0);
  const QString Page = ListPage(Count);
  for (auto _ : State) {
    TExParser Parser;
    Parser.Source = Page;
    Parser.Position = 0;
    QString Text;
    qint64 Found = 0;
    while (Parser.ExtractBetween(Text, ItemStart, ItemEnd)) ++Found;
    benchmark::DoNotOptimize(Found);
    if (Found != Count) State.SkipWithError("the cursor missed items");
  }
  State.SetItemsProcessed(State.iterations() * Count);
}

// The least any reader can do: find both markers of each item and copy out what lies between.
void BareIndexOf(benchmark::State& State) {
  const qint64 Count = State.range(0);
  const QString Page = ListPage(Count);
  for (auto _ : State) {
    const QStringView View(Page);
    qsizetype From = 0;
    QString Text;
    qint64 Found = 0;
    for (;;) {
      const qsizetype Start = View.indexOf(ItemStart, From);
      if (Start < 0) break;
      const qsizetype Begin = Start + ItemStart.size();
      const qsizetype End = View.indexOf(ItemEnd, Begin);
      if (End < 0) break;
      Text = View.sliced(Begin, End - Begin).toString();
      From = End + ItemEnd.size();
      ++Found;
    }
    benchmark::DoNotOptimize(Found);
    if (Found != Count) State.SkipWithError("the bare loop missed items");
  }
  State.SetItemsProcessed(State.iterations() * Count);
}

}  // namespace

BENCHMARK(CursorReadItems)->Arg(100)->Arg(10000)->Arg(100000);
BENCHMARK(BareIndexOf)->Arg(100)->Arg(100000);
