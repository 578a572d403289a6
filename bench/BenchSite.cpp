#include "BenchSite.h"

#include <QApplication>
#include <QStringList>

#include "CodePage.h"
#include "LoopbackService.h"
#include "TrackerSignatures.h"
#include "Unit1.h"

namespace {

// Items on one list page, list pages per section (far more than a detailed scan reads), and
// what the first photo board and the first diary folder hold.
constexpr int PerPage = 10;
constexpr int ListPages = 20;
constexpr int FirstBoardItems = 10;
constexpr int FirstFolderEntries = 5;
// The detailed kind's item limit: each crawler classifies one item more than this.
constexpr int ItemLimit = 50;

const QString TID = QStringLiteral("20090128");

// The markup around every page's own part: menus, styles and scripts of the frame, the bulk of
// a real page's bytes, with no marker any crawler looks for.
QString Frame(const QString& Inner) {
  QString Page = QStringLiteral(
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=ks_c_5601-1987\">"
      "<title>미니홈피</title><style>body{margin:0;font:12px 굴림} .menu a{color:#333}</style>"
      "</head><body>\r\n");
  for (int I = 0; I < 120; ++I) {
    Page += QStringLiteral(
                "<div class=\"menu\"><a href=\"/pims/menu.asp?m=%1\">메뉴 항목 %1</a> | "
                "<a href=\"/pims/help.asp?h=%1\">도움말</a></div>\r\n")
                .arg(I);
  }
  return Page + Inner + QStringLiteral("\r\n</body></html>\r\n");
}

// One post's body, lower case as members write it. Most are text and pictures; every fourth
// mentions a script, so that the classifier reads all its tags; one in a section names a known
// tracker's domain.
QString PostBody(int Item) {
  QString Body =
      QStringLiteral("<p>오늘은 날씨가 맑았다. 친구들과 공원에 다녀왔다. %1번째 이야기.</p>\r\n")
          .arg(Item);
  if (Item % 4 == 0)
    Body += QStringLiteral("<script type=\"text/javascript\">var n = %1;</script>").arg(Item);
  for (int I = 0; I < 6; ++I) {
    Body += QStringLiteral(
                "<img src=\"http://photo.example/%1/%2.jpg\" width=\"400\" height=\"300\" "
                "border=0><br>사진 설명 %2<br>\r\n")
                .arg(Item)
                .arg(I);
  }
  if (Item == 17) {
    Body += QStringLiteral("<a href=\"http://") + TrackerSignatures[0].MatchKey.toLower() +
            QStringLiteral("/\">방문자</a>");
  }
  return Body;
}

QString IntroList(int Page) {
  QString Inner;
  for (int I = 0; I < PerPage; ++I) {
    const int Item = (Page - 1) * PerPage + I;
    Inner += QStringLiteral(
                 "<tr><td><span class=\"num none02\">소개 %1</span></td>\r\n"
                 "<td><span class=\"num none02\">2009.01.%2</span></td></tr>\r\n"
                 "<tr><td id=main_content>%3</td></tr>\r\n")
                 .arg(Item)
                 .arg(1 + Item % 28)
                 .arg(PostBody(Item));
  }
  return Frame(Inner);
}

QString BoardList(int Page) {
  QString Inner = QStringLiteral("<table class=\"board-list\">\r\n");
  for (int I = 0; I < PerPage; ++I) {
    const int Item = (Page - 1) * PerPage + I;
    Inner += QStringLiteral(
                 "<tr><td><a href=\"board_view.asp?board_no=0&amp;item_seq=%1&tid=%2\">"
                 "방명록 %1</a></td></tr>\r\n")
                 .arg(Item)
                 .arg(TID);
  }
  return Frame(Inner + QStringLiteral("</table>"));
}

QString BoardViewTarget(int Item) {
  return QStringLiteral("/pims/board/general/board_view.asp?board_no=0&amp;item_seq=%1&tid=%2")
      .arg(Item)
      .arg(TID);
}

QString BoardView(int Item) {
  return Frame(QStringLiteral("<td class=\"board-title\">  방명록 %1  </td>\r\n"
                              "<span class=\"date-num\">2009.01.28 12:%2</span>\r\n"
                              "<div id='main_content'>%3</div>\r\n")
                   .arg(Item)
                   .arg(Item % 60, 2, 10, QLatin1Char('0'))
                   .arg(PostBody(Item)));
}

// Photo items in list order: the first board's items come first, so a list pass meets them
// (and passes over them) before any new one.
QString PhotoItems(int First, int Count) {
  QString Inner;
  for (int Item = First; Item < First + Count; ++Item) {
    Inner += QStringLiteral(
                 "<tr><td class=\"gray_b\" width=\"352\"> 사진 %1 </td>\r\n"
                 "<td><font class=\"num\" color=\"#333333\"> 2009.01.28 %2 </font></td></tr>\r\n"
                 "<tr><td><span name=\"brd_content_%1\">%3</span></td></tr>\r\n")
                 .arg(Item)
                 .arg(Item, 4, 10, QLatin1Char('0'))
                 .arg(PostBody(Item));
  }
  return Frame(Inner);
}

// Diary entries by day: day N has one entry. The first folder holds the first days' entries,
// which the list pass meets again in those days' view pages.
QString DayValue(int Day) { return QStringLiteral("2009%1").arg(Day, 4, 10, QLatin1Char('0')); }

QString DiaryEntry(int Day) {
  return QStringLiteral(
             "<div class=\"entry\"><em class=\"now-date\">2009.%1</em>\r\n"
             "<span class=\"weekday\">수</span> 첫 글 </p>\r\n"
             "<div id=main_content>%2</div></div>\r\n")
      .arg(Day, 4, 10, QLatin1Char('0'))
      .arg(PostBody(Day));
}

QString DiaryList(int Page) {
  QString Inner = QStringLiteral("<div class=\"diary-wrap\">\r\n");
  for (int I = 0; I < PerPage; ++I) {
    const int Day = (Page - 1) * PerPage + I + 1;
    Inner += QStringLiteral(
                 "<li><a href=\"diary5_mydiary_itemview.asp?list_type=1&folder_no=0&toyearmonday=%1"
                 "#entry\">%1</a></li>\r\n")
                 .arg(DayValue(Day));
  }
  return Frame(Inner + QStringLiteral("</div><form name=\"brd_content_list\"></form>"));
}

int ListPagesRead() { return (ItemLimit + 1 + PerPage - 1) / PerPage; }

}  // namespace

