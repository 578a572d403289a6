// The sample site's members and the posts on their mini-homepages.
#include "SampleMembers.h"

#include <QDate>
#include <array>

namespace {

const QString PhotoPreview = QStringLiteral(
    "<img src=\"/pims/photo/%1/main.jpg\" width=\"178\" height=\"133\" alt=\"main\">");

QString Picture(const QString& TID, const QString& Name) {
  return QStringLiteral("<img src=\"/pims/photo/%1/%2.jpg\" width=\"400\" height=\"300\">")
      .arg(TID, Name);
}

// Nothing here to find: a music player of normal size, and a tiny one from a portal whose
// players are allowed, both next to a script.
TSampleMember Minji() {
  const QString TID = QStringLiteral("31415926");
  TSampleMember M;
  M.TID = TID;
  M.Domain = QStringLiteral("minji");
  M.OwnerName = QStringLiteral("김민지");
  M.HomeTitle = QStringLiteral("바람이 머무는 곳");
  M.Summary = QStringLiteral("nothing to find");
  M.Preview = PhotoPreview.arg(TID);
  M.Intro = {
      {QStringLiteral("자기소개"), QStringLiteral("2009.01.20"),
       QStringLiteral("<p>안녕하세요, 김민지입니다.<br>\r\n사진 찍는 것과 여행을 좋아해요.</p>")},
      {QStringLiteral("좋아하는 것"), QStringLiteral("2009.01.05"),
       QStringLiteral("<p>따뜻한 커피, 비 오는 날, 오래된 영화</p>")},
      {QStringLiteral("올해의 목표"), QStringLiteral("2009.01.01"),
       QStringLiteral(
           "<ul>\r\n<li>한 달에 책 두 권 읽기</li>\r\n<li>제주도 여행 가기</li>\r\n</ul>")},
      {QStringLiteral("요즘 듣는 음악"), QStringLiteral("2008.12.18"),
       QStringLiteral("<p>잔잔한 피아노 음악을 자주 들어요.</p>")},
      {QStringLiteral("나의 하루"), QStringLiteral("2008.12.02"),
       QStringLiteral("<p>아침에는 학교, 저녁에는 아르바이트!</p>")},
      {QStringLiteral("첫 인사"), QStringLiteral("2008.11.15"),
       QStringLiteral("<p>미니홈피를 새로 꾸몄어요. 자주 놀러 오세요~</p>")},
  };
  M.DiaryFolders = {{1, QStringLiteral("일상")}, {2, QStringLiteral("여행")}};
  M.Diary = {
      {QStringLiteral("2009.01.25"),
       QStringLiteral("21:40"),
       {},
       QStringLiteral("<p>오랜만에 친구들과 영화를 봤다.<br>\r\n팝콘은 역시 달콤한 맛.</p>"),
       1},
      {QStringLiteral("2009.01.22"),
       QStringLiteral("23:05"),
       {},
       QStringLiteral("<p>다음 달 여행 계획을 세웠다. 부산에 가 볼 생각!</p>"),
       2},
      {QStringLiteral("2009.01.18"),
       QStringLiteral("20:15"),
       {},
       QStringLiteral(
           "<p>요즘 자주 듣는 노래.</p>\r\n"
           "<embed src=\"http://music.example.com/player/mini.swf\" width=\"200\" "
           "height=\"40\">\r\n"
           "<embed src=\"http://player.naver.com/bgm/loop.swf\" width=\"1\" height=\"1\">\r\n"
           "<script type=\"text/javascript\">var autoplay = false;</script>"),
       1},
      {QStringLiteral("2009.01.11"),
       QStringLiteral("22:30"),
       {},
       QStringLiteral("<p>눈이 많이 왔다. 길이 미끄러웠다.</p>"),
       1},
      {QStringLiteral("2009.01.04"),
       QStringLiteral("19:50"),
       {},
       QStringLiteral("<p>강릉 바다를 보고 왔다.<br>\r\n") + Picture(TID, QStringLiteral("sea")) +
           QStringLiteral("</p>"),
       2},
      {QStringLiteral("2008.12.31"),
       QStringLiteral("23:55"),
       {},
       QStringLiteral("<p>올해도 고마웠어요. 새해 복 많이 받으세요!</p>"),
       1},
      {QStringLiteral("2008.12.24"),
       QStringLiteral("22:20"),
       {},
       QStringLiteral("<p>크리스마스 이브. 케이크를 만들었다.</p>"),
       1},
  };
  M.PhotoFolders = {{1, QStringLiteral("풍경")}, {2, QStringLiteral("음식")}};
  M.Photos = {
      {QStringLiteral("겨울 바다"), QStringLiteral("2009.01.24 15:20"),
       Picture(TID, QStringLiteral("p7")) + QStringLiteral("<br>\r\n파도 소리가 좋았다."), 1},
      {QStringLiteral("떡볶이"), QStringLiteral("2009.01.19 18:05"),
       Picture(TID, QStringLiteral("p6")) + QStringLiteral("<br>\r\n학교 앞 분식집."), 2},
      {QStringLiteral("눈 오는 날"), QStringLiteral("2009.01.11 09:40"),
       Picture(TID, QStringLiteral("p5")), 1},
      {QStringLiteral("학교 앞 카페"), QStringLiteral("2009.01.07 16:30"),
       Picture(TID, QStringLiteral("p4")) + QStringLiteral("<br>\r\n창가 자리가 따뜻하다."), 2},
      {QStringLiteral("노을"), QStringLiteral("2008.12.29 17:10"),
       Picture(TID, QStringLiteral("p3")), 1},
      {QStringLiteral("크리스마스 트리"), QStringLiteral("2008.12.24 20:00"),
       Picture(TID, QStringLiteral("p2")), 1},
      {QStringLiteral("첫 사진"), QStringLiteral("2008.11.15 13:00"),
       Picture(TID, QStringLiteral("p1")), 1},
  };
  M.Board = {
      {QStringLiteral("놀러왔어요~"), QStringLiteral("2009.01.26 10:12"),
       QStringLiteral("<p>민지야 홈피 너무 예쁘다! 자주 올게~</p>")},
      {QStringLiteral("일촌 신청해요"), QStringLiteral("2009.01.21 18:40"),
       QStringLiteral("<p>같은 동아리 이수진이에요. 일촌 받아 주세요 ^^</p>")},
      {QStringLiteral("새해 복 많이 받아"), QStringLiteral("2009.01.01 00:03"),
       QStringLiteral("<p>올해도 잘 부탁해!</p>")},
      {QStringLiteral("사진 잘 봤어"), QStringLiteral("2008.12.30 21:15"),
       QStringLiteral("<p>노을 사진 어디서 찍은 거야? 진짜 멋있다.</p>")},
      {QStringLiteral("안녕하세요"), QStringLiteral("2008.12.26 14:50"),
       QStringLiteral("<p>파도 타다가 왔어요. 좋은 하루 보내세요!</p>")},
      {QStringLiteral("생일 축하해!"), QStringLiteral("2008.12.12 08:30"),
       QStringLiteral("<img src=\"/pims/photo/gift/cake.gif\" width=\"120\" height=\"120\">\r\n"
                      "<script type=\"text/javascript\">var greeting = \"happy\";</script>")},
      {QStringLiteral("반가워요"), QStringLiteral("2008.11.30 19:20"),
       QStringLiteral("<p>예전 반 친구 기억나? 연락 줘~</p>")},
      {QStringLiteral("첫 방문"), QStringLiteral("2008.11.16 11:00"),
       QStringLiteral("<p>첫 번째 방문자! 축하해 주세요 ㅎㅎ</p>")},
  };
  return M;
}

// A known visitor counter, pasted into a diary entry of the second folder.
TSampleMember Haneul() {
  const QString TID = QStringLiteral("27182818");
  TSampleMember M;
  M.TID = TID;
  M.Domain = QStringLiteral("haneul");
  M.OwnerName = QStringLiteral("이하늘");
  M.HomeTitle = QStringLiteral("하늘 아래 작은 집");
  M.Summary = QStringLiteral("a known visitor counter in a diary entry");
  M.Preview = PhotoPreview.arg(TID);
  M.Intro = {
      {QStringLiteral("소개"), QStringLiteral("2009.01.12"),
       QStringLiteral("<p>그림 그리는 이하늘입니다.</p>")},
      {QStringLiteral("좋아하는 색"), QStringLiteral("2008.12.20"),
       QStringLiteral("<p>하늘색, 연두색</p>")},
      {QStringLiteral("연락처"), QStringLiteral("2008.12.01"),
       QStringLiteral("<p>방명록에 남겨 주세요.</p>")},
  };
  M.DiaryFolders = {{1, QStringLiteral("일상")}, {2, QStringLiteral("홈피 꾸미기")}};
  M.Diary = {
      {QStringLiteral("2009.01.24"),
       QStringLiteral("22:10"),
       {},
       QStringLiteral("<p>새 스케치북을 샀다.</p>"),
       1},
      {QStringLiteral("2009.01.19"),
       QStringLiteral("21:30"),
       {},
       QStringLiteral("<p>방문자 수가 궁금해서 카운터를 달아 봤어요.</p>\r\n"
                      "<script type=\"text/javascript\">var sc_project=4412345; var "
                      "sc_invisible=1;</script>\r\n"
                      "<script type=\"text/javascript\" "
                      "src=\"http://www.statcounter.com/counter/counter.js\"></script>"),
       2},
      {QStringLiteral("2009.01.10"), QStringLiteral("23:40"), QStringLiteral("(2)"),
       QStringLiteral("<p>밤에 한 장 더 그렸다.</p>"), 1},
      {QStringLiteral("2009.01.10"),
       QStringLiteral("18:00"),
       {},
       QStringLiteral("<p>배경 음악을 바꿨다.</p>"),
       2},
      {QStringLiteral("2009.01.03"),
       QStringLiteral("20:45"),
       {},
       QStringLiteral("<p>전시회에 다녀왔다.</p>"),
       1},
      {QStringLiteral("2008.12.27"),
       QStringLiteral("19:25"),
       {},
       QStringLiteral("<p>크리스마스 카드를 그렸다.</p>"),
       1},
  };
  M.PhotoFolders = {{1, QStringLiteral("그림")}};
  M.Photos = {
      {QStringLiteral("고양이"), QStringLiteral("2009.01.21 14:00"),
       Picture(TID, QStringLiteral("cat"))},
      {QStringLiteral("겨울 숲"), QStringLiteral("2009.01.14 11:30"),
       Picture(TID, QStringLiteral("forest"))},
      {QStringLiteral("자화상"), QStringLiteral("2009.01.02 16:45"),
       Picture(TID, QStringLiteral("self"))},
      {QStringLiteral("카드"), QStringLiteral("2008.12.24 10:10"),
       Picture(TID, QStringLiteral("card"))},
      {QStringLiteral("창밖"), QStringLiteral("2008.12.15 09:00"),
       Picture(TID, QStringLiteral("window"))},
      {QStringLiteral("첫 그림"), QStringLiteral("2008.12.01 20:20"),
       Picture(TID, QStringLiteral("first"))},
  };
  M.Board = {
      {QStringLiteral("그림 멋져요"), QStringLiteral("2009.01.22 13:05"),
       QStringLiteral("<p>고양이 그림 너무 귀여워요!</p>")},
      {QStringLiteral("하늘아"), QStringLiteral("2009.01.15 22:40"),
       QStringLiteral("<p>이번 주말에 시간 돼?</p>")},
      {QStringLiteral("안녕"), QStringLiteral("2009.01.04 09:15"),
       QStringLiteral("<p>새해 복 많이 받아~</p>")},
      {QStringLiteral("방명록 1등"), QStringLiteral("2008.12.28 17:00"),
       QStringLiteral("<p>내가 1등이다!</p>")},
      {QStringLiteral("전시회"), QStringLiteral("2008.12.20 12:30"),
       QStringLiteral("<p>다음 전시회도 꼭 갈게.</p>")},
      {QStringLiteral("처음 왔어요"), QStringLiteral("2008.12.02 15:45"),
       QStringLiteral("<p>파도 타고 왔어요. 반가워요.</p>")},
  };
  return M;
}

// A Flash movie as the home screen's picture, and two guest-board posts that load something
// unseen: a hidden frame and a Flash movie one pixel square, each beside a script.
TSampleMember Junho() {
  const QString TID = QStringLiteral("16180339");
  TSampleMember M;
  M.TID = TID;
  M.Domain = QStringLiteral("junho");
  M.OwnerName = QStringLiteral("박준호");
  M.HomeTitle = QStringLiteral("준호의 방");
  M.Summary = QStringLiteral(
      "a Flash home-screen picture; a hidden frame and a tiny Flash movie on the guest board");
  M.Preview = QStringLiteral(
      "<embed src=\"/pims/skin/preview/rainbow.swf\" width=\"178\" height=\"133\" "
      "wmode=\"transparent\">");
  M.Intro = {
      {QStringLiteral("프로필"), QStringLiteral("2009.01.08"),
       QStringLiteral("<p>축구를 좋아하는 박준호입니다.</p>")},
      {QStringLiteral("좌우명"), QStringLiteral("2008.12.11"),
       QStringLiteral("<p>오늘 할 일을 내일로 미루지 말자.</p>")},
      {QStringLiteral("취미"), QStringLiteral("2008.11.20"),
       QStringLiteral("<p>축구, 게임, 만화책</p>")},
  };
  M.DiaryFolders = {{1, QStringLiteral("일기")}};
  M.Diary = {
      {QStringLiteral("2009.01.23"),
       QStringLiteral("23:20"),
       {},
       QStringLiteral("<p>축구 경기에서 이겼다!</p>"),
       1},
      {QStringLiteral("2009.01.16"),
       QStringLiteral("22:05"),
       {},
       QStringLiteral("<p>새 게임을 샀다.</p>"),
       1},
      {QStringLiteral("2009.01.06"),
       QStringLiteral("21:35"),
       {},
       QStringLiteral("<p>방학 숙제가 많다...</p>"),
       1},
      {QStringLiteral("2008.12.25"),
       QStringLiteral("20:10"),
       {},
       QStringLiteral("<p>메리 크리스마스!</p>"),
       1},
  };
  M.PhotoFolders = {{1, QStringLiteral("축구")}, {2, QStringLiteral("친구들")}};
  M.Photos = {
      {QStringLiteral("우승"), QStringLiteral("2009.01.23 18:00"),
       Picture(TID, QStringLiteral("cup")), 1},
      {QStringLiteral("단체 사진"), QStringLiteral("2009.01.17 12:10"),
       Picture(TID, QStringLiteral("team")), 2},
      {QStringLiteral("연습"), QStringLiteral("2009.01.09 15:30"),
       Picture(TID, QStringLiteral("practice")), 1},
      {QStringLiteral("생일 파티"), QStringLiteral("2008.12.30 19:45"),
       Picture(TID, QStringLiteral("party")), 2},
      {QStringLiteral("새 축구화"), QStringLiteral("2008.12.18 10:00"),
       Picture(TID, QStringLiteral("shoes")), 1},
      {QStringLiteral("운동장"), QStringLiteral("2008.12.05 16:20"),
       Picture(TID, QStringLiteral("ground")), 1},
  };
  M.Board = {
      {QStringLiteral("준호 형"), QStringLiteral("2009.01.25 20:30"),
       QStringLiteral("<p>다음 경기 언제야?</p>")},
      {QStringLiteral("제 홈피도 놀러 오세요"), QStringLiteral("2009.01.20 01:12"),
       QStringLiteral("<p>제 홈피에도 놀러 오세요~</p>\r\n"
                      "<iframe src=\"http://visit-log.example.net/junho/hello.html\" width=\"0\" "
                      "height=\"0\" frameborder=\"0\" style=\"display:none\"></iframe>\r\n"
                      "<script type=\"text/javascript\">document.write(\"\");</script>")},
      {QStringLiteral("축하해"), QStringLiteral("2009.01.18 09:40"),
       QStringLiteral("<p>우승 축하해!</p>")},
      {QStringLiteral("안녕하세요"), QStringLiteral("2009.01.12 14:25"),
       QStringLiteral("<p>일촌 신청했어요.</p>")},
      {QStringLiteral("배경음악 선물"), QStringLiteral("2009.01.07 02:55"),
       QStringLiteral("<p>배경음악 선물이에요 ^^</p>\r\n"
                      "<embed src=http://files.example.org/bgm/counter.swf width=1 height=1 "
                      "autostart=true>\r\n"
                      "<script type=\"text/javascript\">var played = true;</script>")},
      {QStringLiteral("새해"), QStringLiteral("2009.01.01 00:10"),
       QStringLiteral("<p>새해 복 많이 받아라~</p>")},
      {QStringLiteral("첫 글"), QStringLiteral("2008.11.21 17:35"),
       QStringLiteral("<p>방명록 첫 글입니다.</p>")},
  };
  return M;
}

// The service answers every page of this mini-homepage with a redirect: its owner has blocked
// the visitor.
TSampleMember Seoyeon() {
  TSampleMember M;
  M.TID = QStringLiteral("14142135");
  M.Domain = QStringLiteral("seoyeon");
  M.OwnerName = QStringLiteral("최서연");
  M.HomeTitle = QStringLiteral("비밀의 정원");
  M.Summary = QStringLiteral("access blocked: every mini-homepage page answers 302");
  M.Blocked = true;
  return M;
}

// Sixty posts in every section, so that the three scan kinds reach different findings: each
// section classifies 9, 21 or 51 items.
TSampleMember Woojin() {
  const QString TID = QStringLiteral("17320508");
  constexpr int PostCount = 60;
  const std::array<QString, 6> Days = {
      QStringLiteral("<p>오늘은 날씨가 맑아서 산책을 다녀왔다.</p>"),
      QStringLiteral("<p>친구들과 저녁을 먹었다. 즐거운 하루!</p>"),
      QStringLiteral("<p>새로 산 책을 읽기 시작했다.<br>\r\n생각보다 재미있다.</p>"),
      QStringLiteral("<p>비가 와서 하루 종일 집에 있었다.</p>"),
      QStringLiteral("<p>주말에는 바다에 가고 싶다.</p>"),
      QStringLiteral("<p>시험 공부 중... 힘내자!</p>"),
  };
  const std::array<QString, 5> Greetings = {
      QStringLiteral("안녕하세요~"),    QStringLiteral("놀러왔어요"),
      QStringLiteral("잘 지내지?"),     QStringLiteral("일촌 신청합니다"),
      QStringLiteral("사진 잘 봤어요"),
  };
  const std::array<QString, 4> Visits = {
      QStringLiteral("<p>미니홈피 예쁘다~ 자주 올게요.</p>"),
      QStringLiteral("<p>다음에 같이 밥 먹자!</p>"),
      QStringLiteral("<p>파도 타고 왔어요. 좋은 하루 되세요.</p>"),
      QStringLiteral("<p>사진 속 거기 어디야? 나도 가 보고 싶다.</p>"),
  };

  TSampleMember M;
  M.TID = TID;
  M.Domain = QStringLiteral("woojin");
  M.OwnerName = QStringLiteral("정우진");
  M.HomeTitle = QStringLiteral("우진이네");
  M.Summary = QStringLiteral(
      "60 posts per section; the simple, standard and detailed kinds find more and more");
  M.Preview = PhotoPreview.arg(TID);
  M.DiaryFolders = {{1, QStringLiteral("일상")}};
  M.PhotoFolders = {{1, QStringLiteral("여행")}};
  for (int I = 0; I < PostCount; ++I) {
    const QDate Day = QDate(2009, 1, 27).addDays(-I);
    const QString Date = Day.toString(QStringLiteral("yyyy.MM.dd"));
    // Minutes alone keep every write time apart, so no entry stands for another.
    const QString Time = QStringLiteral("%1:%2")
                             .arg(20 + I % 4, 2, 10, QLatin1Char('0'))
                             .arg(I, 2, 10, QLatin1Char('0'));
    const QString Number = QString::number(PostCount - I);
    M.Intro.push_back({QStringLiteral("오늘의 한마디 ") + Number, Date, Days[I % Days.size()]});
    M.Diary.push_back({Date, Time, {}, Days[(I + 3) % Days.size()], 1});
    M.Photos.push_back({QStringLiteral("여행 사진 ") + Number, Date + u' ' + Time,
                        Picture(TID, QStringLiteral("trip") + Number), 1});
    M.Board.push_back(
        {Greetings[I % Greetings.size()], Date + u' ' + Time, Visits[I % Visits.size()]});
  }
  // Findings at the edges of the three item limits: the last item a kind classifies and the
  // first it leaves alone.
  M.Intro[2].Content = QStringLiteral(
      "<p>우리 홈피에 온 나라들</p>\r\n"
      "<a href=\"http://flagcounter.com/more/Wj7\"><img "
      "src=\"http://s01.flagcounter.com/count/Wj7/bg_FFFFFF/\" alt=\"Flag Counter\"></a>");
  M.Board[8].Content = QStringLiteral(
      "<p>노래 선물~</p>\r\n"
      "<embed src=\"http://bgm.example.org/gift.swf\" width=\"2\" height=\"2\">\r\n"
      "<script type=\"text/javascript\">var gift = 1;</script>");
  M.Board[9].Content = QStringLiteral(
      "<p>카운터 달았어요</p>\r\n"
      "<script type=\"text/javascript\" src=\"http://www.statcounter.com/counter/counter.js\">"
      "</script>");
  M.Diary[20].Content = QStringLiteral(
      "<p>사진 한 장.</p>\r\n"
      "<script type=\"text/javascript\">var img = new Image(); "
      "img.src=\"http://stat.example.net/hit.gif?u=woojin\";</script>");
  M.Diary[21].Content = QStringLiteral(
      "<p>오늘의 방문자</p>\r\n"
      "<iframe src=\"http://stat.example.net/frame.html\" style=\"display: none\"></iframe>\r\n"
      "<script type=\"text/javascript\">var seen = 1;</script>");
  M.Photos[50].Content = QStringLiteral(
      "<a href=\"http://www.histats.com\"><img src=\"http://sstatic1.histats.com/0.gif?4123\" "
      "alt=\"counter\"></a>");
  M.Photos[51].Content = QStringLiteral(
      "<a href=\"http://clustrmaps.com/site/woojin\"><img "
      "src=\"http://clustrmaps.com/map_v2.png?u=woojin\" alt=\"map\"></a>");
  M.Board[51].Content = QStringLiteral(
      "<script id=\"_wau\" src=\"http://widgets.amung.us/small.js\"></script>\r\n"
      "<p>whos.amung.us</p>");
  return M;
}

// One guest-board post whose own page the server fails to give (500); everything else is
// ordinary and holds nothing to find, so the verdict is clean but said to cover less than all.
TSampleMember Yuna() {
  const QString TID = QStringLiteral("22360679");
  TSampleMember M;
  M.TID = TID;
  M.Domain = QStringLiteral("yuna");
  M.OwnerName = QStringLiteral("강유나");
  M.HomeTitle = QStringLiteral("유나의 작은 책방");
  M.Summary = QStringLiteral(
      "a guest-board post whose page answers 500: the scan says one page could not be read");
  M.Preview = PhotoPreview.arg(TID);
  M.Intro = {
      {QStringLiteral("안녕하세요"), QStringLiteral("2009.01.14"),
       QStringLiteral("<p>책 읽기를 좋아하는 강유나입니다.</p>")},
      {QStringLiteral("요즘 읽는 책"), QStringLiteral("2008.12.22"),
       QStringLiteral("<p>겨울에 어울리는 소설을 읽고 있어요.</p>")},
  };
  M.DiaryFolders = {{1, QStringLiteral("독서 일기")}};
  M.Diary = {
      {QStringLiteral("2009.01.25"),
       QStringLiteral("22:40"),
       {},
       QStringLiteral("<p>한 권을 다 읽었다. 마지막 장이 좋았다.</p>"),
       1},
      {QStringLiteral("2009.01.17"),
       QStringLiteral("21:05"),
       {},
       QStringLiteral("<p>도서관에서 책 세 권을 빌렸다.</p>"),
       1},
      {QStringLiteral("2009.01.09"),
       QStringLiteral("23:15"),
       {},
       QStringLiteral("<p>밤새 읽다가 잠들었다.</p>"),
       1},
  };
  M.PhotoFolders = {{1, QStringLiteral("책장")}};
  M.Photos = {
      {QStringLiteral("새 책장"), QStringLiteral("2009.01.20 16:10"),
       Picture(TID, QStringLiteral("shelf"))},
      {QStringLiteral("도서관 창가"), QStringLiteral("2009.01.11 14:35"),
       Picture(TID, QStringLiteral("library"))},
      {QStringLiteral("책갈피"), QStringLiteral("2008.12.28 11:20"),
       Picture(TID, QStringLiteral("bookmark"))},
  };
  M.Board = {
      {QStringLiteral("책 추천해 줘"), QStringLiteral("2009.01.24 19:50"),
       QStringLiteral("<p>요즘 읽을 만한 책 있으면 알려 줘~</p>")},
      {QStringLiteral("놀러왔어요"), QStringLiteral("2009.01.19 12:05"),
       QStringLiteral("<p>파도 타고 왔어요. 책장 사진 예뻐요!</p>")},
      {QStringLiteral("빌린 책"), QStringLiteral("2009.01.13 21:30"),
       QStringLiteral("<p>지난번에 빌린 책 다음 주에 돌려줄게.</p>"), 1, true},
      {QStringLiteral("새해 인사"), QStringLiteral("2009.01.01 00:20"),
       QStringLiteral("<p>새해 복 많이 받아, 유나야.</p>")},
      {QStringLiteral("첫 방문"), QStringLiteral("2008.12.15 17:45"),
       QStringLiteral("<p>미니홈피 처음 와 봐요. 반가워요.</p>")},
  };
  return M;
}

// Two diary entries written at 09:00 on different days, in different folders; the older one
// carries a known visitor counter, so it must be read as an entry of its own.
TSampleMember Jiho() {
  const QString TID = QStringLiteral("69314718");
  TSampleMember M;
  M.TID = TID;
  M.Domain = QStringLiteral("jiho");
  M.OwnerName = QStringLiteral("한지호");
  M.HomeTitle = QStringLiteral("아침형 인간");
  M.Summary = QStringLiteral(
      "two diary entries written at 09:00 on different days; the older holds a known counter");
  M.Preview = PhotoPreview.arg(TID);
  M.Intro = {
      {QStringLiteral("소개"), QStringLiteral("2009.01.05"),
       QStringLiteral("<p>매일 아침 달리기를 하는 한지호입니다.</p>")},
      {QStringLiteral("올해 목표"), QStringLiteral("2009.01.01"),
       QStringLiteral("<p>하프 마라톤 완주!</p>")},
  };
  M.DiaryFolders = {{1, QStringLiteral("아침 일기")}, {2, QStringLiteral("홈피 꾸미기")}};
  M.Diary = {
      {QStringLiteral("2009.01.26"),
       QStringLiteral("22:15"),
       {},
       QStringLiteral("<p>내일은 더 일찍 일어나야지.</p>"),
       1},
      {QStringLiteral("2009.01.21"),
       QStringLiteral("09:00"),
       {},
       QStringLiteral("<p>아침 달리기 5킬로미터. 공기가 차가웠다.</p>"),
       1},
      {QStringLiteral("2009.01.17"),
       QStringLiteral("20:40"),
       {},
       QStringLiteral("<p>새 운동화를 샀다.</p>"),
       1},
      {QStringLiteral("2009.01.14"),
       QStringLiteral("09:00"),
       {},
       QStringLiteral("<p>몇 명이나 오는지 궁금해서 카운터를 달았다.</p>\r\n"
                      "<script type=\"text/javascript\">var sc_project=4498765; var "
                      "sc_invisible=1;</script>\r\n"
                      "<script type=\"text/javascript\" "
                      "src=\"http://www.statcounter.com/counter/counter.js\"></script>"),
       2},
      {QStringLiteral("2009.01.08"),
       QStringLiteral("21:10"),
       {},
       QStringLiteral("<p>눈 때문에 오늘은 쉬었다.</p>"),
       1},
  };
  M.PhotoFolders = {{1, QStringLiteral("달리기")}};
  M.Photos = {
      {QStringLiteral("해 뜨는 강변"), QStringLiteral("2009.01.21 07:30"),
       Picture(TID, QStringLiteral("sunrise"))},
      {QStringLiteral("새 운동화"), QStringLiteral("2009.01.17 18:00"),
       Picture(TID, QStringLiteral("shoes"))},
      {QStringLiteral("완주 메달"), QStringLiteral("2008.11.30 13:15"),
       Picture(TID, QStringLiteral("medal"))},
  };
  M.Board = {
      {QStringLiteral("같이 뛰자"), QStringLiteral("2009.01.22 20:10"),
       QStringLiteral("<p>주말 아침에 같이 달릴래?</p>")},
      {QStringLiteral("대단해"), QStringLiteral("2009.01.15 08:45"),
       QStringLiteral("<p>매일 아침 달리다니 대단하다!</p>")},
      {QStringLiteral("안녕"), QStringLiteral("2009.01.02 10:30"),
       QStringLiteral("<p>새해에도 잘 지내~</p>")},
  };
  return M;
}

}  // namespace

std::vector<TSampleMember> SampleMembers() {
  return {Minji(), Haneul(), Junho(), Seoyeon(), Woojin(), Yuna(), Jiho()};
}

std::vector<TSampleMember> SyntheticMembers(int Count, int FailingEvery) {
  const std::vector<TSampleMember> Samples = SampleMembers();
  std::vector<TSampleMember> Members;
  Members.reserve(static_cast<size_t>(Count));
  for (int I = 0; I < Count; ++I) {
    TSampleMember Member = Samples[static_cast<size_t>(I) % Samples.size()];
    Member.TID = QString::number(FirstSyntheticTid + I);
    Member.Domain = QStringLiteral("member%1").arg(I);
    Member.FirstPageFails = FailingEvery > 0 && (I + 1) % FailingEvery == 0;
    Members.push_back(std::move(Member));
  }
  return Members;
}
