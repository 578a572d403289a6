#pragma once

#include <QString>

#include "net/BuildSettings.h"

// The window's own captions, written once. What a scan writes into the panes is in
// scan/ScanTexts.h; a check item's caption and tool tip are its section's row in scan/Sections.h,
// the scan kinds' names in scan/ScanChoices.h.
namespace WindowTexts {

// The window's title, which is also the application's.
inline const QString Title = QStringLiteral("Sentavi");
inline const QString VersionCaption = QStringLiteral("v0.12d (2009. 01. 28)");
// The author's contact address, a build setting.
inline const QString AuthorContact = QStringLiteral(SENTAVI_CONTACT_ADDRESS);
inline const QString Start = QStringLiteral("시작");
inline const QString Stop = QStringLiteral("중지");
inline const QString Progress = QStringLiteral("상태");
inline const QString Result = QStringLiteral("결과");
inline const QString Target = QStringLiteral("대상");
inline const QString Options = QStringLiteral("검사 항목");
inline const QString Mode = QStringLiteral("검사 종류");
inline const QString Tid = QStringLiteral("TID");
inline const QString Domain = QStringLiteral("도메인");
// The progress bar's accessible name.
inline const QString ProgressBar = QStringLiteral("진행");
inline const QString TargetHint = QStringLiteral(
    "TID: 미니홈피 주인의 회원 번호 (숫자)\n"
    "도메인: 미니홈피의 개인 주소 (사이트 주소 뒤의 이름)");
// A paste that the target box cannot take: no address of the service, and longer than the box.
inline const QString PasteRefused = QStringLiteral(
    "붙여넣기 취소 - 대상에는 TID나 도메인(32자까지) 또는 미니홈피 주소를 넣으십시오.");
// The result pane's context menu: the reason of the finding on the caret's line.
inline const QString ShowReason = QStringLiteral("이유 보기");
// The result pane's context menu: the last scan's report, kept.
inline const QString SaveResults = QStringLiteral("결과 저장…");
inline const QString CopyWithReasons = QStringLiteral("이유와 함께 복사");
// The file dialog of a save: its title and the kind of file it offers.
inline const QString SaveTitle = QStringLiteral("결과 저장");
inline const QString SaveFilter = QStringLiteral("검사 보고서 (*.jsonl)");
// The status line of a save; Why is the system's reason.
inline QString Saved(const QString& Path) { return QStringLiteral("결과 저장 - ") + Path; }
inline QString SaveFailed(const QString& Path, const QString& Why) {
  return QStringLiteral("결과 저장 실패 - %1 (%2)").arg(Path, Why);
}
// Beneath a finding's line in a copy with reasons: why it was written, and its post's address.
inline const QString ReasonLabel = QStringLiteral("이유: ");
inline const QString AddressLabel = QStringLiteral("주소: ");
// The window's context menu, and what it tells of the program: its version and the day it was
// released (given as "2009. 01. 28", as the window's caption gives its own).
inline const QString AboutEntry = QStringLiteral("Sentavi 정보");
inline QString About(const QString& Version, const QString& ReleaseDay, const QString& Contact) {
  return QStringLiteral("Sentavi %1 (%2)\n미니홈피의 방문자 추적기를 찾아 주는 프로그램\n문의: %3")
      .arg(Version, ReleaseDay, Contact);
}
// A scan kind's tool tip: how many items each section looks at.
inline QString KindHint(int Items) {
  return QStringLiteral("구역마다 글을 %1개까지 살펴봅니다.").arg(Items);
}

}  // namespace WindowTexts
