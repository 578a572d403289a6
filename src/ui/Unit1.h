#pragma once

#include <QCoroTask>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "Clock.h"
#include "ContentClassifier.h"
#include "FetchPage.h"
#include "HttpClient.h"
#include "HttpSession.h"
#include "Memo.h"
#include "RadioGroup.h"
#include "ScanChoices.h"
#include "ServiceHosts.h"

#ifdef Q_OS_WIN
struct tagMSG;
#endif

class TSectionCrawl;

// The main window. It carries the scan as its operations; each operation is defined in a file
// of its own, named for what it does (ScanRun.cpp, EventLog.cpp, IntroCrawler.cpp, ...).
class TMainForm : public QWidget {
  Q_OBJECT

 public:
  explicit TMainForm(TServiceHosts Hosts = {}, QWidget* Parent = nullptr);
  ~TMainForm() override;

  // The controls.
  QPushButton* Button_Scan;
  QGroupBox* GroupBox_Progress;
  QGroupBox* GroupBox_Result;
  TMemo* Memo_Result;
  TMemo* Memo_Progress;
  QGroupBox* GroupBox_Target;
  QLineEdit* Edit_Target;
  QGroupBox* GroupBox_Options;
  QListWidget* CheckListBox_Options;
  QLabel* Label_VerInfo;
  QLabel* Label_AuthorEmail;
  TRadioGroup* RadioGroup_Mode;
  QPushButton* Button_Stop;
  QRadioButton* RadioButton_TID;
  QRadioButton* RadioButton_Domain;
  // Items examined out of the most the scan kind allows for the ticked sections.
  QProgressBar* ProgressBar_Scan;

  // Where the scan reads the time; tests replace them.
  TTickCounter TickCounter = SystemTickCounter();
  TWallClock WallClock = TWallClock::System();
  // Limits every fetch of a scan runs under; tests lower them.
  THttpLimits HttpLimits;
  // Pages fetched at once during a scan. At 1 the scan asks for its pages one after another,
  // in the order of the sections, as a scan that waits for each page does.
  int MaxTransfers = 6;

  // Event handlers.
  void FormCreate(QObject* Sender = nullptr);
  void Button_ScanClick(QObject* Sender = nullptr);
  void Button_StopClick(QObject* Sender = nullptr);

  // The event log (EventLog.cpp).
  void AppendLog(TMemo* Memo, const QString& Line, bool WithTimestamp);
  // The same, with a tool tip for the line: why a finding was written.
  void AppendLog(TMemo* Memo, const QString& Line, bool WithTimestamp, const QString& ToolTip);

  // Target resolution (TargetResolution.cpp).
  bool ResolveDomain(QString& TID, const QString& Domain);
  bool VerifyTarget(QString& OwnerName, const QString& TID);

  // Section crawlers (IntroCrawler.cpp, BoardCrawler.cpp, DiaryCrawler.cpp,
  // PhotoAlbumCrawler.cpp). Called on their own, each runs to its end and writes as it goes.
  void ScanIntro(const QString& TID, int32_t ItemLimit);
  void ScanBoard(const QString& TID, int32_t ItemLimit);
  void ScanDiary(const QString& TID, int32_t ItemLimit);
  void ScanPhotoAlbum(const QString& TID, int32_t ItemLimit);

  // Content classifier (ContentClassifier.cpp).
  void InspectContent(const QString& ContentUpper, const QString& Description);
  // Counts a finding, raises the threat level and writes its line to the result pane.
  void RecordFinding(const TFinding& Finding);

  // A window that is not shown gets its resize event only when it is shown; its controls
  // follow a new size at once all the same.
  void resize(int Width, int Height);
  void resize(const QSize& Size);
  void setGeometry(int Left, int Top, int Width, int Height);
  void setGeometry(const QRect& Rect);

  // Pages of the sections that could not be read during the last scan (no whole answer, or a
  // 5xx): a scan that has any is not complete, whatever it found.
  int32_t UnreadablePages() const { return FUnreadablePages; }
  void CountUnreadablePage() { ++FUnreadablePages; }
  // Counts such a page and names it in the status pane, stamped with When it failed; Section as
  // in its findings ("소개").
  void ReportUnreadablePage(const QString& Section, const TPageResult& Page, const QDateTime& When);

  bool IsScanning() const { return FScanning; }
  // Whether the scan's HTTP client exists; it does only while a scan runs.
  bool HasHttpClient() const { return FHttp != nullptr; }
  // The most transfers the last scan had under way at once.
  int HighestTransfers() const { return FHighestTransfers; }
  // Whether the check item is ticked now.
  bool IsItemChecked(TCheckItem Item) const;

