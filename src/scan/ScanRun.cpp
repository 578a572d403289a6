#include <QCoreApplication>
#include <QCoroTask>
#include <memory>
#include <optional>
#include <vector>

#include "ListPages.h"
#include "RunToEnd.h"

#include "ExString.h"
#include "ScanState.h"
#include "Unit1.h"

namespace {

QString Verdict(int32_t Level, const QString& OwnerName) {
  auto Warning = [&](const QString& Sentence) {
    return LineBreak + QStringLiteral("경고: ") + OwnerName + Sentence;
  };
  switch (Level) {
    case flKnown:
      return Warning(QStringLiteral("은(는) 방문자 추적기를 사용하고 있습니다!"));
    case flLikely:
      return Warning(QStringLiteral("은(는) 방문자 추적기를 사용하고 있을 가능성이 높습니다!"));
    case flPossible:
      return Warning(QStringLiteral("은(는) 방문자 추적기를 사용하고 있을 가능성이 있습니다."));
    default:
      return LineBreak +
             QStringLiteral("알려진 방문자 추적기나 의심스러운 항목이 발견되지 않았습니다.");
  }
}

// "0.000": whole seconds, the regional decimal separator, exactly the milliseconds.
QString ElapsedSeconds(uint32_t Milliseconds, const QString& DecimalSeparator) {
  return QString::number(Milliseconds / 1000) + DecimalSeparator +
         QStringLiteral("%1").arg(Milliseconds % 1000, 3, 10, QLatin1Char('0'));
}

}  // namespace

const TMainForm::TSectionKind TMainForm::IntroSection = {ciIntro, &TMainForm::CrawlIntro};
const TMainForm::TSectionKind TMainForm::DiarySection = {ciDiary, &TMainForm::CrawlDiary};
const TMainForm::TSectionKind TMainForm::PhotoAlbumSection = {ciPhotoAlbum,
                                                              &TMainForm::CrawlPhotoAlbum};
const TMainForm::TSectionKind TMainForm::BoardSection = {ciBoard, &TMainForm::CrawlBoard};

void TMainForm::Button_StopClick(QObject*) {
  StopFlag = 1;
  // Once the scan has asked for a page, what is on its way is given up at once. A Stop before
  // that, at the start line, lets the verification and the home-screen check run, as in a scan
  // that waits for every page.
  if (FRequestsSent) AbortScan();
}

void TMainForm::AbortScan() {
  if (!FScanning) return;
  FScanAborted = true;
  if (FHttp != nullptr) FHttp->AbortAll();
}

void TMainForm::Button_ScanClick(QObject*) {
  const QString TargetText = Edit_Target->text();
  if (TargetText.isEmpty()) return;

  // Whichever way the run ends, the client is freed and the controls come back to idle.
  struct TRunGuard {
    TMainForm* Form;
    ~TRunGuard() { Form->EndScan(); }
  };
  FScanning = true;
  TRunGuard Guard{this};
  FHttp = std::make_unique<THttpSession>(HttpLimits, MaxTransfers);
  FRequestsSent = false;
  FScanAborted = false;
  Button_Scan->setEnabled(false);
  Button_Stop->setEnabled(true);
  Edit_Target->setEnabled(false);

  ThreatLevel = 0;
  StopFlag = 0;
  TrackerCount = 0;
  SuspectCount = 0;
  FUnreadablePages = 0;

  const TScanKind& Kind = ScanKindOf(RadioGroup_Mode->ItemIndex());
  BeginProgress(Kind.ItemLimit);
  const uint32_t StartTick = TickCounter();

  Memo_Progress->Clear();
  Memo_Result->Clear();
  AppendLog(Memo_Progress, QStringLiteral("검사 시작 - ") + Kind.Name.toString(), true);
  QCoreApplication::processEvents();

  // The window goes on handling its events while the scan waits for pages, as under a modal
  // dialog; Start and the target box stay disabled meanwhile.
  const TRunResult Run = RunToEnd(RunScan(TrimControls(TargetText), Kind.ItemLimit), [this] {
    StopFlag = 1;
    AbortScan();
  });
  if (Run.End == TRunResult::Cancelled) return;

  if (StopFlag > 0) {
    AppendLog(Memo_Progress, QStringLiteral("검사 중단"), true);
    return;
  }
  // Unsigned subtraction keeps the elapsed time right across a wrap of the tick counter.
  const uint32_t Elapsed = TickCounter() - StartTick;
  AppendLog(Memo_Progress,
            QStringLiteral("검사 완료 - 소요시간: ") +
                ElapsedSeconds(Elapsed, WallClock.DecimalSeparator) + QStringLiteral("초"),
            true);
  EndProgress(true);
  if (!Memo_Result->IsEmpty()) AppendLog(Memo_Result, QString(), false);
  AppendLog(
      Memo_Result,
      QString::number(SuspectCount) + QStringLiteral("개의 의심스러운 항목이 발견되었습니다."),
      false);
  AppendLog(Memo_Result,
            QString::number(TrackerCount) + QStringLiteral("개의 방문자 추적기가 발견되었습니다."),
            false);
  // Findings over pages that were never read are no clean bill of health.
  if (FUnreadablePages > 0)
    AppendLog(Memo_Result,
              QString::number(FUnreadablePages) +
                  QStringLiteral("개의 페이지를 가져오지 못해 검사 결과가 완전하지 않습니다."),
              false);
  AppendLog(Memo_Result, Verdict(ThreatLevel, ShortenForPane(Run.OwnerName, ShownOwnerNameLength)),
            false);
}

