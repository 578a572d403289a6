#pragma once

#include <QString>
#include <QStringList>

// The texts the window writes, as the tests expect them. Each is written here once, so a change
// of a log text is one edit; the files under data/e2e/ hold whole panes and are compared apart.

// -- Stamps and panes --------------------------------------------------------------------------

// The stamp of the fixed clock (ScanWindow.h), 28 January 2009 at 14:03:05, by the date
// separator the clock was given.
inline QString StampWith(const QString& DateSeparator) {
  return QStringLiteral("[2009") + DateSeparator + QStringLiteral("01") + DateSeparator +
         QStringLiteral("28 14:03:05] ");
}
inline const QString Stamp = StampWith(QStringLiteral("-"));
inline const QString SlashStamp = StampWith(QStringLiteral("/"));

inline QStringList Stamped(const QStringList& Lines, const QString& With = Stamp) {
  QStringList Out;
  for (const QString& Line : Lines) Out << With + Line;
  return Out;
}

// A pane's text of these lines.
inline QString PaneText(const QStringList& Lines) { return Lines.join(QStringLiteral("\r\n")); }

// -- The status pane ---------------------------------------------------------------------------

// The scan kinds' names, as the window's items and the start line give them.
inline const QString SimpleKindName = QStringLiteral("간단");
inline const QString StandardKindName = QStringLiteral("표준");
inline const QString DetailedKindName = QStringLiteral("상세");

inline QString StartLine(const QString& KindName = StandardKindName) {
  return QStringLiteral("검사 시작 - ") + KindName;
}
inline QString TidConfirmed(const QString& TID, const QString& OwnerName) {
  return QStringLiteral("TID 확인 - ") + TID + QStringLiteral(": ") + OwnerName;
}
inline QString CompletedIn(const QString& Seconds) {
  return QStringLiteral("검사 완료 - 소요시간: ") + Seconds + QStringLiteral("초");
}
// The fixed tick counter lets no time pass.
inline const QString Completed = CompletedIn(QStringLiteral("0.000"));
inline const QString Stopped = QStringLiteral("검사 중단");
// A section's first list page could not be fetched.
inline const QString Failed = QStringLiteral("오류 발생.");

inline const QString HomeScreenStart = QStringLiteral("초기화면 검사중...");
inline const QString IntroStart = QStringLiteral("소개 검사중...");
inline const QString DiaryStart = QStringLiteral("다이어리 검사중...");
inline const QString PhotoAlbumStart = QStringLiteral("사진첩 검사중...");
inline const QString BoardStart = QStringLiteral("게시판 검사중...");
// The four sections' start lines in the order they run.
inline const QStringList SectionStarts = {IntroStart, DiaryStart, PhotoAlbumStart, BoardStart};

inline const QString InvalidTid = QStringLiteral("검사 취소 - 올바르지 않은 TID");
inline const QString InvalidDomain = QStringLiteral("검사 취소 - 올바르지 않은 도메인");
inline const QString Blocked = QStringLiteral("검사 취소 - 접근 차단됨");
// A paste that the target box cannot take.
inline const QString PasteRefused = QStringLiteral(
    "붙여넣기 취소 - 대상에는 TID나 도메인(32자까지) 또는 미니홈피 주소를 넣으십시오.");
// The result pane's context menu entry that shows the reason of the caret's line.
inline const QString ShowReasonEntry = QStringLiteral("이유 보기");
// A scan with no check item ticked does not start.
inline const QString NoItemChecked = QStringLiteral("검사 항목을 하나 이상 선택하십시오.");
inline const QString Unreachable = QStringLiteral("검사 취소 - 서버에 연결할 수 없음");
inline QString ServerError(int Status) {
  return QStringLiteral("검사 취소 - 서버 오류 (%1)").arg(Status);
}

// A page of a section that could not be read; Reason is the status or NoAnswer.
inline QString PageUnread(const QString& Section, const QString& Reason) {
  return QStringLiteral("페이지를 가져오지 못함 - %1 (%2)").arg(Section, Reason);
}
inline QString PageUnread(const QString& Section, int Status) {
  return PageUnread(Section, QString::number(Status));
}
inline const QString NoAnswer = QStringLiteral("응답 없음");

// -- The result pane ---------------------------------------------------------------------------

inline const QString TrackerLabel = QStringLiteral("[http://statcounter.com] ");
inline const QString LikelyLabel = QStringLiteral("[높은 가능성] ");
inline const QString PossibleLabel = QStringLiteral("[보통 가능성] ");
// The home screen's preview shows Flash.
inline const QString HomeFinding = PossibleLabel + QStringLiteral("기본사진");

inline const QString BlockedAdvice =
    QStringLiteral("비회원으로 해당 미니홈피에 접속하여 접근 차단을 해제하십시오.");

inline QString SuspectsFound(int Count) {
  return QStringLiteral("%1개의 의심스러운 항목이 발견되었습니다.").arg(Count);
}
inline QString TrackersFound(int Count) {
  return QStringLiteral("%1개의 방문자 추적기가 발견되었습니다.").arg(Count);
}
inline QString PagesUnread(int Count) {
  return QStringLiteral("%1개의 페이지를 가져오지 못해 검사 결과가 완전하지 않습니다.").arg(Count);
}
inline QString ItemsUnexamined(int Count) {
  return QStringLiteral("%1개의 글을 검사하지 못해 검사 결과가 완전하지 않습니다.").arg(Count);
}
// The two counts and the empty line before the verdict.
inline QStringList Counts(int Suspects, int Trackers) {
  return {SuspectsFound(Suspects), TrackersFound(Trackers), QString()};
}

// The verdicts, from no finding up to a known tracker.
inline const QString NothingFound =
    QStringLiteral("알려진 방문자 추적기나 의심스러운 항목이 발견되지 않았습니다.");
inline QString PossiblyUsesTracker(const QString& OwnerName) {
  return QStringLiteral("경고: ") + OwnerName +
         QStringLiteral("은(는) 방문자 추적기를 사용하고 있을 가능성이 있습니다.");
}
inline QString LikelyUsesTracker(const QString& OwnerName) {
  return QStringLiteral("경고: ") + OwnerName +
         QStringLiteral("은(는) 방문자 추적기를 사용하고 있을 가능성이 높습니다!");
}
inline QString UsesTracker(const QString& OwnerName) {
  return QStringLiteral("경고: ") + OwnerName +
         QStringLiteral("은(는) 방문자 추적기를 사용하고 있습니다!");
}
// Not one item examined, and pages that could not be read: nothing to judge.
inline const QString NothingExamined =
    QStringLiteral("가져온 글이 없어 방문자 추적기 사용 여부를 알 수 없습니다.");

// The result pane of a scan that found nothing.
inline const QStringList NoFinding = Counts(0, 0) + QStringList{NothingFound};

// -- The pages the service serves --------------------------------------------------------------

// The verification page of a TID is VerifyPath + TID.
inline const QByteArray VerifyPath = "/pims/main/pims_main4.asp?urlstr=&tid=";
inline QByteArray OwnerPageOf(const QByteArray& OwnerName) {
  return "<script>parent.document.title = \"" + OwnerName + ": mini\";</script>";
}
inline const QByteArray OwnerPage = OwnerPageOf("Kim");
// The same with a Flash movie as the home screen's preview: the home screen's finding.
inline const QByteArray FlashPreviewPage =
    OwnerPage + "<a id=\"PreViewWindow\" href=\"#\"><embed src=\"a.swf\"></a>";
