#include <benchmark/benchmark.h>

#include "scan/ContentClassifier.h"
#include "scan/ScanState.h"
#include "ui/MainForm.h"

namespace {

// Upper-cased post content of exactly Size characters that names a script, so that the tag
// loop runs, and is otherwise full of pictures and large Flash objects that are no finding:
// every tag is looked at and the classification runs to the end.
QString BusyContent(qsizetype Size) {
  QString Content = QStringLiteral("<SCRIPT TYPE=\"TEXT/JAVASCRIPT\">VAR N = 1;</SCRIPT>\r\n");
  const QString Picture = QStringLiteral(
      "<P>오늘 찍은 사진 %1</P><IMG SRC=\"HTTP://PHOTO.EXAMPLE/ALBUM/%1.JPG\" WIDTH=\"120\" "
      "HEIGHT=\"90\" BORDER=0 ALT=\"사진\"><BR>\r\n");
  const QString Flash = QStringLiteral(
      "<EMBED SRC=\"HTTP://MEDIA.EXAMPLE/PLAYER%1.SWF\" WIDTH=400 HEIGHT=300 "
      "TYPE=\"APPLICATION/X-SHOCKWAVE-FLASH\"></EMBED>\r\n");
  for (int I = 0;; ++I) {
    const QString Next = (I % 8 == 7 ? Flash : Picture).arg(I);
    if (Content.size() + Next.size() > Size) break;
    Content += Next;
  }
  Content += QString(Size - Content.size(), QLatin1Char(' '));
  return Content;
}

void InspectContent(benchmark::State& State) {
  const QString Content = BusyContent(State.range(0));
  const QString Description = QStringLiteral("사진첩 - 여행 (2009-01-28)");
  TMainForm Form;
  SuspectCount = 0;
  TrackerCount = 0;
  for (auto _ : State) Form.InspectContent(Content, Description);
  if (SuspectCount != 0 || TrackerCount != 0) State.SkipWithError("the content gave a finding");
  State.SetBytesProcessed(State.iterations() * State.range(0));
}

// The classification alone, with the bundled tracker lists (1) and without them (0): what the
// lists' lookups and rules add to every character.
void ClassifyContent(benchmark::State& State) {
  const QString Content = BusyContent(State.range(0));
  const QString Description = QStringLiteral("사진첩 - 여행 (2009-01-28)");
  const TTrackerHosts NoHosts;
  const TFilterRules NoRules;
  const TTrackerHosts& Hosts = State.range(1) ? BundledTrackerHosts() : NoHosts;
  const TFilterRules& Rules = State.range(1) ? BundledFilterRules() : NoRules;
  for (auto _ : State) {
    const TFinding Finding = ClassifyContent(Content, Description, {}, Hosts, Rules);
    if (Finding.Level != flNothing) {
      State.SkipWithError("the content gave a finding");
      break;
    }
  }
  State.SetBytesProcessed(State.iterations() * State.range(0));
}

}  // namespace

BENCHMARK(InspectContent)->Arg(1024)->Arg(64 * 1024)->Arg(1024 * 1024);
BENCHMARK(ClassifyContent)->ArgsProduct({{1024, 64 * 1024, 1024 * 1024}, {0, 1}});
