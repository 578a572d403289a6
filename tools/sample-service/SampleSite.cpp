// The sample site: the service's pages for the sample members, served by the loopback service.
#include "SampleSite.h"

#include "net/CodePage.h"

#include <QDate>
#include <QList>
#include <optional>

namespace {

// Items on one list page of any section.
constexpr int ListPageSize = 5;

// The builders below return text, and this turns it into an answer, so that header and encoding
// are settled in one place. The redirect for a blocked member is made in Answer without it. The
// charset named here must agree with the one in Page's meta tag.
TCannedAnswer HtmlAnswer(const QByteArray& StatusLine, const QString& Html) {
  TCannedAnswer Answer;
  Answer.StatusLine = StatusLine;
  Answer.Headers = {{"Content-Type", "text/html; charset=ks_c_5601-1987"}};
  // The program reads pages in the ANSI code page (CP949 where it is not Windows), so that is
  // what the sample sends; a character the code page lacks goes out as "?", as a Korean web
  // server would send it.
  Answer.Body = EncodeAnsi(Html);
  return Answer;
}

// Also carries the pages that say a domain or a mini-homepage does not exist, so a client has to
// tell those by their content and not by the status.
TCannedAnswer Ok(const QString& Html) { return HtmlAnswer("HTTP/1.0 200 OK", Html); }

// The three parts go in through one arg call, in a single pass. A member's content inside Body may
// hold a percent sign followed by digits, as in an address with %20, and chained arg calls would
// take that for a place marker. Head and Body must end with their own line break, because the
// closing tags follow them directly.
QString Page(const QString& Title, const QString& Head, const QString& Body) {
  return QStringLiteral(
             "<html>\r\n<head>\r\n"
             "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ks_c_5601-1987\">\r\n"
             "<title>%1</title>\r\n%2</head>\r\n<body>\r\n%3</body>\r\n</html>\r\n")
      .arg(Title, Head, Body);
}

// BoardView sends this for a post marked ViewFails. The body is an ordinary page in the same
// charset, so the status line is what marks the failure.
TCannedAnswer ServerError() {
  return HtmlAnswer("HTTP/1.0 500 Internal Server Error",
                    Page(QStringLiteral("500"), {},
                         QStringLiteral("<p>일시적인 오류가 발생했습니다. 잠시 후 다시 "
                                        "시도해 주세요.</p>\r\n")));
}

// Sent for a section page with an unknown tid, for a guest-board number that has no post, and for
// a path under /pims/ that Answer does not know.
TCannedAnswer NotFound() {
  return HtmlAnswer("HTTP/1.0 404 Not Found",
                    Page(QStringLiteral("404"), {},
                         QStringLiteral("<p>요청하신 페이지를 찾을 수 없습니다.</p>\r\n")));
}

// The first value of Key in a query (text after "?"), exactly as written.
QString QueryValue(const QString& Query, const QString& Key) {
  for (const QString& Pair : Query.split(u'&')) {
    const qsizetype Equals = Pair.indexOf(u'=');
    // The whole key is compared, so tid does not match the end of a longer name. The cut at the
    // first equals sign leaves later ones in the value: a=b=c gives b=c. A pair without the sign
    // is passed over.
    if (Equals >= 0 && Pair.left(Equals) == Key) return Pair.mid(Equals + 1);
  }
  // A missing key and an empty value, as in urlstr=, look the same to the caller.
  return {};
}

// A missing cpage, a word, zero, a negative number and a number too large for int give page 1. The
// list builders rely on a result of at least 1, because they subtract 1 and cast to size_t.
int PageNumber(const QString& Query) {
  // Hides the function Ok within this body; here the name says whether toInt succeeded.
  bool Ok = false;
  const int Number = QueryValue(Query, QStringLiteral("cpage")).toInt(&Ok);
  return Ok && Number > 0 ? Number : 1;
}

// The items of list page Number (from 1) of a list.
template <typename T>
std::vector<T> PageOf(const std::vector<T>& Items, int Number) {
  std::vector<T> Result;
  // The cast comes before the multiplication, so that a huge cpage is not multiplied as an int,
  // whose overflow is undefined.
  const size_t First = static_cast<size_t>(Number - 1) * ListPageSize;
  // Of seven items, page 2 takes indexes 5 and 6. A page past the end gives an empty vector, which
  // the callers show as NoPosts.
  for (size_t I = First; I < Items.size() && I < First + ListPageSize; ++I) {
    Result.push_back(Items[I]);
  }
  return Result;
}

// Rounds up by adding one less than the page size: seven items give 11 / 5 = 2, five give 9 / 5 =
// 1 and none gives 0.
template <typename T>
int PageCount(const std::vector<T>& Items) {
  return static_cast<int>((Items.size() + ListPageSize - 1) / ListPageSize);
}

// Links to every list page; ListUrl ends where the page number goes.
QString Paging(const QString& ListUrl, int Count, int Current) {
  // The callers pass a bare file name, which a browser resolves against the folder of the page it
  // is on, so it has to name the script that serves that same page.
  QString Html = QStringLiteral("<div class=\"paging\">");
  for (int N = 1; N <= Count; ++N) {
    // The current page is bold and has no link. The first arg puts in ListUrl and the second then
    // fills both %2 marks, so ListUrl itself must hold no place marker. With N = 3 the link ends
    // in cpage=3.
    Html += N == Current ? QStringLiteral("<strong>%1</strong> ").arg(N)
                         : QStringLiteral("<a href=\"%1%2\">%2</a> ").arg(ListUrl).arg(N);
  }
  return Html + QStringLiteral("</div>\r\n");
}

// Shown for an empty section and also for a page number past the last page.
const QString NoPosts = QStringLiteral("<p class=\"empty\">등록된 글이 없습니다.</p>\r\n");

QString Weekday(const QString& Date) {
  // Monday comes first because QDate::dayOfWeek counts from 1 for Monday to 7 for Sunday.
  // 2009.01.25 is a Sunday, so 7 - 1 = 6 picks the last name.
  static constexpr const char16_t* Names[] = {u"월요일", u"화요일", u"수요일", u"목요일",
                                              u"금요일", u"토요일", u"일요일"};
  const QDate Day = QDate::fromString(Date, QStringLiteral("yyyy.MM.dd"));
  // dayOfWeek gives 0 for an invalid date, which would index before the array, so such a date gets
  // an empty weekday instead.
  return Day.isValid() ? QString::fromUtf16(Names[Day.dayOfWeek() - 1]) : QString();
}

// Turns 2009.01.25 into 20090125, the form of toyearmonday. DiaryList writes it into links and
// DayView compares with it, so both must go through here. The copy is needed because remove
// changes a string in place.
QString DayValue(const QString& Date) { return QString(Date).remove(u'.'); }

// Posts are numbered from the oldest, so the newest carries the highest number.
int PostNumber(size_t Count, size_t Index) { return static_cast<int>(Count - Index); }

// --- main site ---

QString MainSiteHome(const std::vector<TSampleMember>& Members) {
  QString List;
  // Blocked members are listed too; the block takes effect once a page under /pims/ is asked for.
  for (const TSampleMember& M : Members) {
    List += QStringLiteral("<li><a href=\"/%1\">%2</a></li>\r\n").arg(M.Domain, M.OwnerName);
  }
  return Page(
      QStringLiteral("미니홈피"), {},
      QStringLiteral("<h1>미니홈피</h1>\r\n<ul class=\"members\">\r\n%1</ul>\r\n").arg(List));
}

// A personal domain leads to its owner's mini-homepage.
QString DomainPage(const TSampleMember& M) {
  // The address is given twice: the script in the head sends a browser on, and the link in the
  // body serves a client that runs no script. Its tid carries the member over from the domain to
  // the pages under /pims/.
  const QString Url = QStringLiteral("/pims/main/pims_main4.asp?tid=%1&urlstr=").arg(M.TID);
  return Page(
      QStringLiteral("%1님의 미니홈피").arg(M.OwnerName),
      QStringLiteral("<script type=\"text/javascript\">\r\nlocation.replace(\"%1\");\r\n"
                     "</script>\r\n")
          .arg(Url),
      QStringLiteral("<p><a href=\"%1\">%2님의 미니홈피로 가기</a></p>\r\n").arg(Url, M.OwnerName));
}

// Holds neither the script nor the link of DomainPage, which is how a client can tell the two
// apart.
QString UnknownDomainPage() {
  return Page(QStringLiteral("미니홈피"), {},
              QStringLiteral("<p>존재하지 않는 미니홈피 주소입니다.</p>\r\n"));
}

// --- mini-homepage host ---

QString FramePage(const TSampleMember& M) {
  // The owner and HomeTitle reach the window through the script, which sets the parent document's
  // title; this page's own title is fixed. Preview goes into its link as the HTML it is. The menu
  // leads straight to the first list page of the intro and the guest board, but to the diary and
  // the album through their folder pages.
  const QString& T = M.TID;
  return Page(
      QStringLiteral("미니홈피"),
      QStringLiteral("<script type=\"text/javascript\">\r\nparent.document.title = \"%1: %2\";\r\n"
                     "</script>\r\n")
          .arg(M.OwnerName, M.HomeTitle),
      QStringLiteral(
          "<div id=\"minihome\">\r\n"
          "<div class=\"profile\">\r\n"
          "<div class=\"preview\" id=\"PreViewWindow\"><a "
          "href=\"/pims/main/pims_photo.asp?urlstr=phot&tid=%1\">%2</a></div>\r\n"
          "<p class=\"owner\">%3</p>\r\n"
          "</div>\r\n"
          "<ul class=\"menu\">\r\n"
          "<li><a href=\"/pims/profile/i_profile_list.asp?tid=%1&cpage=1\">소개</a></li>\r\n"
          "<li><a href=\"/pims/main/pims_diary.asp?urlstr=diar&tid=%1\">다이어리</a></li>\r\n"
          "<li><a href=\"/pims/main/pims_photo.asp?urlstr=phot&tid=%1\">사진첩</a></li>\r\n"
          "<li><a href=\"/pims/board/general/board_list.asp?board_no=0&urlstr=visi&tid=%1&"
          "cpage=1\">방명록</a></li>\r\n"
          "</ul>\r\n"
          "</div>\r\n")
          .arg(T, M.Preview, M.OwnerName));
}

// Answer sends this with status 200, whereas an unknown tid on the section pages gets a 404.
QString UnknownFramePage() {
  return Page(QStringLiteral("미니홈피"), {},
              QStringLiteral("<p>존재하지 않는 미니홈피입니다.</p>\r\n"));
}

// Posts are shown whole, so an intro post has no page of its own, unlike one on the guest board.
QString IntroList(const TSampleMember& M, int Number) {
  QString Rows;
  for (const TSamplePost& P : PageOf(M.Intro, Number)) {
    Rows += QStringLiteral(
                "<tr>\r\n"
                "<td class=\"title\"><span class=\"num none02\">%1</span></td>\r\n"
                "<td class=\"date\"><span class=\"num none02\">%2</span></td>\r\n"
                "</tr>\r\n"
                "<tr>\r\n"
                "<td colspan=\"2\" class=\"content\" id=main_content>%3</td>\r\n"
                "</tr>\r\n")
                .arg(P.Heading, P.Stamp, P.Content);
  }
  // The plus sign binds tighter than the conditional, so the page links belong to the table and
  // NoPosts goes out without them.
  const QString Body =
      Rows.isEmpty()
          ? NoPosts
          : QStringLiteral("<table class=\"profile-list\">\r\n%1</table>\r\n").arg(Rows) +
                Paging(QStringLiteral("i_profile_list.asp?tid=%1&cpage=").arg(M.TID),
                       PageCount(M.Intro), Number);
  return Page(QStringLiteral("소개"), {}, Body);
}

// The loop keeps the index, which PageOf would lose, because PostNumber needs the place in the
// whole list: page 2 of Minji's eight posts starts at index 5 with number 3. Rows carry number,
// heading and stamp but no content. ViewFails is not looked at, so a failing post is linked like
// the rest.
QString BoardList(const TSampleMember& M, int Number) {
  QString Rows;
  const size_t First = static_cast<size_t>(Number - 1) * ListPageSize;
  for (size_t I = First; I < M.Board.size() && I < First + ListPageSize; ++I) {
    const TSamplePost& P = M.Board[I];
    const int Seq = PostNumber(M.Board.size(), I);
    Rows += QStringLiteral(
                "<tr>\r\n"
                "<td class=\"num\">%1</td>\r\n"
                "<td class=\"title\"><a href=\"board_view.asp?tid=%2&board_no=0&item_seq=%1\">"
                "%3</a></td>\r\n"
                "<td class=\"date-num\">%4</td>\r\n"
                "</tr>\r\n")
                .arg(QString::number(Seq), M.TID, P.Heading, P.Stamp);
  }
  QString Body = QStringLiteral(
                     "<table class=\"board-list\">\r\n<tr><th>번호</th><th>제목</th><th>날짜</th>"
                     "</tr>\r\n%1</table>\r\n")
                     .arg(Rows);
  Body += Rows.isEmpty() ? NoPosts
                         : Paging(QStringLiteral("board_list.asp?board_no=0&urlstr=visi&tid=%1&"
                                                 "cpage=")
                                      .arg(M.TID),
                                  PageCount(M.Board), Number);
  return Page(QStringLiteral("방명록"), {}, Body);
}

// Returns a whole answer and not just HTML, because the status may be 200 or 500. With nullopt the
// caller sends a 404.
std::optional<TCannedAnswer> BoardView(const TSampleMember& M, const QString& Seq) {
  for (size_t I = 0; I < M.Board.size(); ++I) {
    // The numbers are compared as text, so item_seq must be written as BoardList writes it: 3
    // finds a post, while 03 or a missing value finds none. Both sides use PostNumber, which keeps
    // links and posts in step.
    if (QString::number(PostNumber(M.Board.size(), I)) != Seq) continue;
    const TSamplePost& P = M.Board[I];
    if (P.ViewFails) return ServerError();
    // The id main_content stands in single quotes here and without quotes in the intro and the
    // diary, so a reader must accept both forms.
    return Ok(
        Page(QStringLiteral("방명록"), {},
             QStringLiteral("<div class=\"board-view\">\r\n"
                            "<p class=\"board-title\">\r\n%1\r\n</p>\r\n"
                            "<p class=\"writer\">%2 <span class=\"date-num\">%3</span></p>\r\n"
                            "<div class=\"board-content\" id='main_content'>%4</div>\r\n"
                            "<p><a href=\"board_list.asp?board_no=0&urlstr=visi&tid=%5&"
                            "cpage=1\">목록</a></p>\r\n"
                            "</div>\r\n")
                 .arg(P.Heading, QStringLiteral("작성일"), P.Stamp, P.Content, M.TID)));
  }
  return std::nullopt;
}

// Gives links and no entries: list_type=2 with a folder number leads to FolderView, and the last
// link to the full list.
QString DiaryMain(const TSampleMember& M) {
  QString Folders;
  for (const TSampleFolder& F : M.DiaryFolders) {
    Folders += QStringLiteral(
                   "<li><a href=\"/pims/diary5/mydiary/diary5_mydiary_itemview.asp?tid=%1&"
                   "urlstr=diar&list_type=2&folder_no=%2&cpage=1\">%3</a></li>\r\n")
                   .arg(M.TID, QString::number(F.Number), F.Name);
  }
  return Page(QStringLiteral("다이어리"), {},
              QStringLiteral("<div class=\"diary-main\">\r\n<ul class=\"folder-list\">\r\n%1</ul>"
                             "\r\n<p><a href=\"/pims/diary5/mydiary/diary5_mydiary_list.asp?"
                             "list_type=1&folder_no=0&tid=%2&cpage=1\">전체 보기</a></p>\r\n"
                             "</div>\r\n")
                  .arg(Folders, M.TID));
}

// Shared by the folder view and the day view; cutting into pages is left to the caller. The suffix
// stands right before the time, so Haneul's later entry of 2009.01.10 reads (2)(23:40), and an
// empty suffix leaves just the time in brackets.
QString DiaryEntries(const std::vector<TSampleDiaryEntry>& Entries) {
  if (Entries.empty()) return NoPosts;
  QString Html;
  for (const TSampleDiaryEntry& E : Entries) {
    Html += QStringLiteral(
                "<div class=\"diary-entry\">\r\n"
                "<p class=\"entry-head\"><em class=\"now-date\">%1</em> <span "
                "class=\"weekday\">%2</span>%3<span class=\"write-time\">(%4)</span></p>\r\n"
                "<div class=\"entry-body\" id=main_content>%5</div>\r\n"
                "</div>\r\n")
                .arg(E.Date, Weekday(E.Date), E.Suffix, E.WriteTime, E.Content);
  }
  return Html;
}

// Entries are picked by folder first and paged afterwards, so page numbers and page count refer to
// the folder and not to the whole diary.
QString FolderView(const TSampleMember& M, int Folder, int Number) {
  std::vector<TSampleDiaryEntry> InFolder;
  for (const TSampleDiaryEntry& E : M.Diary) {
    if (E.Folder == Folder) InFolder.push_back(E);
  }
  QString Body = DiaryEntries(PageOf(InFolder, Number));
  // The test is on the folder and not on the page, so a cpage past the last shows NoPosts and
  // still gets the page links.
  if (!InFolder.empty()) {
    Body += Paging(QStringLiteral("diary5_mydiary_itemview.asp?tid=%1&urlstr=diar&list_type=2&"
                                  "folder_no=%2&cpage=")
                       .arg(M.TID, QString::number(Folder)),
                   PageCount(InFolder), Number);
  }
  return Page(QStringLiteral("다이어리"), {}, Body);
}

// Shows a day's entries without page links, however many there are and whatever their folders:
// 20090110 brings both of Haneul's. A day without entries gives NoPosts.
QString DayView(const TSampleMember& M, const QString& Day) {
  std::vector<TSampleDiaryEntry> OnDay;
  for (const TSampleDiaryEntry& E : M.Diary) {
    if (DayValue(E.Date) == Day) OnDay.push_back(E);
  }
  return Page(QStringLiteral("다이어리"), {}, DiaryEntries(OnDay));
}

// An unknown number gives an empty name, which DiaryList shows as [].
QString FolderName(const std::vector<TSampleFolder>& Folders, int Number) {
  for (const TSampleFolder& F : Folders) {
    if (F.Number == Number) return F.Name;
  }
  return {};
}

// Leaves out the content and links to the entry's day instead, so reading an entry from here takes
// a second request. As in BoardList, the index is kept for PostNumber.
QString DiaryList(const TSampleMember& M, int Number) {
  QString Items;
  const size_t First = static_cast<size_t>(Number - 1) * ListPageSize;
  for (size_t I = First; I < M.Diary.size() && I < First + ListPageSize; ++I) {
    const TSampleDiaryEntry& E = M.Diary[I];
    const QString Seq = QString::number(PostNumber(M.Diary.size(), I));
    // The part from # on names a place within a page and must be cut off before the request.
    // Otherwise QueryValue would return 20090125#e7 as the day, and DayView would match no entry.
    Items += QStringLiteral(
                 "<li class=\"entry\">\r\n"
                 "<a href=\"diary5_mydiary_itemview.asp?list_type=1&folder_no=0&toyearmonday=%1#e%2"
                 "\">%3 %4</a>\r\n"
                 "<div class=\"preview\" name=\"brd_content_%2\">[%5]</div>\r\n"
                 "</li>\r\n")
                 .arg(DayValue(E.Date), Seq, E.Date, Weekday(E.Date),
                      FolderName(M.DiaryFolders, E.Folder));
  }
  const QString Body =
      Items.isEmpty()
          ? QStringLiteral("<div class=\"diary-wrap\">\r\n%1</div>\r\n").arg(NoPosts)
          : QStringLiteral(
                "<div class=\"diary-wrap\">\r\n<ul class=\"diary-list\">\r\n%1</ul>\r\n"
                "</div>\r\n")
                    .arg(Items) +
                Paging(QStringLiteral("diary5_mydiary_list.asp?list_type=1&folder_no=0&tid=%1&"
                                      "cpage=")
                           .arg(M.TID),
                       PageCount(M.Diary), Number);
  return Page(QStringLiteral("다이어리"), {}, Body);
}

// These links have no cpage, which PageNumber reads as page 1.
QString PhotoMain(const TSampleMember& M) {
  QString Folders;
  for (const TSampleFolder& F : M.PhotoFolders) {
    Folders += QStringLiteral(
                   "<li><a href=\"/pims/board/image/imgbrd_list.asp?tid=%1&board_no=%2&"
                   "urlstr=phot\">%3</a></li>\r\n")
                   .arg(M.TID, QString::number(F.Number), F.Name);
  }
  return Page(QStringLiteral("사진첩"), {},
              QStringLiteral("<div class=\"album-main\">\r\n<ul class=\"album-folders\">\r\n%1"
                             "</ul>\r\n</div>\r\n")
                  .arg(Folders));
}

// One list page of the photo album: board 0 is every board.
QString PhotoList(const TSampleMember& M, int Board, int Number) {
  // The number is taken from the whole album before the board is applied, so a photo keeps it in
  // both views: Minji's board 2 shows 6 and 4, not 2 and 1.
  std::vector<std::pair<int, TSamplePost>> Shown;
  for (size_t I = 0; I < M.Photos.size(); ++I) {
    // A board_no that is missing or not a number arrives as 0 from toInt, so it shows the whole
    // album too.
    if (Board == 0 || M.Photos[I].Folder == Board) {
      Shown.emplace_back(PostNumber(M.Photos.size(), I), M.Photos[I]);
    }
  }
  QString Items;
  for (const auto& [Seq, P] : PageOf(Shown, Number)) {
    Items += QStringLiteral(
                 "<table class=\"photo-item\" width=\"370\">\r\n"
                 "<tr>\r\n"
                 "<td class=\"gray_b\" width=\"352\">%1</td>\r\n"
                 "<td class=\"date\"><font class=\"num\" color=\"#333333\"> %2 </font></td>\r\n"
                 "</tr>\r\n"
                 "<tr>\r\n"
                 "<td colspan=\"2\"><span class=\"photo-body\" name=\"brd_content_%3\">%4"
                 "</span></td>\r\n"
                 "</tr>\r\n"
                 "</table>\r\n")
                 .arg(P.Heading, P.Stamp, QString::number(Seq), P.Content);
  }
  // Pages are counted on the filtered list, and the links repeat the board number so that the next
  // page stays on the same board.
  const QString Body =
      Items.isEmpty() ? NoPosts
                      : Items + Paging(QStringLiteral("imgbrd_list.asp?urlstr=phot&list_type=0&"
                                                      "board_no=%1&tid=%2&cpage=")
                                           .arg(QString::number(Board), M.TID),
                                       PageCount(Shown), Number);
  return Page(QStringLiteral("사진첩"), {}, Body);
}

}  // namespace

