// What the classifier costs on one post: busy posts of growing size, and hostile ones.
#include <benchmark/benchmark.h>

#include "scan/ContentClassifier.h"
#include "scan/FilterRules.h"
#include "scan/ScanState.h"
#include "scan/TrackerHosts.h"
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

// The classification alone: without the bundled lists (0), with the tracker hosts alone (1),
// and with the hosts and the network rules on every request, as the program runs it (2).
void ClassifyContent(benchmark::State& State) {
  const QString Content = BusyContent(State.range(0));
  const QString Description = QStringLiteral("사진첩 - 여행 (2009-01-28)");
  const TTrackerHosts NoHosts;
  const TFilterRules NoRules;
  const TTrackerHosts& Hosts = State.range(1) >= 1 ? BundledTrackerHosts() : NoHosts;
  const TFilterRules& Rules = State.range(1) >= 2 ? BundledFilterRules() : NoRules;
  for (auto _ : State) {
    const TFinding Finding = ClassifyContent(Content, Description, {}, Hosts, Rules);
    if (Finding.Level != flNothing) {
      State.SkipWithError("the content gave a finding");
      break;
    }
  }
  State.SetBytesProcessed(State.iterations() * State.range(0));
}

// Posts a member could write to make the requests of a post costly, of exactly Size
// characters: one script of literals joined with "+" (0), pictures beyond the bound on a
// post's requests (1), parentheses nested far deeper than the script reader follows (2), a
// name given a URL as long as one may be, joined again and again (3).
QString HostilePost(qsizetype Size, int Kind) {
  const QString Unit = Kind == 0   ? QStringLiteral("'http://a'+")
                       : Kind == 1 ? QStringLiteral("<img src=//a.example/p.gif>")
                       : Kind == 2 ? QStringLiteral("(('http://a.example/'+")
                                   : QStringLiteral("u+'';");
  QString Post = QStringLiteral("<script>");
  if (Kind == 3)
    Post += QStringLiteral("var u='http://a.example/") + QString(4000, u'a') + QStringLiteral("';");
  while (Post.size() + Unit.size() <= Size) Post += Unit;
  Post += QString(Size - Post.size(), QLatin1Char(' '));
  return Post;
}

// A hostile post classified as the program does, lists and all: its time per character stays
// that of a smaller one.
void ClassifyHostilePost(benchmark::State& State) {
  const QString Post = HostilePost(State.range(0), static_cast<int>(State.range(1)));
  const QString Upper = Post.toUpper();
  const QString Description = QStringLiteral("게시판 - 공격 (2009-01-28)");
  for (auto _ : State) benchmark::DoNotOptimize(ClassifyContent(Upper, Description, Post));
  State.SetBytesProcessed(State.iterations() * State.range(0));
}

}  // namespace

BENCHMARK(InspectContent)->Arg(1024)->Arg(64 * 1024)->Arg(1024 * 1024);
BENCHMARK(ClassifyContent)->ArgsProduct({{1024, 64 * 1024, 1024 * 1024}, {0, 1, 2}});
BENCHMARK(ClassifyHostilePost)->ArgsProduct({{64 * 1024, 1024 * 1024}, {0, 1, 2, 3}});