QCoro::Task<TMainForm::TRunResult> TMainForm::RunScan(QString TID, int32_t ItemLimit) {
  TRunResult Run;
  FRequestsSent = true;
  if (!RadioButton_TID->isChecked()) {
    const TResolved Resolved = co_await ResolveDomainTask(TID);
    if (Resolved.Aborted) {
      Run.End = TRunResult::Stopped;
      co_return Run;
    }
    if (!Resolved.TID) {
      AppendLog(Memo_Progress, Resolved.FailureLine, true);
      co_return Run;
    }
    TID = *Resolved.TID;
  }
  const TVerified Verified = co_await VerifyTargetTask(TID);
  if (Verified.Aborted) {
    Run.End = TRunResult::Stopped;
    co_return Run;
  }
  if (!Verified.OwnerName) co_return Run;
  Run.OwnerName = *Verified.OwnerName;
  co_await RunSections(TID, ItemLimit);
  Run.End = TRunResult::Ran;
  co_return Run;
}

// The sections ticked once the target is verified start together; each writes to the panes
// only when its turn comes, in the order of the check items, as if each had waited for the
// one before it. A section unticked before its turn gives up its pages at once; one ticked
// (again) before its turn starts afresh and runs when its turn comes; after a Stop no further
// section has a turn.
QCoro::Task<> TMainForm::RunSections(QString TID, int32_t ItemLimit) {
  struct TCrawlInFlight {
    std::unique_ptr<TSectionOutput> Output;
    std::unique_ptr<TSectionCrawl> Crawl;
    std::optional<QCoro::Task<>> Task;
  };
  struct TRunningSection {
    const TSectionKind* Kind;
    std::optional<TCrawlInFlight> Current;
    bool HadTurn = false;
  };
  const TSectionKind* Kinds[] = {&IntroSection, &DiarySection, &PhotoAlbumSection, &BoardSection};
  std::vector<TRunningSection> Sections;
  for (const TSectionKind* Kind : Kinds) Sections.push_back({Kind, std::nullopt, false});
  // Crawls given up before their turn; they end at once, and are waited for at the end.
  std::vector<TCrawlInFlight> Dropped;
  auto Start = [&](TRunningSection& Section) {
    TCrawlInFlight& Crawl = Section.Current.emplace();
    Crawl.Output = std::make_unique<TSectionOutput>();
    Crawl.Crawl = std::make_unique<TSectionCrawl>(*this, *Crawl.Output, Section.Kind->CheckItem,
                                                  ItemLimit, ++FLastGroup);
    Crawl.Task.emplace(RunSection(*Section.Kind, *Crawl.Crawl, TID));
  };
  auto Drop = [&](TRunningSection& Section) {
    if (!Section.Current) return;
    TCrawlInFlight Crawl = std::move(*Section.Current);
    Section.Current.reset();
    Crawl.Crawl->GiveUp();
    Dropped.push_back(std::move(Crawl));
  };
  // One page at a time, a section starts only when its turn comes, as a scan that waits for
  // every page does.
  const bool Ahead = MaxTransfers > 1;
  // The check items are followed while the sections run; the connection goes with this frame.
  struct TConnection {
    QMetaObject::Connection Handle;
    ~TConnection() { QObject::disconnect(Handle); }
  } Follow;
  if (Ahead) {
    Follow.Handle = connect(CheckListBox_Options, &QListWidget::itemChanged, this, [&] {
      if (StopFlag > 0) return;
      for (TRunningSection& Section : Sections) {
        if (Section.HadTurn) continue;
        const bool Wanted = IsItemChecked(Section.Kind->CheckItem);
        if (!Wanted && Section.Current) Drop(Section);
        if (Wanted && !Section.Current) Start(Section);
      }
    });
  }

  if (Ahead && StopFlag == 0) {
    for (TRunningSection& Section : Sections) {
      if (IsItemChecked(Section.Kind->CheckItem)) Start(Section);
    }
  }
  for (TRunningSection& Section : Sections) {
    Section.HadTurn = true;
    if (StopFlag == 0 && IsItemChecked(Section.Kind->CheckItem)) {
      if (!Section.Current) Start(Section);
      AppendInOneBatch([&Section] { Section.Current->Output->GoLive(); });
      co_await *Section.Current->Task;
    } else {
      Drop(Section);
    }
    SectionDone(Section.Kind->CheckItem);
  }
  QObject::disconnect(Follow.Handle);
  // Every coroutine that uses the session is done before the scan goes on.
  for (TCrawlInFlight& Crawl : Dropped) co_await *Crawl.Task;
}

QCoro::Task<> TMainForm::RunSection(const TSectionKind& Kind, TSectionCrawl& Section, QString TID) {
  co_await (this->*Kind.Crawl)(Section, TID);
  co_await Section.Drain();
}

void TMainForm::ScanSectionAlone(const TSectionKind& Kind, const QString& TID, int32_t ItemLimit) {
  const TClientForCall Client(*this);
  TSectionOutput Output(true);
  TSectionCrawl Section(*this, Output, Kind.CheckItem, ItemLimit, ++FLastGroup);
  RunToEnd(RunSection(Kind, Section, TID), [this] { FHttp->AbortAll(); });
}

void TMainForm::EndScan() {
  FHighestTransfers = FHttp != nullptr ? FHttp->MostRunningAtOnce() : 0;
  FHttp.reset();
  FRequestsSent = false;
  FScanAborted = false;
  Button_Scan->setEnabled(true);
  Button_Stop->setEnabled(false);
  Edit_Target->setEnabled(true);
  EndProgress(false);
  Button_Scan->setFocus(Qt::OtherFocusReason);
  FScanning = false;
  // A close asked for during the scan is carried out now that the scan is over.
  if (FCloseRequested) {
    FCloseRequested = false;
    close();
  }
}