// Delegates, so that the sample members go through the same indexing as a given list.
TSampleSite::TSampleSite() : TSampleSite(SampleMembers()) {}

// The maps hold positions in FMembers, so they stay right as long as the vector keeps its order.
// The body must read FMembers, because Members has been moved from by then.
TSampleSite::TSampleSite(std::vector<TSampleMember> Members) : FMembers(std::move(Members)) {
  // The last of two members of one TID answers, as the site's search used to find it.
  for (size_t I = 0; I < FMembers.size(); ++I) {
    FByTid.insert(FMembers[I].TID, I);
    // The first of one domain answers.
    const QString Domain = FMembers[I].Domain.toLower();
    // The test is needed because insert would replace the position already stored. Domains are
    // stored in lower case, and MemberOfDomain lowers its argument to match.
    if (!FByDomain.contains(Domain)) FByDomain.insert(Domain, I);
  }
}

// The pointer leads into FMembers: the caller does not own it, and it must not outlive the site.
// An unknown TID gives null.
const TSampleMember* TSampleSite::MemberOfTid(const QString& TID) const {
  const auto Place = FByTid.constFind(TID);
  return Place == FByTid.cend() ? nullptr : &FMembers[*Place];
}

const TSampleMember* TSampleSite::MemberOfDomain(const QString& Domain) const {
  const auto Place = FByDomain.constFind(Domain.toLower());
  return Place == FByDomain.cend() ? nullptr : &FMembers[*Place];
}

