#include "ExParser.h"
#include "ExString.h"
#include "FetchPage.h"
#include "RunToEnd.h"
#include "ScanState.h"
#include "Unit1.h"

namespace {

// Where the page script sets the window title, up to and including its opening quote; the
// owner's name follows it.
const QString TitleMarker = QStringLiteral("parent.document.title = \"");

// The line that cancels a scan whose target page was not fetched, when the fault lies with the
// network or the server rather than with the target; empty otherwise. A page cut off after its
// status line came no more to its end than one that never began.
QString ServerFailureLine(const TPageResult& Page) {
  const bool StatusLineSeen = Page.Status >= 0;
  if (Page.Outcome == THttpResult::NoAnswer ||
      (Page.Outcome == THttpResult::CutOff && StatusLineSeen))
    return QStringLiteral("검사 취소 - 서버에 연결할 수 없음");
  if (Page.Outcome == THttpResult::Complete && Page.Status >= 500 && Page.Status <= 599)
    return QStringLiteral("검사 취소 - 서버 오류 (%1)").arg(Page.Status);
  return {};
}

}  // namespace

bool TMainForm::ResolveDomain(QString& TID, const QString& Domain) {
  const TClientForCall Client(*this);
  const TResolved Resolved = RunToEnd(ResolveDomainTask(Domain), [this] { FHttp->AbortAll(); });
  if (!Resolved.TID) return false;
  TID = *Resolved.TID;
  return true;
}

QCoro::Task<TMainForm::TResolved> TMainForm::ResolveDomainTask(QString Domain) {
  TResolved Resolved;
  Resolved.FailureLine = QStringLiteral("검사 취소 - 올바르지 않은 도메인");
  if (FScanAborted) {
    Resolved.Aborted = true;
    co_return Resolved;
  }
  // The domain goes into the path as the user typed it.
  TPageResult Fetched = co_await FetchPageAsync(
      *FHttp, QStringLiteral("http://") + FHosts.MainSite + QStringLiteral("/") + Domain);
  if (Fetched.Outcome == THttpResult::Aborted) {
    Resolved.Aborted = true;
    co_return Resolved;
  }
  if (!Fetched.Fetched) {
    if (QString Line = ServerFailureLine(Fetched); !Line.isEmpty())
      Resolved.FailureLine = std::move(Line);
    co_return Resolved;
  }
  TExParser Page;
  Page.Source = std::move(Fetched.Text);
  QString Found;
  if (Page.ExtractBetween(Found, QStringLiteral("?tid="), QStringLiteral("&")))
    Resolved.TID = std::move(Found);
  co_return Resolved;
}

bool TMainForm::VerifyTarget(QString& OwnerName, const QString& TID) {
  const TClientForCall Client(*this);
  const TVerified Verified = RunToEnd(VerifyTargetTask(TID), [this] { FHttp->AbortAll(); });
  if (!Verified.OwnerName) return false;
  OwnerName = *Verified.OwnerName;
  return true;
}

QCoro::Task<TMainForm::TVerified> TMainForm::VerifyTargetTask(QString TID) {
  TVerified Verified;
  if (FScanAborted) {
    Verified.Aborted = true;
    co_return Verified;
  }
  TPageResult Fetched = co_await FetchPageAsync(
      *FHttp, MiniHomeUrl(QStringLiteral("/pims/main/pims_main4.asp?urlstr=&tid=") + TID));
  if (Fetched.Outcome == THttpResult::Aborted) {
    Verified.Aborted = true;
    co_return Verified;
  }
  TExParser Page;
  Page.Source = std::move(Fetched.Text);
  if (!Fetched.Fetched) {
    // A redirect means the owner has blocked access. A server that cannot be reached or fails
    // at its own end says nothing about the TID; every other failure is taken for a TID that
    // does not exist, one that cannot be sent as typed (a "#", a blank) among them.
    if (const QString Line = ServerFailureLine(Fetched); !Line.isEmpty()) {
      AppendLog(Memo_Progress, Line, true);
    } else if (Page.Source == QStringLiteral("302")) {
      AppendLog(Memo_Progress, QStringLiteral("검사 취소 - 접근 차단됨"), true);
      AppendLog(Memo_Result,
                QStringLiteral("비회원으로 해당 미니홈피에 접속하여 접근 차단을 해제하십시오."),
                false);
    } else {
      AppendLog(Memo_Progress, QStringLiteral("검사 취소 - 올바르지 않은 TID"), true);
    }
    co_return Verified;
  }

  QString Name;
  if (!Page.ExtractBetween(Name, TitleMarker, QStringLiteral(":"))) {
    AppendLog(Memo_Progress, QStringLiteral("검사 취소 - 올바르지 않은 TID"), true);
    co_return Verified;
  }
  AppendLog(Memo_Progress,
            QStringLiteral("TID 확인 - ") + TID + QStringLiteral(": ") +
                ShortenForPane(Name, ShownOwnerNameLength),
            true);
  Verified.OwnerName = Name;

  if (!IsItemChecked(ciHomeScreen)) co_return Verified;
  AppendLog(Memo_Progress, QStringLiteral("초기화면 검사중..."), true);
  // The cursor goes on from behind the title: a preview placed before it is not the home
  // screen's.
  QString Preview;
  if (!Page.ExtractBetween(Preview, QStringLiteral("PreViewWindow"), QStringLiteral("</a>")))
    co_return Verified;
  if (UpperCaseAscii(Preview).contains(QStringLiteral("SWF"))) {
    AppendLog(
        Memo_Result, QStringLiteral("[보통 가능성] 기본사진"), true,
        FindingReason(u"초기화면 미리보기에 플래시(SWF)가 있음", Preview, Preview.indexOf(u'<')));
    ThreatLevel = flPossible;
    SuspectCount += 1;
  }
  co_return Verified;
}