 protected:
  void resizeEvent(QResizeEvent* Event) override;
  void moveEvent(QMoveEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void changeEvent(QEvent* Event) override;
#ifdef Q_OS_WIN
  bool nativeEvent(const QByteArray& EventType, void* Message, qintptr* Result) override;
#endif

 private:
  void CreateControls();
  void SetTabOrder();
  void LayOutControls();
  // The frame around the client area, as far as the platform knows it (none before the window
  // is shown).
  QMargins FrameMargins() const;
  // The area of the window's screen free of panels; empty where there is no screen.
  QRect AvailableArea() const;
  // The smallest outer size: 420 x 420, or less on a screen whose area is smaller.
  QSize MinimumOuterSize() const;
  void UpdateMinimumSize();
  void FitToScreen();
  void KeepOnScreen();
#ifdef Q_OS_WIN
  void WMSizing(tagMSG& Message, qintptr* Result);
#endif
  void EndScan();

  // A section as the run and the crawlers know it.
  using TCrawler = QCoro::Task<> (TMainForm::*)(TSectionCrawl& Section, QString TID);
  struct TSectionKind {
    TCheckItem CheckItem;  // its caption names the section in the panes
    TCrawler Crawl;
  };
  static const TSectionKind IntroSection;
  static const TSectionKind DiarySection;
  static const TSectionKind PhotoAlbumSection;
  static const TSectionKind BoardSection;

  // How the part of a scan before its end lines came to an end.
  struct TRunResult {
    enum TEnd {
      Cancelled,  // the target was refused; the line that says why is written
      Stopped,    // a Stop or a close gave up the target's pages
      Ran,        // the target was verified and the sections had their turns
    } End = Cancelled;
    QString OwnerName;
  };
  // What resolving a personal domain came to: the TID, or the line that cancels the scan.
  struct TResolved {
    std::optional<QString> TID;
    QString FailureLine;
    bool Aborted = false;
  };
  // What verifying a TID came to: the owner's name when confirmed.
  struct TVerified {
    std::optional<QString> OwnerName;
    bool Aborted = false;
  };

  QCoro::Task<TRunResult> RunScan(QString TID, int32_t ItemLimit);
  QCoro::Task<> RunSections(QString TID, int32_t ItemLimit);
  QCoro::Task<> RunSection(const TSectionKind& Kind, TSectionCrawl& Section, QString TID);
  void ScanSectionAlone(const TSectionKind& Kind, const QString& TID, int32_t ItemLimit);
  QCoro::Task<> CrawlIntro(TSectionCrawl& Section, QString TID);
  QCoro::Task<> CrawlBoard(TSectionCrawl& Section, QString TID);
  QCoro::Task<> CrawlDiary(TSectionCrawl& Section, QString TID);
  QCoro::Task<> CrawlPhotoAlbum(TSectionCrawl& Section, QString TID);
  QCoro::Task<TResolved> ResolveDomainTask(QString Domain);
  QCoro::Task<TVerified> VerifyTargetTask(QString TID);
  // Gives up every page of the scan on its way, and every one asked for from now on.
  void AbortScan();
  // The progress bar during a scan (ScanRun.cpp, ContentClassifier.cpp): the scan's start sets
  // it to empty out of one part per section ticked then, each part the item limit + 1; an
  // item handed to the classifier fills one step of its section's part; a section that ends,
  // however, fills the rest of its part; the scan's end fills the bar. Outside a scan nothing
  // moves it.
  void BeginProgress(int32_t ItemLimit);
  void ItemExamined();
  void SectionDone(TCheckItem Item);
  void EndProgress(bool Completed);
  void SetProgressValue(int Value);
  void PaintProgressNow();
  static constexpr std::chrono::milliseconds BarPaintInterval{50};
  QTimer FBarPaintDue;
  std::chrono::steady_clock::time_point FBarPainted;
  QString TimeStamp() const;
  QString TimeStamp(const QDateTime& When) const;
  // A status-pane line stamped with When its event happened, which may be before now.
  void AppendStamped(const QString& Line, const QDateTime& When);
  void AppendLine(TMemo* Memo, const QString& Text, const QString& ToolTip);
  // Appends what Append writes, painting the panes once at the end instead of at every line.
  void AppendInOneBatch(const std::function<void()>& Append);
  bool FPaintHeld = false;
  QString MiniHomeUrl(const QString& PathAndQuery) const;

  // The scan's client for one operation of a scan. Called on its own, outside a scan, the
  // operation gets a client of its own for as long as it runs instead of finding none.
  class TClientForCall {
   public:
    explicit TClientForCall(TMainForm& Form) : FForm(Form), FOwned(Form.FHttp == nullptr) {
      if (FOwned)
        FForm.FHttp = std::make_unique<THttpSession>(FForm.HttpLimits, FForm.MaxTransfers);
    }
    ~TClientForCall() {
      if (FOwned) FForm.FHttp.reset();
    }
    TClientForCall(const TClientForCall&) = delete;
    TClientForCall& operator=(const TClientForCall&) = delete;

   private:
    TMainForm& FForm;
    bool FOwned;
  };

  friend class TSectionCrawl;

  // Every request of one scan goes through it: its cookies, its transfers under way.
  std::unique_ptr<THttpSession> FHttp;
  // The scan has asked for its first page: from then on a Stop gives up what is on its way.
  bool FRequestsSent = false;
  // Every page of the scan is given up, those still to be asked for included.
  bool FScanAborted = false;
  // Request groups of the session: 0 holds the target's pages, each section crawl one of its
  // own, so that a section no longer wanted gives up its pages alone.
  int FLastGroup = 0;
  int FHighestTransfers = 0;
  int32_t FUnreadablePages = 0;
  TServiceHosts FHosts;
  bool FScanning = false;
  bool FCloseRequested = false;
  bool FShown = false;
  // The frame the window was last fitted to its screen with.
  QMargins FFittedFrame;
  // Back from maximised or full screen to a size the platform is yet to give.
  bool FRestored = false;
  struct TProgress {
    bool Running = false;
    int32_t Share = 0;                              // one section's part
    std::array<bool, CheckItems.size()> Counted{};  // the sections that have a part
    int Section = ciIntro;                          // the section under way
    int32_t InSection = 0;                          // its items examined so far
  } FProgress;
};