TCannedAnswer TSampleSite::Answer(const QByteArray& Target) const {
  const QString Whole = QString::fromLatin1(Target);
  const qsizetype Mark = Whole.indexOf(u'?');
  const QString Path = Mark < 0 ? Whole : Whole.left(Mark);
  const QString Query = Mark < 0 ? QString() : Whole.mid(Mark + 1);

  if (!Path.startsWith(QStringLiteral("/pims/"))) {
    if (Path == QStringLiteral("/")) return Ok(MainSiteHome(FMembers));
    const TSampleMember* Member = MemberOfDomain(Path.mid(1));
    return Ok(Member != nullptr ? DomainPage(*Member) : UnknownDomainPage());
  }

  const QString TID = QueryValue(Query, QStringLiteral("tid"));
  const TSampleMember* Member = MemberOfTid(TID);
  const bool IsFrame = Path == QStringLiteral("/pims/main/pims_main4.asp");
  if (Member == nullptr) return IsFrame ? Ok(UnknownFramePage()) : NotFound();
  const TSampleMember& M = *Member;
  // The server's fault comes before anything the member set.
  if (M.FirstPageFails) return ServerError();
  if (M.Blocked) {
    TCannedAnswer Blocked;
    Blocked.StatusLine = "HTTP/1.0 302 Found";
    Blocked.Headers = {{"Location", "/?blocked=" + TID.toLatin1()}};
    return Blocked;
  }

  const int Number = PageNumber(Query);
  if (IsFrame) return Ok(FramePage(M));
  if (Path == QStringLiteral("/pims/profile/i_profile_list.asp")) return Ok(IntroList(M, Number));
  if (Path == QStringLiteral("/pims/board/general/board_list.asp")) return Ok(BoardList(M, Number));
  if (Path == QStringLiteral("/pims/board/general/board_view.asp")) {
    const std::optional<TCannedAnswer> View =
        BoardView(M, QueryValue(Query, QStringLiteral("item_seq")));
    return View ? *View : NotFound();
  }
  if (Path == QStringLiteral("/pims/main/pims_diary.asp")) return Ok(DiaryMain(M));
  if (Path == QStringLiteral("/pims/diary5/mydiary/diary5_mydiary_itemview.asp")) {
    if (QueryValue(Query, QStringLiteral("list_type")) == QStringLiteral("2")) {
      return Ok(FolderView(M, QueryValue(Query, QStringLiteral("folder_no")).toInt(), Number));
    }
    return Ok(DayView(M, QueryValue(Query, QStringLiteral("toyearmonday"))));
  }
  if (Path == QStringLiteral("/pims/diary5/mydiary/diary5_mydiary_list.asp")) {
    return Ok(DiaryList(M, Number));
  }
  if (Path == QStringLiteral("/pims/main/pims_photo.asp")) return Ok(PhotoMain(M));
  if (Path == QStringLiteral("/pims/board/image/imgbrd_list.asp")) {
    return Ok(PhotoList(M, QueryValue(Query, QStringLiteral("board_no")).toInt(), Number));
  }
  return NotFound();
}
