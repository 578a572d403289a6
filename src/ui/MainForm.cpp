// TMainForm: the window's controls, their captions, layout and wiring, and how it keeps to its
// screen and its minimum size.
#include "ui/MainForm.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDate>
#include <QFont>
#include <QGuiApplication>
#include <QMenu>
#include <QProxyStyle>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "scan/ScanState.h"
#include "ui/CheckList.h"
#include "ui/InfoPopup.h"
#include "ui/MainFormScan.h"
#include "ui/Sizing.h"
#include "ui/TargetEdit.h"
#include "ui/WindowTexts.h"

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {

// Size of the client area the layout was drawn for; every control keeps its distances to the
// edges it is fixed to, measured from this size.
constexpr int DesignWidth = 609;
constexpr int DesignHeight = 478;

// The smallest outer size of the window, frame included.
constexpr int MinWidth = 420;
constexpr int MinHeight = 420;

enum TAnchor { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

QRect Anchored(const QRect& Design, int Anchors, int Width, int Height) {
  const int DeltaW = Width - DesignWidth;
  const int DeltaH = Height - DesignHeight;
  QRect R = Design;
  if ((Anchors & akRight) && (Anchors & akLeft)) {
    R.setWidth(Design.width() + DeltaW);
  } else if (Anchors & akRight) {
    R.moveLeft(Design.left() + DeltaW);
  }
  if ((Anchors & akBottom) && (Anchors & akTop)) {
    R.setHeight(Design.height() + DeltaH);
  } else if (Anchors & akBottom) {
    R.moveTop(Design.top() + DeltaH);
  }
  return R;
}

// The toolkit's own tick box is taller than the check items: it was clipped at the top and
// overlapped its neighbours. The list draws one that fits.
class TCheckListStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric Metric, const QStyleOption* Option,
                  const QWidget* Widget) const override {
    if (Metric == PM_IndicatorWidth || Metric == PM_IndicatorHeight) return CheckBoxSize;
    return QProxyStyle::pixelMetric(Metric, Option, Widget);
  }
};

// Below the right-hand column the labels keep at least the distance between its buttons and
// the progress bar, where a window lower than its usual minimum (a small screen at a large
// scale) would otherwise draw them over the bar.
constexpr int LabelGap = 6;

// A pane or list fills its group box's client area (2 pixels in from the sides and the bottom,
// 15 below the top, where the caption sits) less a margin of 3 pixels.
void FillGroup(QWidget* Child, const QGroupBox* Group) {
  Child->setGeometry(5, 18, Group->width() - 10, Group->height() - 23);
}

// Tahoma has no Hangul, and Linux no Tahoma. DejaVu Sans Condensed stands in for it where it is
// missing, about as wide: at 11 pixels the Korean fonts draw a full stop like a comma
// ("v0,12d"). Hangul, which DejaVu lacks, comes from the Korean fonts after it.
QFont WindowFont() {
  QFont Font;
  Font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"),
                    QStringLiteral("DejaVu Sans"), QStringLiteral("NanumGothic"),
                    QStringLiteral("Malgun Gothic"), QStringLiteral("Noto Sans CJK KR")});
  Font.setPixelSize(11);
  Font.setWeight(QFont::Normal);
  return Font;
}

// To assistive technology the main window is a window, as it is on the screen: a QWidget of
// its own would be told as a mere filler.
QAccessibleInterface* MainFormAccessible(const QString& ClassName, QObject* Object) {
  if (ClassName != QLatin1StringView(TMainForm::staticMetaObject.className()) ||
      !Object->isWidgetType())
    return nullptr;
  auto* Form = static_cast<QWidget*>(Object);
  return Form->isWindow() ? new QAccessibleWidget(Form, QAccessible::Window) : nullptr;
}

}  // namespace

TMainForm::TMainForm(TServiceHosts Hosts, QWidget* Parent)
    : QWidget(Parent),
      FScan(std::make_unique<TScan>(*this, Hosts)),
      FEngine(FScan->Engine),
      TickCounter(FEngine.TickCounter),
      WallClock(FEngine.WallClock),
      HttpLimits(FEngine.HttpLimits),
      MaxTransfers(FEngine.MaxTransfers),
      PageFetch(FEngine.PageFetch) {
  // Before any control exists: assistive technology is told of them from their first change on.
  QAccessible::installFactory(MainFormAccessible);
  QAccessible::installFactory(CheckListAccessible);
  FBarPaintDue.setSingleShot(true);
  connect(&FBarPaintDue, &QTimer::timeout, this, &TMainForm::PaintProgressNow);
  CreateControls(Hosts);
  NameControls();
  ConnectControls();
  SetTabOrder();
  LayOutControls();
  FEngine.IsItemChecked = [this](TCheckItem Item) { return IsItemChecked(Item); };
  FormCreate(this);
}

