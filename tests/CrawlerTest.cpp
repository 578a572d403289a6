// The four section crawlers and the frame they share, driven through the scan engine alone
// against the loopback service (the window adds nothing to them). Every
// item's content sets an element's source address, so the classifier reports each item it is
// given as a likely tracker: the result pane shows which items were classified, in order.

#include <gtest/gtest.h>

#include <QFile>
#include <QMetaObject>
#include <atomic>
#include <chrono>
#include <thread>

#include "scan/ScanState.h"
#include "support/EngineScan.h"
#include "support/ServicePaths.h"

namespace {

const QString TID = QStringLiteral("12345");
const QByteArray VerifyTarget = VerifyPath + "12345";
const QString Likely = LikelyLabel;

QByteArray Fixture(const QString& Name) {
  QFile File(QStringLiteral(SENTAVI_TEST_DATA "/crawlers/") + Name);
  if (!File.open(QIODevice::ReadOnly)) ADD_FAILURE() << "missing fixture " << Name.toStdString();
  return File.readAll();
}

QByteArray Number(int N) { return QByteArray::number(N); }

// The engine on one service that plays both hosts, where TID 12345 is Owner's.
class TCrawlerTest : public testing::Test, public TEngineScan {
 protected:
  TCrawlerTest() : TEngineScan({.DateSeparator = QStringLiteral("/")}) {
    Service.ServePage(VerifyTarget, OwnerPageOf("Owner"));
    // One page at a time, so that the order of the requests is the order of the steps.
    Engine.MaxTransfers = 1;
  }

  // A Stop is given when Target is asked for, which is then left unanswered: the Stop is
  // handled while the scan waits for it.
  void StopAt(const QByteArray& Target) {
    Service.Serve(Target, TCannedAnswer::Page("").WithFault(TCannedAnswer::Silent));
    Service.OnRequest([this, Target](const TRecordedRequest& Request) {
      if (Request.Target == Target) PostStop();
    });
  }

  // One scan of one section, the home screen left out.
  void Scan(TCheckItem CheckItem, TScanKindIndex Kind) {
    Tick({CheckItem});
    SetKind(Kind);
    Start(TID);
  }

  void ServeFixtures(const std::vector<std::pair<QByteArray, QString>>& Pages) {
    for (const auto& [Target, Name] : Pages) Service.ServePage(Target, Fixture(Name));
  }

  // What the section asked for: every request after the verification page.
  QList<QByteArray> SectionTargets() const {
    QList<QByteArray> Targets = Service.RequestTargets();
    if (!Targets.isEmpty() && Targets.first() == VerifyTarget) Targets.removeFirst();
    return Targets;
  }

  // The status pane of a scan of one section that ran to its end.
  QStringList CompletedStatus(const QString& SectionLine, TScanKindIndex Kind) const {
    const QString KindName[] = {SimpleKindName, StandardKindName, DetailedKindName};
    return Stamped({StartLine(KindName[Kind]), TidConfirmed(TID, QStringLiteral("Owner")),
                    SectionLine, Completed},
                   TimeStamp);
  }