TBenchSite LargeMember() {
  TBenchSite Site;
  Site.TID = TID;
  auto Add = [&](const QString& Target, const QString& Page) {
    Site.Pages.emplace_back(Target.toLatin1(), EncodeAnsi(Page));
  };

  Add(QStringLiteral("/pims/main/pims_main4.asp?urlstr=&tid=") + TID,
      Frame(QStringLiteral(
          "<script>parent.document.title = \"김민지:미니홈피\";</script>\r\n"
          "<div><a id=\"PreViewWindow\" href=\"#\"><img src=\"home.jpg\"></a></div>")));
  for (int Page = 1; Page <= ListPages; ++Page) {
    Add(QStringLiteral("/pims/profile/i_profile_list.asp?tid=%1&cpage=%2").arg(TID).arg(Page),
        IntroList(Page));
    Add(QStringLiteral("/pims/board/general/board_list.asp?board_no=0&urlstr=visi&tid=%1&cpage=%2")
            .arg(TID)
            .arg(Page),
        BoardList(Page));
    for (int I = 0; I < PerPage; ++I) {
      const int Item = (Page - 1) * PerPage + I;
      Add(BoardViewTarget(Item), BoardView(Item));
    }
    Add(QStringLiteral(
            "/pims/board/image/imgbrd_list.asp?urlstr=phot&list_type=0&board_no=0&tid=%1&cpage=%2")
            .arg(TID)
            .arg(Page),
        PhotoItems((Page - 1) * PerPage, PerPage));
    Add(QStringLiteral(
            "/pims/diary5/mydiary/diary5_mydiary_list.asp?list_type=1&folder_no=0&tid=%1&cpage=%2")
            .arg(TID)
            .arg(Page),
        DiaryList(Page));
    for (int I = 0; I < PerPage; ++I) {
      const int Day = (Page - 1) * PerPage + I + 1;
      Add(QStringLiteral("/pims/diary5/mydiary/diary5_mydiary_itemview.asp?list_type=1&folder_no=0"
                         "&toyearmonday=%1&tid=%2")
              .arg(DayValue(Day))
              .arg(TID),
          Frame(DiaryEntry(Day)));
    }
  }

  Add(QStringLiteral("/pims/main/pims_photo.asp?urlstr=phot&tid=") + TID,
      Frame(QStringLiteral(
                "<a href=\"/pims/board/image/imgbrd_list.asp?tid=%1&board_no=3&urlstr=phot\">"
                "여행</a>")
                .arg(TID)));
  Add(QStringLiteral("/pims/board/image/imgbrd_list.asp?urlstr=phot&tid=%1&board_no=3").arg(TID),
      PhotoItems(0, FirstBoardItems));
  Add(QStringLiteral("/pims/main/pims_diary.asp?urlstr=diar&tid=") + TID,
      Frame(QStringLiteral(
                "<a href=\"/pims/main/pims_diary.asp?tid=%1&urlstr=diar&list_type=2&folder_no=7"
                "&x=1\">일기</a>")
                .arg(TID)));
  QString Folder;
  for (int Day = 1; Day <= FirstFolderEntries; ++Day) Folder += DiaryEntry(Day);
  Add(QStringLiteral(
          "/pims/diary5/mydiary/diary5_mydiary_itemview.asp?urlstr=diar&list_type=2&tid=%1"
          "&folder_no=7")
          .arg(TID),
      Frame(Folder));

  // Every section ends on its item limit, at the (limit + 1)-th item in list order, on list
  // page ListPagesRead(). Passed-over items come first in the photo album's and the diary's
  // list order, so they move that point no further.
  const int Pages = ListPagesRead();
  const int Items = ItemLimit + 1;
  const int Target = 1;                 // the main frame page
  const int Intro = Pages;              // its list pages carry the items
  const int Diary = 2 + Pages + Items;  // main page, first folder, lists, one view per day
  const int Photo = 2 + Pages;          // main page, first board, lists
  const int Board = Pages + Items;      // lists, one view per post
  Site.ExpectedRequests = Target + Intro + Diary + Photo + Board;
  return Site;
}

void ServeSite(TLoopbackService& Service, const TBenchSite& Site) {
  for (const auto& [Target, Body] : Site.Pages) Service.ServePage(Target, Body);
}

void SetUpDetailedScan(TMainForm& Form, const QString& TID) {
  Form.show();
  Form.RadioButton_TID->setChecked(true);
  Form.RadioGroup_Mode->SetItemIndex(2);
  for (int I = 0; I < Form.CheckListBox_Options->count(); ++I) {
    Form.CheckListBox_Options->item(I)->setCheckState(Qt::Checked);
  }
  Form.Edit_Target->setText(TID);
  QApplication::processEvents();
}

bool ScanCompleted(const TMainForm& Form) {
  return Form.Memo_Progress->Text().contains(QStringLiteral("검사 완료"));
}