TMainForm::~TMainForm() = default;

void TMainForm::CreateControls(const TServiceHosts& Hosts) {
  setWindowTitle(WindowTexts::Title);
  setFont(WindowFont());
  // The controls do not exist yet; they are laid out once they do.
  QWidget::resize(DesignWidth, DesignHeight);
  setMinimumSize(MinWidth, MinHeight);

  Button_Scan = new QPushButton(WindowTexts::Start, this);
  GroupBox_Progress = new QGroupBox(WindowTexts::Progress, this);
  GroupBox_Result = new QGroupBox(WindowTexts::Result, this);
  Memo_Result = new TMemo(GroupBox_Result);
  Memo_Progress = new TMemo(GroupBox_Progress);
  GroupBox_Target = new QGroupBox(WindowTexts::Target, this);
  Edit_Target = new TTargetEdit(Hosts, GroupBox_Target);
  Edit_Target->setMaxLength(32);
  GroupBox_Options = new QGroupBox(WindowTexts::Options, this);
  CheckListBox_Options = new TCheckList(GroupBox_Options);
  for (const TSection& Section : CheckItems) {
    auto* Item = new QListWidgetItem(Section.Caption.toString(), CheckListBox_Options);
    Item->setToolTip(Section.Hint.toString());
    Item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    // The layout stores no tick states; FormCreate ticks them.
    Item->setCheckState(Qt::Unchecked);
    Item->setSizeHint(QSize(0, CheckItemHeight));
  }
  // Made after the list, whose parent goes before it, so the list never outlives its style.
  auto* ListStyle = new TCheckListStyle;
  ListStyle->setParent(this);
  CheckListBox_Options->setStyle(ListStyle);
  Label_VerInfo = new QLabel(WindowTexts::VersionCaption, this);
  Label_AuthorEmail = new QLabel(WindowTexts::AuthorContact, this);
  QStringList KindNames;
  for (const TScanKind& Kind : ScanKinds) KindNames << Kind.Name.toString();
  RadioGroup_Mode = new TRadioGroup(WindowTexts::Mode, KindNames, this);
  for (const TScanKind& Kind : ScanKinds) {
    RadioGroup_Mode->Item(Kind.Index)->setToolTip(WindowTexts::KindHint(Kind.ItemLimit + 1));
  }
  RadioGroup_Mode->SetItemIndex(skStandard);
  Button_Stop = new QPushButton(WindowTexts::Stop, this);
  Button_Stop->setEnabled(false);
  RadioButton_TID = new QRadioButton(WindowTexts::Tid, GroupBox_Target);
  RadioButton_TID->setChecked(true);
  RadioButton_Domain = new QRadioButton(WindowTexts::Domain, GroupBox_Target);
  ProgressBar_Scan = new QProgressBar(this);
  // Empty at start-up; a range of 0 would make the bar show "busy" instead.
  ProgressBar_Scan->setRange(0, 1);
  ProgressBar_Scan->setValue(0);
  Memo_Result->OfferReasons();
  Memo_Result->ExtendMenu = [this](QMenu& Menu) {
    AddResultEntries(Menu);
    Menu.addSeparator();
    AddWindowEntries(Menu);
  };

  Label_VerInfo->adjustSize();
  Label_AuthorEmail->adjustSize();
  Edit_Target->setToolTip(WindowTexts::TargetHint);
}

