#pragma once

#include <QString>
#include <QStringView>

// What a scan says, in the panes and in reports: every text of the status and result lines is
// written here once, so that the window and sentavi-scan say the same and a change is one edit.
// The window's own captions are in ui/WindowTexts.h; a section's caption and the prefix of its
// items' descriptions are its row in Sections.h, the scan kinds' names in ScanChoices.h.
namespace ScanTexts {

// -- The status pane ---------------------------------------------------------------------------

inline QString StartLine(QStringView KindName) {
  return QStringLiteral("검사 시작 - ") + KindName.toString();
}
inline QString TidConfirmed(const QString& TID, const QString& OwnerName) {
  return QStringLiteral("TID 확인 - ") + TID + QStringLiteral(": ") + OwnerName;
}
inline QString SectionStart(const QString& Caption) {
  return Caption + QStringLiteral(" 검사중...");
}
inline QString CompletedIn(const QString& Seconds) {
  return QStringLiteral("검사 완료 - 소요시간: ") + Seconds + QStringLiteral("초");
}
inline const QString Stopped = QStringLiteral("검사 중단");
// A section's first list page could not be read, so the section ends there.
inline const QString SectionFailed = QStringLiteral("오류 발생.");

inline const QString InvalidTid = QStringLiteral("검사 취소 - 올바르지 않은 TID");
inline const QString InvalidDomain = QStringLiteral("검사 취소 - 올바르지 않은 도메인");
inline const QString Blocked = QStringLiteral("검사 취소 - 접근 차단됨");
inline const QString Unreachable = QStringLiteral("검사 취소 - 서버에 연결할 수 없음");
inline QString ServerError(int Status) {
  return QStringLiteral("검사 취소 - 서버 오류 (%1)").arg(Status);
}

// A page of a section that could not be read; Reason is its status code or NoAnswer.
inline QString PageUnread(const QString& Section, const QString& Reason) {
  return QStringLiteral("페이지를 가져오지 못함 - ") + Section + QStringLiteral(" (") + Reason +
         QStringLiteral(")");
}
inline const QString NoAnswer = QStringLiteral("응답 없음");

// A scan with no check item ticked does not start; this line says why.
inline const QString NoItemChecked = QStringLiteral("검사 항목을 하나 이상 선택하십시오.");

// -- The result pane ---------------------------------------------------------------------------

inline const QString LikelyLabel = QStringLiteral("[높은 가능성] ");
inline const QString PossibleLabel = QStringLiteral("[보통 가능성] ");
// The home screen's preview shows Flash.
inline const QString HomeFinding = PossibleLabel + QStringLiteral("기본사진");
inline const QString BlockedAdvice =
    QStringLiteral("비회원으로 해당 미니홈피에 접속하여 접근 차단을 해제하십시오.");

inline QString SuspectsFound(int Count) {
  return QString::number(Count) + QStringLiteral("개의 의심스러운 항목이 발견되었습니다.");
}
inline QString TrackersFound(int Count) {
  return QString::number(Count) + QStringLiteral("개의 방문자 추적기가 발견되었습니다.");
}
inline QString PagesUnread(int Count) {
  return QString::number(Count) +
         QStringLiteral("개의 페이지를 가져오지 못해 검사 결과가 완전하지 않습니다.");
}
inline QString ItemsUnexamined(int Count) {
  return QString::number(Count) +
         QStringLiteral("개의 글을 검사하지 못해 검사 결과가 완전하지 않습니다.");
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

// Not one item could be examined, and some page could not be read: there is nothing to judge.
inline const QString NothingExamined =
    QStringLiteral("가져온 글이 없어 방문자 추적기 사용 여부를 알 수 없습니다.");

// -- A finding's reason ------------------------------------------------------------------------

inline QString KnownAddressRule(QStringView Key) {
  return QStringLiteral("알려진 추적기 주소: ") + Key.toString();
}
inline QString TrackerListRule(const QString& ListTitle, QStringView Rule) {
  return QStringLiteral("추적기 목록") + (ListTitle.isEmpty() ? QString() : u' ' + ListTitle) +
         QStringLiteral("의 규칙: ") + Rule.toString();
}
inline QString LoggerSignatureRule(QStringView Service, QStringView Domain) {
  return QStringLiteral("알려진 IP 로거·방문 카운터: ") + Service.toString() +
         QStringLiteral(" (") + Domain.toString() + u')';
}
inline const QString ScriptSetsSourceRule =
    QStringLiteral("스크립트가 불러올 주소를 지정함: .SRC=");
inline QString TinyFlashRule(qint32 Width, qint32 Height) {
  return QStringLiteral("아주 작은 플래시 개체: %1×%2 픽셀").arg(Width).arg(Height);
}
inline const QString HomeFlashRule = QStringLiteral("초기화면 미리보기에 플래시(SWF)가 있음");

}  // namespace ScanTexts
