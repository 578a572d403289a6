// Pages a member could write to make the crawlers slow: as large as a fetch may be, full of
// items that are read but lead nowhere, the markers that would end a search early left out.
// Each crawler reads its page through the window and the loopback service, as in a scan; the
// goal is that a page of 16 MiB costs no more per byte than one of 1 MiB.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>
#include <vector>

#include "loopback/LoopbackService.h"
#include "scan/SeenList.h"
#include "ui/MainForm.h"

namespace {

const QByteArray TID = "1234";
constexpr int ItemLimit = 50;  // the detailed kind's

// Page with Item repeated up to Size bytes, a line of filler after each, so that an item is
// about as long as a real list item with its markup.
QByteArray Repeated(QByteArray Page, const QByteArray& Item, qsizetype Size) {
  const QByteArray Filler =
      "<p class=\"photo-note\">" + QByteArray(440, 'x') + "</p>\r\n";  // no marker in it
  const QByteArray Unit = Item + Filler;
  Page.reserve(Size);
  while (Page.size() + Unit.size() <= Size) Page += Unit;
  return Page;
}

struct THostilePages {
  std::vector<std::pair<QByteArray, QByteArray>> Pages;
  QByteArray Reached;  // a target the crawler asks for only once it has read the page to its end
};

// The album's first board holds one item, so the list page's items, all with its stamp, are
// passed over and never count toward the item limit; no item has content.
THostilePages PhotoPages(qsizetype Size) {
  const QByteArray Stamp = "<font class=\"num\" color=\"#333333\">2009-01-28 12:00</font>";
  const QByteArray Item = "<td class=\"gray_b\" width=\"352\">Photo</td>" + Stamp + "\r\n";
  const QByteArray List =
      "/pims/board/image/imgbrd_list.asp?urlstr=phot&list_type=0&board_no=0&"
      "tid=" +
      TID + "&cpage=";
  return {{{"/pims/main/pims_photo.asp?urlstr=phot&tid=" + TID,
            "<a href=\"imgbrd_list.asp?urlstr=phot&tid=" + TID + "&board_no=1&x=1\">"},
           {"/pims/board/image/imgbrd_list.asp?urlstr=phot&tid=" + TID + "&board_no=1",
            Item + "<span name=\"brd_content_1\">first</span>"},
           {List + "1", Repeated("<html><body>\r\n", Item, Size)}},
          List + "2"};
}

// The first folder's entry has neither suffix nor write time, so its key is empty; so are the
// keys of the day view's entries, which are all passed over, each after a search for a suffix
// and a write time that the page does not hold.
THostilePages DiaryPages(qsizetype Size) {
  const QByteArray Item = "<em class=\"now-date\">2009.01.28</em><br>\r\n";
  const QByteArray View = "/pims/diary5/mydiary/diary5_mydiary_itemview.asp?";
  const QByteArray List =
      "/pims/diary5/mydiary/diary5_mydiary_list.asp?list_type=1&folder_no=0&"
      "tid=" +
      TID + "&cpage=";
  return {{{"/pims/main/pims_diary.asp?urlstr=diar&tid=" + TID,
            "<a href=\"x?tid=" + TID + "&urlstr=diar&list_type=2&folder_no=1&y=1\">"},
           {View + "urlstr=diar&list_type=2&tid=" + TID + "&folder_no=1", Item},
           {List + "1", "<div class=\"diary-wrap\"><a href=\"x?&toyearmonday=20090128#\">"},
           {View + "list_type=1&folder_no=0&toyearmonday=20090128&tid=" + TID,
            Repeated("<html><body>\r\n", Item, Size)}},
          List + "2"};
}

// Items whose content marker is missing: each one's search for it runs to the end of the page.
THostilePages IntroPages(qsizetype Size) {
  const QByteArray Item =
      "<span class=\"num none02\">Intro</span><span class=\"num none02\">2009-01-28</span>\r\n";
  const QByteArray List = "/pims/profile/i_profile_list.asp?tid=" + TID + "&cpage=";
  // Read to the item limit, so the next list page is never asked for.
  return {{{List + "1", Repeated("<html><body>\r\n", Item, Size)}}, {}};
}

// No list-table marker, and links spread over the whole page; every post's page lacks its
// stamp and content markers.
THostilePages BoardPages(qsizetype Size) {
  const QByteArray List =
      "/pims/board/general/board_list.asp?board_no=0&urlstr=visi&tid=" + TID + "&cpage=";
  THostilePages Pages;
  const QByteArray Filler = Repeated({}, "<br>\r\n", Size / (ItemLimit + 1));
  QByteArray Page = "<html><body>\r\n";
  for (int I = 0; I <= ItemLimit; ++I) {
    Page += Filler + "<a href=\"board_view.asp?no=" + QByteArray::number(I) + "\">x</a>\r\n";
    Pages.Pages.push_back({"/pims/board/general/board_view.asp?no=" + QByteArray::number(I),
                           "<b class=\"board-title\">Post</b><div>no content here</div>"});
  }
  Pages.Pages.push_back({List + "1", Page});
  Pages.Reached = "/pims/board/general/board_view.asp?no=" + QByteArray::number(ItemLimit);
  return Pages;
}

// One section's hostile pages, read through the window's operation for that section.
void ReadHostilePage(benchmark::State& State, TCheckItem Section,
                     THostilePages (*MakePages)(qsizetype)) {
  const qsizetype Size = State.range(0);
  const THostilePages Pages = MakePages(Size);
  TLoopbackService Service;
  for (const auto& [Target, Body] : Pages.Pages) Service.ServePage(Target, Body);
  TMainForm Form({Service.Address(), Service.Address()});
  const QString Tid = QString::fromLatin1(TID);
  for (auto _ : State) {
    Form.Memo_Progress->clear();
    Form.Memo_Result->clear();
    Service.ClearRequests();
    Form.ScanSection(SectionOf(Section), Tid, ItemLimit);
  }
  if (!Pages.Reached.isEmpty() && Service.RequestCount(Pages.Reached) != 1) {
    State.SkipWithError("the crawler did not read its page to the end");
  }
  State.SetBytesProcessed(State.iterations() * Size);
}

void HostilePhotoList(benchmark::State& State) { ReadHostilePage(State, ciPhotoAlbum, PhotoPages); }
void HostileDiaryDay(benchmark::State& State) { ReadHostilePage(State, ciDiary, DiaryPages); }
void HostileIntroList(benchmark::State& State) { ReadHostilePage(State, ciIntro, IntroPages); }
void HostileBoardList(benchmark::State& State) { ReadHostilePage(State, ciBoard, BoardPages); }

// A lookup that misses, among keys that share its first 998 characters: the worst a list that
// compares key by key can meet.
void SeenListLookup(benchmark::State& State) {
  const QString Common(998, QLatin1Char('k'));
  TSeenList Seen;
  for (int I = 0; I < State.range(0); ++I) Seen.Add(Common + QString::number(I + 10));
  const QString Absent = Common + QLatin1Char('#');
  for (auto _ : State) benchmark::DoNotOptimize(Seen.Contains(Absent));
  if (Seen.Contains(Absent)) State.SkipWithError("an absent key was found");
}

}  // namespace

// A page as large as the crawler meets it at most and one sixteenth of that.
void PageSizes(benchmark::internal::Benchmark* Benchmark) {
  Benchmark->Arg(1 << 20)->Arg(16 << 20)->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(HostilePhotoList)->Apply(PageSizes);
BENCHMARK(HostileDiaryDay)->Apply(PageSizes);
BENCHMARK(HostileIntroList)->Apply(PageSizes);
BENCHMARK(HostileBoardList)->Apply(PageSizes);
BENCHMARK(SeenListLookup)->Arg(1)->Arg(50);