void TMainForm::NameControls() {
  // The names the controls are known by, as in the form designer: tests and tools find a
  // control by its member's name.
  const std::pair<QWidget*, const char*> ObjectNames[] = {
      {Button_Scan, "Button_Scan"},
      {GroupBox_Progress, "GroupBox_Progress"},
      {GroupBox_Result, "GroupBox_Result"},
      {Memo_Result, "Memo_Result"},
      {Memo_Progress, "Memo_Progress"},
      {GroupBox_Target, "GroupBox_Target"},
      {Edit_Target, "Edit_Target"},
      {GroupBox_Options, "GroupBox_Options"},
      {CheckListBox_Options, "CheckListBox_Options"},
      {Label_VerInfo, "Label_VerInfo"},
      {Label_AuthorEmail, "Label_AuthorEmail"},
      {RadioGroup_Mode, "RadioGroup_Mode"},
      {Button_Stop, "Button_Stop"},
      {RadioButton_TID, "RadioButton_TID"},
      {RadioButton_Domain, "RadioButton_Domain"},
      {ProgressBar_Scan, "ProgressBar_Scan"},
  };
  for (const auto& [Control, Name] : ObjectNames) Control->setObjectName(QLatin1StringView(Name));

  // What a screen reader announces: the caption, or the group's caption for a control that
  // has none of its own.
  const std::pair<QWidget*, QString> Names[] = {
      {Button_Scan, Button_Scan->text()},
      {Button_Stop, Button_Stop->text()},
      {GroupBox_Progress, GroupBox_Progress->title()},
      {Memo_Progress, GroupBox_Progress->title()},
      {GroupBox_Result, GroupBox_Result->title()},
      {Memo_Result, GroupBox_Result->title()},
      {RadioGroup_Mode, RadioGroup_Mode->title()},
      {GroupBox_Options, GroupBox_Options->title()},
      {CheckListBox_Options, GroupBox_Options->title()},
      {GroupBox_Target, GroupBox_Target->title()},
      {Edit_Target, GroupBox_Target->title()},
      {RadioButton_TID, RadioButton_TID->text()},
      {RadioButton_Domain, RadioButton_Domain->text()},
      {Label_VerInfo, Label_VerInfo->text()},
      {Label_AuthorEmail, Label_AuthorEmail->text()},
      {ProgressBar_Scan, WindowTexts::ProgressBar},
  };
  for (const auto& [Control, Name] : Names) Control->setAccessibleName(Name);
}