  static QStringList Likelies(const QStringList& Descriptions) {
    QStringList Lines;
    for (const QString& Description : Descriptions) Lines << Likely + Description;
    return Lines;
  }
};

// ---------------------------------------------------------------------------------------------
// What the four crawlers share, over pages built from one table row per section.

struct TSection {
  const char* Name;
  TCheckItem CheckItem;
  QString StartLine;
  QByteArray (*ListTarget)(int Page);
  QByteArray ListHead;                 // markup before the items of a list page
  QByteArray (*ListEntry)(int Item);   // what a list page holds for one item
  QByteArray Continuation;             // markup that tells a further list page is worth reading
  QByteArray (*ItemTarget)(int Item);  // null: the items are read from the list pages
  QByteArray (*ItemPage)(int Item);    // the page at ItemTarget
  QString (*Description)(int Item);
};

// The section's own fields, one item per number I: heading "Item<I>", stamp "S<I>".
const TSection Sections[] = {
    {"Intro", ciIntro, IntroStart, [](int N) { return IntroListPath("12345", N); }, "<table>\r\n",
     [](int I) {
       return "  <span class=\"num none02\">Item" + Number(I) + "</span>\r\n" +
              "  <span class=\"num none02\">S" + Number(I) + "</span>\r\n" +
              "  <td id=main_content>x.src=" + Number(I) + "</td>\r\n";
     },
     "  <td id=main_content></td>\r\n", nullptr, nullptr,
     [](int I) { return QStringLiteral("소개 - Item%1 (S%1)").arg(I); }},
    {"Board", ciBoard, BoardStart, [](int N) { return BoardListPath("12345", N); },
     "<table class=\"board-list\">\r\n",
     [](int I) { return "  <a href=\"board_view.asp?item_seq=" + Number(I) + "\">post</a>\r\n"; },
     "  <a href=\"board_view.asp?", [](int I) { return BoardViewPath("item_seq=" + Number(I)); },
     [](int I) {
       return "<p class=\"board-title\">Item" + Number(I) + "</p>\r\n<p class=\"date-num\">S" +
              Number(I) + "</p>\r\n<div id='main_content'>x.src=" + Number(I) + "</div>\r\n";
     },
     [](int I) { return QStringLiteral("게시판 - Item%1 (S%1)").arg(I); }},
    {"PhotoAlbum", ciPhotoAlbum, PhotoAlbumStart, [](int N) { return PhotoListPath("12345", N); },
     "<table>\r\n",
     [](int I) {
       return "  <td class=\"gray_b\" width=\"352\">Item" + Number(I) + "</td>\r\n" +
              "  <font class=\"num\" color=\"#333333\">S" + Number(I) + "</font>\r\n" +
              "  <span name=\"brd_content_" + Number(I) + "\">x.src=" + Number(I) + "</span>\r\n";
     },
     "  <input name=\"brd_content_count\">\r\n", nullptr, nullptr,
     [](int I) { return QStringLiteral("사진첩 - Item%1 (S%1)").arg(I); }},
    {"Diary", ciDiary, DiaryStart, [](int N) { return DiaryListPath("12345", N); },
     "<div class=\"diary-wrap\">\r\n",
     [](int I) {
       return "  <a href=\"v.asp?list_type=1&toyearmonday=Day" + Number(I) + "#e1\">day</a>\r\n";
     },
     "  <input name=\"brd_content_count\">\r\n",
     [](int I) { return DiaryDayPath("12345", "Day" + Number(I)); },
     [](int I) {
       return "<em class=\"now-date\">Item" + Number(I) + "</em>\r\n<span>MON</span> S" +
              Number(I) + " <br>\r\n<div id=main_content>x.src=" + Number(I) + "</div>\r\n";
     },
     [](int I) { return QStringLiteral("다이어리 - Item%1 (Item%1S%1)").arg(I); }},
};

void PrintTo(const TSection& Section, std::ostream* Out) { *Out << Section.Name; }

class TSectionTest : public TCrawlerTest, public testing::WithParamInterface<TSection> {
 protected:
  // List page Page holds the items First to Last and the continuation marker; their item pages
  // are served with it.
  QByteArray ListPage(int First, int Last) const {
    QByteArray Body = GetParam().ListHead;
    for (int I = First; I <= Last; ++I) Body += GetParam().ListEntry(I);
    return Body + GetParam().Continuation;
  }
  void ServeListPage(int Page, int First, int Last) {
    Service.ServePage(GetParam().ListTarget(Page), ListPage(First, Last));
    if (GetParam().ItemTarget == nullptr) return;
    for (int I = First; I <= Last; ++I) {
      Service.ServePage(GetParam().ItemTarget(I), GetParam().ItemPage(I));
    }
  }
  QStringList Descriptions(int First, int Last) const {
    QStringList Lines;
    for (int I = First; I <= Last; ++I) Lines << Likely + GetParam().Description(I);
    return Lines;
  }
  // The request that shows the section has dealt with item I.
  QByteArray LastRequestFor(int Item, int Page) const {
    return GetParam().ItemTarget != nullptr ? GetParam().ItemTarget(Item)
                                            : GetParam().ListTarget(Page);
  }
};

// The count is raised before it is compared, so the limit's next item is the last one.
TEST_P(TSectionTest, EndsAfterOneItemMoreThanTheLimit) {
  ServeListPage(1, 1, 12);
  Scan(GetParam().CheckItem, skSimple);

  EXPECT_EQ(Findings(), Descriptions(1, 9));
  EXPECT_EQ(SectionTargets().last(), LastRequestFor(9, 1));
  EXPECT_EQ(Service.RequestCount(GetParam().ListTarget(2)), 0);
  EXPECT_EQ(ProgressLines(), CompletedStatus(GetParam().StartLine, skSimple));
}

TEST_P(TSectionTest, FirstListPageThatFailsEndsTheSectionWithOneErrorLine) {
  Scan(GetParam().CheckItem, skStandard);

  QStringList Expected = CompletedStatus(GetParam().StartLine, skStandard);
  Expected.insert(3, TimeStamp + Failed);
  EXPECT_EQ(ProgressLines(), Expected);
  EXPECT_EQ(SectionTargets().last(), GetParam().ListTarget(1));
  EXPECT_EQ(Service.RequestCount(GetParam().ListTarget(1)), 1);
  EXPECT_EQ(Service.RequestCount(GetParam().ListTarget(2)), 0);
}

// Every list page says there is more; page 100 is fetched for that, and its item is not read.
TEST_P(TSectionTest, ReadsNinetyNineListPagesAndOnlyFetchesTheHundredth) {
  for (int Page = 1; Page <= 99; ++Page) ServeListPage(Page, 1, 0);
  ServeListPage(100, 1, 1);
  ServeListPage(101, 2, 2);
  Scan(GetParam().CheckItem, skSimple);

  EXPECT_EQ(Findings(), QStringList());
  for (int Page = 1; Page <= 100; ++Page) {
    ASSERT_EQ(Service.RequestCount(GetParam().ListTarget(Page)), 1) << "page " << Page;
  }
  EXPECT_EQ(Service.RequestCount(GetParam().ListTarget(101)), 0);
  if (GetParam().ItemTarget != nullptr) {
    EXPECT_EQ(Service.RequestCount(GetParam().ItemTarget(1)), 0);
  }
  EXPECT_EQ(SectionTargets().last(), GetParam().ListTarget(100));
  EXPECT_EQ(ProgressLines(), CompletedStatus(GetParam().StartLine, skSimple));
}

// A Stop clicked while the first page is being read is handled once that page is done; the
// next list page is still asked for. Where it carries the items, one more item is read from
// it; where its items are view pages of their own, no further page is asked for. Between the
// item pages of one list page no message is handled, so the whole first page is read.
TEST_P(TSectionTest, StopGivesUpThePageOnItsWay) {
  ServeListPage(1, 1, 2);
  ServeListPage(2, 3, 4);
  const QByteArray Trigger = LastRequestFor(2, 1);
  StopAt(Trigger);
  Scan(GetParam().CheckItem, skDetailed);

  // Where the items stand on the list page, the page itself was on its way.
  const bool ViewPages = GetParam().ItemTarget != nullptr;
  EXPECT_EQ(Findings(), ViewPages ? Descriptions(1, 1) : QStringList());
  EXPECT_EQ(SectionTargets().last(), Trigger);
  EXPECT_EQ(Service.RequestCount(GetParam().ListTarget(2)), 0);
  EXPECT_EQ(ProgressLines().last(), TimeStamp + Stopped);
  EXPECT_FALSE(ProgressLines().contains(TimeStamp + Failed));
}

// Every list page says there is more and holds no item: after a Stop no further list page is
// asked for, instead of every page up to the hundredth.
TEST_P(TSectionTest, StopEndsASectionWhosePagesHoldNoItem) {
  for (int Page = 1; Page <= 101; ++Page) ServeListPage(Page, 1, 0);
  StopAt(GetParam().ListTarget(3));
  Scan(GetParam().CheckItem, skSimple);

  EXPECT_EQ(SectionTargets().last(), GetParam().ListTarget(3));
  EXPECT_EQ(ProgressLines().last(), TimeStamp + Stopped);
}

// View pages that give no item are bounded like items: a list page of dead links costs the
// limit's worth of requests, not one per link.
TEST_P(TSectionTest, ViewPagesThatGiveNoItemAreBounded) {
  if (GetParam().ItemTarget == nullptr) GTEST_SKIP() << "the items stand on the list pages";
  QByteArray Links = GetParam().ListHead;
  for (int I = 1; I <= 40; ++I) Links += GetParam().ListEntry(I);
  Service.ServePage(GetParam().ListTarget(1), Links + GetParam().Continuation);
  Service.ServePage(GetParam().ItemTarget(5), GetParam().ItemPage(5));
  Scan(GetParam().CheckItem, skSimple);

  // Item 5 is read; of the 40 dead links, the ninth dead page ends the section.
  EXPECT_EQ(Findings(), Descriptions(5, 5));
  EXPECT_EQ(SectionTargets().last(), GetParam().ItemTarget(10));
  EXPECT_EQ(Service.RequestCount(GetParam().ListTarget(2)), 0);
}

INSTANTIATE_TEST_SUITE_P(Crawlers, TSectionTest, testing::ValuesIn(Sections),
                         [](const testing::TestParamInfo<TSection>& Info) {
                           return std::string(Info.param.Name);
                         });

// ---------------------------------------------------------------------------------------------
// Intro

const QByteArray IntroList1 = IntroListPath("12345", 1);
const QByteArray IntroList2 = IntroListPath("12345", 2);
const QByteArray IntroList3 = IntroListPath("12345", 3);

// Heading and stamp keep their white space; the page after the last one with items ends it.
TEST_F(TCrawlerTest, IntroReadsItsListPagesUntilOneLacksTheContentMarker) {
  ServeFixtures({{IntroList1, "intro/list1.html"}, {IntroList2, "intro/list2.html"}});
  Scan(ciIntro, skStandard);

  EXPECT_EQ(Result(), QStringList({Likely + QStringLiteral("소개 -  Hello  ( 2008.12.01 )"),
                                   Likely + QStringLiteral("소개 - Second (2008.12.02)"),
                                   Likely + QStringLiteral("소개 - Third (2008.12.03)"), QString(),
                                   SuspectsFound(3), TrackersFound(0), QString(),
                                   LikelyUsesTracker(QStringLiteral("Owner"))})
                          .join(QStringLiteral("\r\n")));
  EXPECT_EQ(ProgressLines(), CompletedStatus(IntroStart, skStandard));
  EXPECT_EQ(SectionTargets(), QList<QByteArray>({IntroList1, IntroList2, IntroList3}));
}

// Called on its own, outside a scan, a crawler fetches through a client of its own for the
// call instead of finding none; the engine holds no client afterwards.
TEST_F(TCrawlerTest, CrawlerCalledOutsideAScanHasAClientForTheCall) {
  ServeFixtures({{IntroList1, "intro/list1.html"}, {IntroList2, "intro/list2.html"}});
  Engine.ScanSection(ciIntro, TID, 20);

  EXPECT_EQ(Findings().size(), 3);
  EXPECT_EQ(SectionTargets(), QList<QByteArray>({IntroList1, IntroList2, IntroList3}));
  EXPECT_FALSE(Engine.HasSession());
}

TEST_F(TCrawlerTest, IntroWithoutItemsCostsTwoRequests) {
  Service.ServePage(IntroList1, "<html><body>Nothing yet.</body></html>");
  Service.ServePage(IntroList2, "<html><body>Nothing yet.</body></html>");
  Scan(ciIntro, skStandard);

  EXPECT_EQ(SectionTargets(), QList<QByteArray>({IntroList1, IntroList2}));
  EXPECT_EQ(ProgressLines(), CompletedStatus(IntroStart, skStandard));
  EXPECT_EQ(Findings(), QStringList());
}

// Heading and stamp are simply the next two spans, and after each cut the cursor steps over
// characters that later searches never see.
TEST_F(TCrawlerTest, IntroItemsAreWhatTheCursorFinds) {
  const QByteArray Span = "<span class=\"num none02\">";
  const struct {
    const char* Case;
    QByteArray Page;
    QStringList Descriptions;
  } Cases[] = {
      {"an item with one span takes its stamp from the next item",
       Span + "A</span>\r\n<td id=main_content>a.src=1</td>\r\n" + Span + "B</span>\r\n" + Span +
           "SB</span>\r\n<td id=main_content>b.src=1</td>\r\n",
       {QStringLiteral("소개 - A (B)")}},
      {"two characters after a content are stepped over",
       Span + "A</span>" + Span + "SA</span><td id=main_content>a.src=1</td>\r\n" + Span +
           "B</span>" + Span + "SB</span><td id=main_content>b.src=1</td>",
       {QStringLiteral("소개 - A (SA)"), QStringLiteral("소개 - B (SB)")}},
      {"so a heading one character behind a content is missed",
       Span + "A</span>" + Span + "SA</span><td id=main_content>a.src=1</td>\n" + Span +
           "B</span>" + Span + "SB</span><td id=main_content>b.src=1</td>",
       {QStringLiteral("소개 - A (SA)"), QStringLiteral("소개 - SB ()")}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Case);
    Service.ServePage(IntroList1, C.Page);
    Scan(ciIntro, skStandard);
    EXPECT_EQ(Findings(), Likelies(C.Descriptions));
  }
}

// ---------------------------------------------------------------------------------------------
// Guest board

const QByteArray BoardList1 = BoardListPath("12345", 1);
const QByteArray BoardList2 = BoardListPath("12345", 2);
const QByteArray BoardList3 = BoardListPath("12345", 3);
QByteArray BoardView(int Seq) {
  return BoardViewPath("board_no=0&amp;item_seq=" + Number(Seq) + "&amp;tid=12345");
}

// Links before the list table are not posts; a page without the table is searched from its
// start; link queries go out with their character references; a post that cannot be fetched
// is passed over without a word.
TEST_F(TCrawlerTest, BoardReadsEachPostFromItsViewPage) {
  ServeFixtures({{BoardList1, "board/list1.html"},
                 {BoardList2, "board/list2.html"},
                 {BoardView(1), "board/view1.html"},
                 {BoardView(3), "board/view3.html"}});
  Scan(ciBoard, skStandard);

  EXPECT_EQ(Findings(), Likelies({QStringLiteral("게시판 - Hi there ( 2008.12.01 )"),
                                  QStringLiteral("게시판 - Third (2008.12.03)")}));
  EXPECT_EQ(SectionTargets(), QList<QByteArray>({BoardList1, BoardView(1), BoardView(2), BoardList2,
                                                 BoardView(3), BoardList3}));
  EXPECT_EQ(ProgressLines(), CompletedStatus(BoardStart, skStandard));
}

// The first view page is read from the cursor's creation value 1, every later one from 0, and
// from 1 the first cut steps over one character more: a stamp marker one character behind the
// heading is found on the second view page only.
TEST_F(TCrawlerTest, BoardFirstViewPageIsReadFromOneAndLaterOnesFromZero) {
  Service.ServePage(BoardList1,
                    "<table class=\"board-list\">\r\n"
                    "<a href=\"board_view.asp?board_no=0&amp;item_seq=1&amp;tid=12345\">"
                    "</a>\r\n"
                    "<a href=\"board_view.asp?board_no=0&amp;item_seq=2&amp;tid=12345\">"
                    "</a>\r\n");
  const QByteArray View =
      "<td class=\"board-title\">Tight<-class=\"date-num\">2008.12.01</td>"
      "\r\n<div id='main_content'>x.src=1</div>";
  Service.ServePage(BoardView(1), View);
  Service.ServePage(BoardView(2), View);
  Scan(ciBoard, skStandard);

  EXPECT_EQ(Findings(), Likelies({QStringLiteral("게시판 - Tight ()"),
                                  QStringLiteral("게시판 - Tight (2008.12.01)")}));
}

TEST_F(TCrawlerTest, BoardPostThatCannotBeFetchedDoesNotCount) {
  QByteArray List = "<table class=\"board-list\">\r\n";
  for (int Seq = 1; Seq <= 11; ++Seq) {
    List += "<a href=\"board_view.asp?board_no=0&amp;item_seq=" + Number(Seq) +
            "&amp;tid=12345\">post</a>\r\n";
    if (Seq == 2) continue;
    Service.ServePage(BoardView(Seq), "<b class=\"board-title\">P" + Number(Seq) +
                                          "</b>\r\n<div id='main_content'>x.src=1</div>");
  }
  Service.ServePage(BoardList1, List);
  Scan(ciBoard, skSimple);

  QStringList Expected;
  for (int Seq : {1, 3, 4, 5, 6, 7, 8, 9, 10}) {
    Expected << Likely + QStringLiteral("게시판 - P%1 ()").arg(Seq);
  }
  EXPECT_EQ(Findings(), Expected);
  EXPECT_EQ(SectionTargets().last(), BoardView(10));
}

// ---------------------------------------------------------------------------------------------
// Photo album

const QByteArray PhotoMain = PhotoMainPath("12345");
const QByteArray PhotoBoard = PhotoBoardPath("12345", "7");
QByteArray PhotoList(int Page) { return PhotoListPath("12345", Page); }
QByteArray PhotoItem(const QByteArray& Heading, const QByteArray& ItemStamp) {
  return "<td class=\"gray_b\" width=\"352\">" + Heading +
         "</td>\r\n<font class=\"num\" color=\"#333333\">" + ItemStamp +
         "</font>\r\n<span name=\"brd_content_1\">x.src=1</span>\r\n";
}

// The list pass passes over what the first board showed: the same stamp once trimmed, in
// another letter case, or holding "=".
TEST_F(TCrawlerTest, PhotoAlbumListPassSkipsWhatTheFirstBoardShowed) {
  ServeFixtures({{PhotoMain, "photo/main.html"},
                 {PhotoBoard, "photo/board.html"},
                 {PhotoList(1), "photo/list1.html"},
                 {PhotoList(2), "photo/list2.html"}});
  Scan(ciPhotoAlbum, skStandard);

  EXPECT_EQ(Findings(), Likelies({QStringLiteral("사진첩 - Sunset (2008.12.01 10:00)"),
                                  QStringLiteral("사진첩 - Beach (Dec.02)"),
                                  QStringLiteral("사진첩 - Party (no=3)"),
                                  QStringLiteral("사진첩 - Forest (2008.12.04)"),
                                  QStringLiteral("사진첩 - Lake (2008.12.05)")}));
  EXPECT_EQ(SectionTargets(),
            QList<QByteArray>({PhotoMain, PhotoBoard, PhotoList(1), PhotoList(2), PhotoList(3)}));
  EXPECT_EQ(ProgressLines(), CompletedStatus(PhotoAlbumStart, skStandard));
}

TEST_F(TCrawlerTest, PhotoAlbumMainPageWithoutBoardNumberLeavesEveryItemToTheListPass) {
  Service.ServePage(PhotoMain, "<a href=\"imgbrd_list.asp?tid=12345&page=1\">album</a>");
  ServeFixtures({{PhotoBoard, "photo/board.html"}, {PhotoList(1), "photo/list1.html"}});
  Scan(ciPhotoAlbum, skStandard);

  EXPECT_EQ(Findings(), Likelies({QStringLiteral("사진첩 - Sunset (2008.12.01 10:00)"),
                                  QStringLiteral("사진첩 - Beach (DEC.02)"),
                                  QStringLiteral("사진첩 - Party (no=3)"),
                                  QStringLiteral("사진첩 - Forest (2008.12.04)")}));
  EXPECT_EQ(SectionTargets(), QList<QByteArray>({PhotoMain, PhotoList(1), PhotoList(2)}));
}

TEST_F(TCrawlerTest, PhotoAlbumLimitReachedOnTheFirstBoardEndsBeforeTheListPass) {
  ServeFixtures({{PhotoMain, "photo/main.html"}, {PhotoList(1), "photo/list1.html"}});
  QByteArray Board;
  for (int I = 1; I <= 12; ++I) Board += PhotoItem("P" + Number(I), "S" + Number(I));
  Service.ServePage(PhotoBoard, Board);
  Scan(ciPhotoAlbum, skSimple);

  QStringList Expected;
  for (int I = 1; I <= 9; ++I) Expected << Likely + QStringLiteral("사진첩 - P%1 (S%1)").arg(I);
  EXPECT_EQ(Findings(), Expected);
  EXPECT_EQ(SectionTargets(), QList<QByteArray>({PhotoMain, PhotoBoard}));
}

// A Stop during the list pass keeps what the main-page pass found and reads nothing more.
TEST_F(TCrawlerTest, PhotoAlbumStopDuringTheListPassKeepsTheFirstBoardsFindings) {
  ServeFixtures({{PhotoMain, "photo/main.html"}, {PhotoBoard, "photo/board.html"}});
  Service.ServePage(PhotoList(2), PhotoItem("Beach", "Dec.02") + PhotoItem("Lake", "2008.12.05"));
  StopAt(PhotoList(1));
  Scan(ciPhotoAlbum, skStandard);

  EXPECT_EQ(Findings(), Likelies({QStringLiteral("사진첩 - Sunset (2008.12.01 10:00)"),
                                  QStringLiteral("사진첩 - Beach (Dec.02)"),
                                  QStringLiteral("사진첩 - Party (no=3)")}));
  EXPECT_EQ(SectionTargets().last(), PhotoList(1));
  EXPECT_EQ(ProgressLines().last(), TimeStamp + Stopped);
}

// ---------------------------------------------------------------------------------------------
// Diary

const QByteArray DiaryMain = DiaryMainPath("12345");
const QByteArray DiaryFolder = DiaryFolderPath("12345", "3");
QByteArray DiaryList(int Page) { return DiaryListPath("12345", Page); }
QByteArray DiaryDay(const QByteArray& Day) { return DiaryDayPath("12345", Day); }

// Keys are the date and suffix, or the write time, or nothing. A day's view page is fetched
// once, whether its entries were classified or all passed over, and not again for a link on a
// later page. A later list page without the continuation marker is not read, whatever links
// it holds.
TEST_F(TCrawlerTest, DiaryFollowsDayLinksAndPassesOverWhatTheFirstFolderShowed) {
  ServeFixtures({{DiaryMain, "diary/main.html"},
                 {DiaryFolder, "diary/folder.html"},
                 {DiaryList(1), "diary/list1.html"},
                 {DiaryList(2), "diary/list2.html"},
                 {DiaryList(3), "diary/list3.html"},
                 {DiaryDay("20081201"), "diary/day20081201.html"},
                 {DiaryDay("20081202"), "diary/day20081202.html"},
                 {DiaryDay("20081203"), "diary/day20081203.html"}});
  Scan(ciDiary, skStandard);

  EXPECT_EQ(Findings(), Likelies({QStringLiteral("다이어리 - 2008.12.01 ( 2008.12.01 morning)"),
                                  QStringLiteral("다이어리 - 2008.12.02 (21:05)"),
                                  QStringLiteral("다이어리 - 2008.12.01 (2008.12.01evening)"),
                                  QStringLiteral("다이어리 - 2008.12.03 ()")}));
  EXPECT_EQ(
      SectionTargets(),
      QList<QByteArray>({DiaryMain, DiaryFolder, DiaryList(1), DiaryDay("20081201"),
                         DiaryDay("20081202"), DiaryList(2), DiaryDay("20081203"), DiaryList(3)}));
  EXPECT_EQ(ProgressLines(), CompletedStatus(DiaryStart, skStandard));
}

// Entries of different days written at the same time share a write time: they are two
// entries, and the one met again in the list pass is still one.
TEST_F(TCrawlerTest, DiaryTellsEntriesApartByDayAndWriteTime) {
  const auto Entry = [](const QByteArray& Date, const QByteArray& Content) {
    return "<em class=\"now-date\">" + Date +
           "</em>\r\n<span>X</span><span class=\"write-time\">(09:00)</span>\r\n"
           "<div id=main_content>" +
           Content + "</div>\r\n";
  };
  ServeFixtures({{DiaryMain, "diary/main.html"}});
  Service.ServePage(DiaryFolder, Entry("2008.12.01", "a.src=1"));
  Service.ServePage(DiaryList(1),
                    "<div class=\"diary-wrap\">"
                    "<a href=\"v.asp?&toyearmonday=20081201#e\">a</a>"
                    "<a href=\"v.asp?&toyearmonday=20081202#e\">b</a>"
                    "<a href=\"v.asp?&toyearmonday=20081201#e\">a again</a></div>");
  Service.ServePage(DiaryDay("20081201"), Entry("2008.12.01", "a.src=1"));
  Service.ServePage(DiaryDay("20081202"), Entry("2008.12.02", "<IMG SRC=//STATCOUNTER.COM/C.GIF>") +
                                              Entry("2008.12.02", "twice on one page"));
  Scan(ciDiary, skStandard);

  EXPECT_EQ(Findings(),
            QStringList({Likely + QStringLiteral("다이어리 - 2008.12.01 (09:00)"),
                         TrackerLabel + QStringLiteral("다이어리 - 2008.12.02 (09:00)")}));
  EXPECT_EQ(Service.RequestCount(DiaryDay("20081201")), 1);
  EXPECT_EQ(Service.RequestCount(DiaryDay("20081202")), 1);
}

// Two photos posted on one day share a stamp; the heading tells them apart, compared as a
// whole and without regard to letter case, like the stamp.
TEST_F(TCrawlerTest, PhotoAlbumTellsPostsApartByHeadingAndStamp) {
  ServeFixtures({{PhotoMain, "photo/main.html"}});
  Service.ServePage(PhotoBoard, PhotoItem("Sunset", "2008.12.01"));
  Service.ServePage(PhotoList(1), PhotoItem("SUNSET", "2008.12.01") +
                                      PhotoItem("Sunrise", "2008.12.01") +
                                      PhotoItem("Sun", "set2008.12.01"));
  Scan(ciPhotoAlbum, skStandard);

  EXPECT_EQ(Findings(), Likelies({QStringLiteral("사진첩 - Sunset (2008.12.01)"),
                                  QStringLiteral("사진첩 - Sunrise (2008.12.01)"),
                                  QStringLiteral("사진첩 - Sun (set2008.12.01)")}));
}

// What a page gives as the owner's name or an item's heading and stamp is shown cut to a
// length a person can read, its line breaks as blanks; ordinary texts are shown as they are.
TEST_F(TCrawlerTest, PageTextInThePanesIsCutToAReadableLength) {
  const QByteArray LongName = "Kim\r\nLee\n" + QByteArray(1000, 'n');
  Service.ServePage(VerifyTarget,
                    "<script>parent.document.title = \"" + LongName + ": home\";</script>");
  const QByteArray Span = "<span class=\"num none02\">";
  Service.ServePage(IntroList1, Span + QByteArray(300, 'h') + "</span>" + Span + "a\rb</span>" +
                                    "<td id=main_content>x.src=1</td>");
  Scan(ciIntro, skStandard);

  const QString ShownName = QStringLiteral("Kim Lee ") + QString(55, u'n') + QChar(0x2026);
  EXPECT_EQ(ProgressLines()[1], TimeStamp + TidConfirmed(TID, ShownName));
  // The pane shows as much of the name as a person reads at a glance, and no more.
  EXPECT_EQ(ProgressLines()[1].size() - (TimeStamp + TidConfirmed(TID, QString())).size(),
            ShownOwnerNameLength);
  EXPECT_EQ(Findings(), Likelies({QStringLiteral("소개 - ") + QString(255, u'h') + QChar(0x2026) +
                                  QStringLiteral(" (a b)")}));
  EXPECT_TRUE(Result().endsWith(LikelyUsesTracker(ShownName)));
}

// ---------------------------------------------------------------------------------------------
// Each item once per section, and pages asked for ahead bounded by the transfers, one page at
// a time and several.

class TItemsOnceTest : public TCrawlerTest, public testing::WithParamInterface<int> {
 protected:
  TItemsOnceTest() { Engine.MaxTransfers = GetParam(); }

