#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

#include "net/HttpResult.h"
#include "net/ServiceHosts.h"
#include "scan/Clock.h"
#include "scan/PageFetch.h"
#include "scan/ScanChoices.h"
#include "ui/Memo.h"
#include "ui/RadioGroup.h"

#ifdef Q_OS_WIN
struct tagMSG;
#endif

class QMenu;
class TScanEngine;
struct TScanEnd;

// The main window. It offers the scan as its operations (ScanOperations.cpp), which the scan
// engine of src/scan carries out while the window writes what it reports to the panes.
class TMainForm : public QWidget {
  Q_OBJECT

  // The scan engine, with the window as the receiver of its events (MainFormScan.h). Made
  // before every other member: the settings below are references into the engine's.
  struct TScan;
  class TPaneEvents;
  std::unique_ptr<TScan> FScan;
  TScanEngine& FEngine;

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

  // The engine's settings, which the window's operations run with. Where the scan reads the
  // time; tests replace them.
  TTickCounter& TickCounter;
  TWallClock& WallClock;
  // Limits every fetch of a scan runs under; tests lower them.
  THttpLimits& HttpLimits;
  // Pages fetched at once during a scan (6 unless set). At 1 the scan asks for its pages one
  // after another, in the order of the sections, as a scan that waits for each page does.
  int& MaxTransfers;
  // Where the scan's pages come from; the scan's fuzz target puts a fetch of its own here.
  TPageFetch& PageFetch;

  // Event handlers.
  void FormCreate(QObject* Sender = nullptr);
  void Button_ScanClick(QObject* Sender = nullptr);
  void Button_StopClick(QObject* Sender = nullptr);

  // The event log (EventLog.cpp).
  void AppendLog(TMemo* Memo, const QString& Line, bool WithTimestamp);
  // The same, with a tool tip for the line: why a finding was written.
  void AppendLog(TMemo* Memo, const QString& Line, bool WithTimestamp, const QString& ToolTip);

  // The steps of a scan on their own (ScanOperations.cpp), done by the scan engine
  // (src/scan): each runs to its end and writes to the panes and the scan state as it goes.
  bool ResolveDomain(QString& TID, const QString& Domain);
  bool VerifyTarget(QString& OwnerName, const QString& TID);
  // One section of the table, read to its end with ItemLimit (a section without a crawler, the
  // home screen, has nothing to read on its own).
  void ScanSection(const TSection& Section, const QString& TID, int32_t ItemLimit);
  // The sections by name, each ScanSection of its row.
  void ScanIntro(const QString& TID, int32_t ItemLimit);
  void ScanBoard(const QString& TID, int32_t ItemLimit);
  void ScanDiary(const QString& TID, int32_t ItemLimit);
  void ScanPhotoAlbum(const QString& TID, int32_t ItemLimit);
  // Classifies one item's upper-cased content and writes its finding, if any.
  void InspectContent(const QString& ContentUpper, const QString& Description);

  // A window that is not shown gets its resize event only when it is shown; its controls
  // follow a new size at once all the same.
  void resize(int Width, int Height);
  void resize(const QSize& Size);
  void setGeometry(int Left, int Top, int Width, int Height);
  void setGeometry(const QRect& Rect);

  // The last scan's report (ResultKeeping.cpp), kept from its end until the next scan: saved as
  // sentavi-scan writes it in JSON Lines, or copied with each finding's reason and address.
  // Nothing is written but where the user asks.
  bool HasResults() const;
  void SaveResults();
  void CopyWithReasons();
  // Asks where to save, suggesting Suggested (a file dialog unless set); empty: nowhere.
  std::function<QString(const QString& Suggested)> AskSaveName;

  // Pages of the sections that could not be read during the last scan (no whole answer, or a
  // 5xx): a scan that has any is not complete, whatever it found.
  int32_t UnreadablePages() const;

  bool IsScanning() const { return FScanning; }
  // Whether the scan's session exists; it does only while a scan runs.
  bool HasSession() const;
  // The most transfers the last scan had under way at once.
  int HighestTransfers() const;
  // Whether the check item is ticked now.
  bool IsItemChecked(TCheckItem Item) const;

 protected:
  void resizeEvent(QResizeEvent* Event) override;
  void moveEvent(QMoveEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
#ifdef Q_OS_WIN
  bool nativeEvent(const QByteArray& EventType, void* Message, qintptr* Result) override;
#endif

 private:
  // The controls, their names (as the program and assistive technology know them) and their
  // wiring, each once.
  void CreateControls(const TServiceHosts& Hosts);
  void NameControls();
  void ConnectControls();
  void ConnectTargetBox();
  // The window's own entries of a context menu (its own, and the result pane's), and what
  // they show.
  void AddWindowEntries(QMenu& Menu);
  void ShowAbout(const QPoint& At);
  void AddResultEntries(QMenu& Menu);
  void BeginReport(const TScanKind& Kind, const QString& TargetText);
  void KeepReport();
  QString SuggestedSaveName() const;
  // The folder the last report was saved in; none before the first.
  QString FSaveFolder;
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

  // The progress bar takes every value the engine reports, but is painted at most every
  // BarPaintInterval and at the end.
  void SetProgressValue(int Value);
  void PaintProgressNow();
  void ShowBusy(bool Busy);
  // While busy, the bar's range and value to come back to.
  bool FBarBusy = false;
  int FBarMaximum = 1;
  int FBarValue = 0;
  void AnnounceEnd(const TScanEnd& End);
  static constexpr std::chrono::milliseconds BarPaintInterval{50};
  QTimer FBarPaintDue;
  std::chrono::steady_clock::time_point FBarPainted;
  QString TimeStamp() const;
  QString TimeStamp(const QDateTime& When) const;
  void AppendLine(TMemo* Memo, const QString& Text, const QString& ToolTip);
  bool FPaintHeld = false;

  bool FScanning = false;
  bool FCloseRequested = false;
  bool FShown = false;
  // The frame the window was last fitted to its screen with.
  QMargins FFittedFrame;
  // Back from maximised or full screen to a size the platform is yet to give.
  bool FRestored = false;
};