void TMainForm::ConnectControls() {
  connect(Button_Scan, &QPushButton::clicked, this, [this] { Button_ScanClick(Button_Scan); });
  connect(Button_Stop, &QPushButton::clicked, this, [this] { Button_StopClick(Button_Stop); });
  // From the keyboard: Enter in the target box is a click on Start, Esc a click on Stop, each
  // only while its button is enabled; a focused button takes Enter as well as the space bar.
  connect(Edit_Target, &QLineEdit::returnPressed, this, [this] {
    if (Button_Scan->isEnabled()) Button_Scan->click();
  });
  ConnectTargetBox();
  auto* StopKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(StopKey, &QShortcut::activated, this, [this] {
    if (Button_Stop->isEnabled()) Button_Stop->click();
  });
  for (QPushButton* Button : {Button_Scan, Button_Stop}) Button->setAutoDefault(true);
  // Only the chosen button of the pair is a tab stop, whichever it is; the arrow keys move
  // between them.
  for (QRadioButton* Choice : {RadioButton_TID, RadioButton_Domain}) {
    Choice->setFocusPolicy(Choice->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    connect(Choice, &QRadioButton::toggled, Choice, [Choice](bool Checked) {
      Choice->setFocusPolicy(Checked ? Qt::StrongFocus : Qt::ClickFocus);
    });
  }
  // A section not yet at its turn follows the check items at once.
  connect(CheckListBox_Options, &QListWidget::itemChanged, this,
          [this] { FEngine.CheckItemsChanged(); });
}

// A pasted address names its member, and the box then shows it with the choice it names; a
// paste that the box cannot take is refused with a line that says what it takes, also beside
// the box, where the eyes are.
void TMainForm::ConnectTargetBox() {
  auto* Box = static_cast<TTargetEdit*>(Edit_Target);
  Box->MemberPasted = [this](const TTargetInput& Member) {
    (Member.ByDomain ? RadioButton_Domain : RadioButton_TID)->setChecked(true);
  };
  Box->PasteRefused = [this] {
    AppendLog(Memo_Progress, WindowTexts::PasteRefused, true);
    QToolTip::showText(Edit_Target->mapToGlobal(QPoint(0, Edit_Target->height())),
                       WindowTexts::PasteRefused, Edit_Target);
  };
}

// Right-clicked where no control has a menu of its own: the window's.
void TMainForm::contextMenuEvent(QContextMenuEvent* Event) {
  QMenu Menu(this);
  AddWindowEntries(Menu);
  Menu.exec(Event->globalPos());
}

void TMainForm::AddWindowEntries(QMenu& Menu) {
  QAction* About = Menu.addAction(WindowTexts::AboutEntry);
  About->setObjectName(QStringLiteral("About"));
  // Shown once the menu is gone, which would otherwise take the note away with it.
  connect(About, &QAction::triggered, this, [this, &Menu] {
    const QPoint At = Menu.geometry().topLeft();
    QTimer::singleShot(0, this, [this, At] { ShowAbout(At); });
  });
}

void TMainForm::ShowAbout(const QPoint& At) {
  const QString Released = QDate::fromString(QStringLiteral(SENTAVI_RELEASE_DATE), Qt::ISODate)
                               .toString(QStringLiteral("yyyy. MM. dd"));
  TInfoPopup::Show(
      WindowTexts::About(QStringLiteral(SENTAVI_VERSION), Released, WindowTexts::AuthorContact), At,
      At.y(), this, QStringLiteral("AboutPopup"));
}

// Tab order among the window's own controls: Start, the status and result groups, the scan
// kind, the target box, the check items, Stop; inside the target box the edit, then the two
// choices. Group boxes and labels take no focus, so the chain is made of what they hold.
void TMainForm::SetTabOrder() {
  QList<QWidget*> Chain = {Button_Scan, Memo_Progress, Memo_Result};
  for (int I = 0; I < RadioGroup_Mode->Count(); ++I) Chain << RadioGroup_Mode->Item(I);
  Chain << Edit_Target << RadioButton_TID << RadioButton_Domain << CheckListBox_Options
        << Button_Stop;
  for (qsizetype I = 1; I < Chain.size(); ++I) QWidget::setTabOrder(Chain[I - 1], Chain[I]);
}

void TMainForm::FormCreate(QObject*) {
  for (int I = 0; I < CheckListBox_Options->count(); ++I) {
    CheckListBox_Options->item(I)->setCheckState(Qt::Checked);
  }
}

bool TMainForm::IsItemChecked(TCheckItem Item) const {
  const QListWidgetItem* Row = CheckListBox_Options->item(Item);
  return Row != nullptr && Row->checkState() == Qt::Checked;
}

void TMainForm::LayOutControls() {
  const int W = width();
  const int H = height();
  GroupBox_Progress->setGeometry(
      Anchored({8, 8, 431, 228}, akLeft | akTop | akRight | akBottom, W, H));
  GroupBox_Result->setGeometry(Anchored({8, 242, 431, 228}, akLeft | akRight | akBottom, W, H));
  RadioGroup_Mode->setGeometry(Anchored({445, 8, 156, 81}, akTop | akRight, W, H));
  GroupBox_Options->setGeometry(Anchored({445, 95, 156, 97}, akTop | akRight, W, H));
  GroupBox_Target->setGeometry(Anchored({445, 198, 156, 67}, akTop | akRight, W, H));
  Button_Scan->setGeometry(Anchored({445, 271, 75, 25}, akTop | akRight, W, H));
  Button_Stop->setGeometry(Anchored({526, 271, 75, 25}, akTop | akRight, W, H));
  // In the column's free space below the buttons; it moves with the column.
  ProgressBar_Scan->setGeometry(Anchored({445, 302, 156, 17}, akTop | akRight, W, H));
  // The labels are sized to their text; only their place follows the edges.
  const QPoint VerInfo = Anchored({461, 421, 107, 13}, akRight | akBottom, W, H).topLeft();
  const QPoint Below(
      0, std::max(0, ProgressBar_Scan->geometry().bottom() + 1 + LabelGap - VerInfo.y()));
  Label_VerInfo->move(VerInfo + Below);
  Label_AuthorEmail->move(Anchored({461, 440, 104, 13}, akRight | akBottom, W, H).topLeft() +
                          Below);
  FillGroup(Memo_Progress, GroupBox_Progress);
  FillGroup(Memo_Result, GroupBox_Result);
  FillGroup(CheckListBox_Options, GroupBox_Options);
  Edit_Target->setGeometry(16, 39, 121, 21);
  RadioButton_TID->setGeometry(9, 16, 62, 17);
  RadioButton_Domain->setGeometry(64, 16, 73, 17);
}

void TMainForm::resize(int Width, int Height) { resize(QSize(Width, Height)); }

void TMainForm::resize(const QSize& Size) {
  QWidget::resize(Size);
  LayOutControls();
}

void TMainForm::setGeometry(int Left, int Top, int Width, int Height) {
  setGeometry(QRect(Left, Top, Width, Height));
}

void TMainForm::setGeometry(const QRect& Rect) {
  QWidget::setGeometry(Rect);
  LayOutControls();
}

// A frame is never narrower than nothing. While a window manager is still framing the window,
// the platform can give the frame's rectangle inside the window's, and taken as it is that
// would set a minimum larger than the screen.
QMargins TMainForm::FrameMargins() const {
  const QRect Outer = frameGeometry();
  const QRect Inner = geometry();
  return {std::max(0, Inner.left() - Outer.left()), std::max(0, Inner.top() - Outer.top()),
          std::max(0, Outer.right() - Inner.right()), std::max(0, Outer.bottom() - Inner.bottom())};
}

QRect TMainForm::AvailableArea() const {
  const QScreen* Screen = screen();
  return Screen != nullptr ? Screen->availableGeometry() : QRect();
}

QSize TMainForm::MinimumOuterSize() const {
  return MinimumWithin(AvailableArea(), QSize(MinWidth, MinHeight));
}

// The minimum is an outer size, but the platform's limit is set on the client area: the frame
// is taken off once it is known (and where there is none, the two are the same).
void TMainForm::UpdateMinimumSize() {
  const QMargins Margins = FrameMargins();
  const QSize Frame(Margins.left() + Margins.right(), Margins.top() + Margins.bottom());
  const QSize Minimum = (MinimumOuterSize() - Frame).expandedTo(QSize(0, 0));
  if (Minimum != minimumSize()) setMinimumSize(Minimum);
}

// Where the platform sizes the window itself, it is not fitted to its screen.
constexpr Qt::WindowStates PlatformSized =
    Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;

// The window lies wholly inside its screen's area free of panels, title bar included, as large
// as it is where that fits, centred.
void TMainForm::FitToScreen() {
  FFittedFrame = FrameMargins();
  UpdateMinimumSize();
  const QRect Area = AvailableArea();
  if (Area.isEmpty() || (windowState() & PlatformSized)) return;
  setGeometry(FitWithin(Area, size(), FFittedFrame));
}

// The same for a window whose frame or size the platform has just changed, only if it no longer
// fits: a window manager that draws the frame (X11) tells its size only once the window is on
// the screen, and one may restore a maximised window to a size that does not fit.
void TMainForm::KeepOnScreen() {
  const QRect Area = AvailableArea();
  if (Area.isEmpty() || Area.contains(frameGeometry())) {
    FFittedFrame = FrameMargins();
    UpdateMinimumSize();
  } else {
    FitToScreen();
  }
}

bool TMainForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == windowHandle() && Event->type() == QEvent::Expose &&
      FrameMargins() != FFittedFrame)
    KeepOnScreen();
  return QWidget::eventFilter(Watched, Event);
}