  static QByteArray BoardLink(int Seq) {
    return "<a href=\"board_view.asp?board_no=0&amp;item_seq=" + Number(Seq) +
           "&amp;tid=12345\">post</a>\r\n";
  }
  static QByteArray BoardListOf(const QList<int>& Seqs) {
    QByteArray List = "<table class=\"board-list\">\r\n";
    for (const int Seq : Seqs) List += BoardLink(Seq);
    return List;
  }
  void ServePosts(int First, int Last) {
    for (int Seq = First; Seq <= Last; ++Seq)
      Service.ServePage(BoardView(Seq), "<b class=\"board-title\">P" + Number(Seq) +
                                            "</b>\r\n<div id='main_content'>x.src=1</div>");
  }
  static QStringList Posts(const QList<int>& Seqs) {
    QStringList Lines;
    for (const int Seq : Seqs) Lines << Likely + QStringLiteral("게시판 - P%1 ()").arg(Seq);
    return Lines;
  }
};

// A post linked many times on its page is fetched and found once; the repeats count among the
// view pages that give no item, not as items.
TEST_P(TItemsOnceTest, PostLinkedManyTimesIsReadOnce) {
  QList<int> Links = {1, 2};
  for (int I = 0; I < 10; ++I) Links << 1;
  Links << 3;
  Service.ServePage(BoardList1, BoardListOf(Links));
  ServePosts(1, 3);
  Scan(ciBoard, skStandard);
  EXPECT_EQ(Findings(), Posts({1, 2, 3}));
  EXPECT_EQ(Service.RequestCount(BoardView(1)), 1);

  // Repeats past the bound of view pages without an item end the section, as dead links do.
  Links = {1};
  for (int I = 0; I < 30; ++I) Links << 1;
  Links << 2;
  Service.ServePage(BoardList1, BoardListOf(Links));
  Service.ClearRequests();
  Scan(ciBoard, skSimple);
  EXPECT_EQ(Findings(), Posts({1}));
  EXPECT_EQ(Service.RequestCount(BoardView(2)), 0);
}

// A notice pinned on every list page is one post.
TEST_P(TItemsOnceTest, PinnedPostIsReadOnce) {
  Service.ServePage(BoardList1, BoardListOf({9, 1}));
  Service.ServePage(BoardList2, BoardListOf({9, 2}));
  Service.ServePage(BoardList3, BoardListOf({9, 3}));
  ServePosts(1, 3);
  ServePosts(9, 9);
  Scan(ciBoard, skStandard);
  EXPECT_EQ(Findings(), Posts({9, 1, 2, 3}));
  EXPECT_EQ(Service.RequestCount(BoardView(9)), 1);
  EXPECT_EQ(ProgressLines(), CompletedStatus(BoardStart, skStandard));
}

// A photo or an intro item met again on a later list page, the same heading, stamp and
// content, is classified once; items that merely share a heading and a stamp are each read.
TEST_P(TItemsOnceTest, PhotoAndIntroItemMetAgainAreReadOnce) {
  Service.ServePage(PhotoMain, "no board here");
  Service.ServePage(PhotoList(1), PhotoItem("Sea", "12.01") + PhotoItem("Sky", "12.02") +
                                      "<td class=\"gray_b\" width=\"352\">Sky</td>"
                                      "<font class=\"num\" color=\"#333333\">12.02</font>"
                                      "<span name=\"brd_content_1\">y.src=1</span>");
  Service.ServePage(PhotoList(2), PhotoItem("Sea", "12.01") + PhotoItem("Sun", "12.03"));
  Scan(ciPhotoAlbum, skStandard);
  EXPECT_EQ(
      Findings(),
      Likelies({QStringLiteral("사진첩 - Sea (12.01)"), QStringLiteral("사진첩 - Sky (12.02)"),
                QStringLiteral("사진첩 - Sky (12.02)"), QStringLiteral("사진첩 - Sun (12.03)")}));

  const QByteArray Span = "<span class=\"num none02\">";
  auto Intro = [&](const QByteArray& Heading, const QByteArray& Content) {
    return Span + Heading + "</span>" + Span + "12.01</span><td id=main_content>" + Content +
           "</td>\r\n";
  };
  Service.ServePage(IntroList1, Intro("Hi", "a.src=1") + Intro("Hi", "b.src=1"));
  Service.ServePage(IntroList2, Intro("Hi", "a.src=1") + Intro("Bye", "a.src=1"));
  Service.ClearRequests();
  Scan(ciIntro, skStandard);
  EXPECT_EQ(Findings(),
            Likelies({QStringLiteral("소개 - Hi (12.01)"), QStringLiteral("소개 - Hi (12.01)"),
                      QStringLiteral("소개 - Bye (12.01)")}));
  EXPECT_EQ(SectionTargets(), QList<QByteArray>({IntroList1, IntroList2, IntroList3}));
}

// Days of ten entries each: the limit is reached on the second day, and the days linked after
// it, which stall, are asked for no further ahead than the transfers allow, then given up.
TEST_P(TItemsOnceTest, DaysOfManyEntriesAskForFewDaysAhead) {
  QByteArray List = "<div class=\"diary-wrap\">\r\n";
  for (int Day = 1; Day <= 30; ++Day) {
    const QByteArray Date = "200812" + Number(Day).rightJustified(2, '0');
    List += "<a href=\"v.asp?list_type=1&toyearmonday=" + Date + "#e\">day</a>\r\n";
    QByteArray Entries;
    for (int Entry = 1; Entry <= 10; ++Entry)
      Entries += "<em class=\"now-date\">" + Date + "</em><span>MON</span> E" + Number(Entry) +
                 " <br>\r\n<div id=main_content>x.src=1</div>\r\n";
    if (Day <= 2) {
      Service.ServePage(DiaryDay(Date), Entries);
    } else {
      Service.Serve(DiaryDay(Date), TCannedAnswer::Page("").WithFault(TCannedAnswer::Silent));
    }
  }
  Service.ServePage(DiaryList(1), List + "</div>");
  Tick({ciDiary});
  SetKind(skSimple);
  EXPECT_TRUE(StartAndEndWithin(std::chrono::seconds(5), TID));
  EXPECT_EQ(Findings().size(), 9);
  int DaysAskedFor = 0;
  for (const QByteArray& Target : SectionTargets()) DaysAskedFor += Target.contains("toyearmonday");
  EXPECT_LE(DaysAskedFor, 1 + GetParam());
  EXPECT_EQ(ProgressLines(), CompletedStatus(DiaryStart, skSimple));
}

// Posts at the size cap whose first is answered last: while it is awaited, no more posts are
// asked for than the transfers allow, so the pages that have arrived and wait stay bounded.
TEST_P(TItemsOnceTest, PostsAnsweredInReverseOrderAreAskedForBoundedAhead) {
  Engine.HttpLimits.MaxBodyBytes = 64 * 1024;
  QList<int> Seqs;
  for (int Seq = 1; Seq <= 30; ++Seq) Seqs << Seq;
  Service.ServePage(BoardList1, BoardListOf(Seqs));
  const QByteArray Body = "<b class=\"board-title\">P</b>\r\n<div id='main_content'>x.src=1</div>";
  const QByteArray Post = Body + QByteArray(Engine.HttpLimits.MaxBodyBytes - Body.size(), ' ');
  std::atomic<int> AskedWhileFirstWaited{0};
  Service.SetHandler([&](const TRecordedRequest& Request) -> std::optional<TCannedAnswer> {
    if (!Request.Target.contains("board_view")) return std::nullopt;
    if (Request.Target != BoardView(1)) return TCannedAnswer::Page(Post);
    // The first post waits for the others, as long as more keep coming.
    int Asked = 0;
    for (int Round = 0; Round < 20; ++Round) {
      int Now = 0;
      for (const QByteArray& Target : Service.RequestTargets())
        Now += Target.contains("board_view");
      if (Now == Asked && Round > 2) break;
      Asked = Now;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    AskedWhileFirstWaited = Asked;
    return TCannedAnswer::Page(Post);
  });
  Scan(ciBoard, skStandard);
  EXPECT_EQ(Findings().size(), 21);
  EXPECT_LE(AskedWhileFirstWaited.load(), 1 + GetParam());
}

INSTANTIATE_TEST_SUITE_P(Transfers, TItemsOnceTest, testing::Values(1, 6),
                         [](const testing::TestParamInfo<int>& Info) {
                           return Info.param == 1 ? std::string("OneAtATime")
                                                  : std::string("SixAtOnce");
                         });

}  // namespace