void TMainForm::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  const Qt::WindowStates Enlarged = Qt::WindowMaximized | Qt::WindowFullScreen;
  if (Event->type() == QEvent::WindowStateChange &&
      (static_cast<QWindowStateChangeEvent*>(Event)->oldState() & Enlarged) &&
      !(windowState() & PlatformSized))
    FRestored = true;
}

void TMainForm::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  LayOutControls();
  UpdateMinimumSize();
  if (std::exchange(FRestored, false)) KeepOnScreen();
}

void TMainForm::moveEvent(QMoveEvent* Event) {
  QWidget::moveEvent(Event);
  UpdateMinimumSize();
}

void TMainForm::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  UpdateMinimumSize();
  if (FShown) return;
  FShown = true;
  FitToScreen();
  if (QWindow* Window = windowHandle()) Window->installEventFilter(this);
  Button_Scan->setFocus(Qt::OtherFocusReason);
  // The keys go to the window from the start. A window manager makes a new window active; where
  // none runs (a virtual display), nothing would, and no key typed into it would arrive.
  activateWindow();
}

// A close asked for during a scan waits until the scan has returned (see EndScan).
void TMainForm::closeEvent(QCloseEvent* Event) {
  // A close during a scan stops it at once, whatever is on its way; the window closes as soon
  // as the scan has returned.
  if (FScanning) {
    FCloseRequested = true;
    FEngine.Stop(TScanEngine::TStop::AtOnce);
    Event->ignore();
    return;
  }
  QWidget::closeEvent(Event);
}

#ifdef Q_OS_WIN
bool TMainForm::nativeEvent(const QByteArray& EventType, void* Message, qintptr* Result) {
  if (EventType == "windows_generic_MSG") {
    MSG* Msg = static_cast<MSG*>(Message);
    if (Msg->message == WM_SIZING) {
      WMSizing(*Msg, Result);
      return true;
    }
  }
  return QWidget::nativeEvent(EventType, Message, Result);
}

void TMainForm::WMSizing(tagMSG& Message, qintptr* Result) {
  RECT* Rect = reinterpret_cast<RECT*>(Message.lParam);
  // The message counts the screen's own pixels; the minimum counts those of the window's scale.
  const qreal Scale = devicePixelRatioF();
  const QSize Minimum = MinimumOuterSize();
  const TSizingRect Limited = LimitSizingRect(
      static_cast<int32_t>(Message.wParam), {Rect->left, Rect->top, Rect->right, Rect->bottom},
      qRound(Minimum.width() * Scale), qRound(Minimum.height() * Scale));
  Rect->left = Limited.Left;
  Rect->top = Limited.Top;
  Rect->right = Limited.Right;
  Rect->bottom = Limited.Bottom;
  *Result = 1;
}
#endif
