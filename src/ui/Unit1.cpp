/*
 * Builds the main window and keeps its controls in place as the window changes size. The
 * constructor creates the controls and then ticks the check items. LayOutControls works out
 * positions afresh from the design size, once at the end of creation and again at each resize
 * event, so rounding or drift cannot build up. FScanning links the window to the scan: while it is
 * set, a close is put off and only noted in FCloseRequested.
 */
#include "Unit1.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

#include "BuildSettings.h"

namespace {

// Design size of the client area; every control keeps its distances to the edges it is fixed
// to, measured from this size.
constexpr int DesignWidth = 609;
constexpr int DesignHeight = 478;

// Edges a control stays fixed to, as bits to be combined. Both edges of one axis stretch the
// control, the far edge alone moves it, and the near edge alone leaves it as designed.
enum TAnchor { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

// Shifts or stretches a design rectangle by the window's growth over the design size, each axis on
// its own. At a width of 709 the growth is 100: a box at left 8, 431 wide and fixed left and right
// becomes 531 wide, while one at left 445 fixed only right moves to 545. A smaller window gives
// negative growth, which shrinks or moves back.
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

// A pane or list fills its group box's client area less a margin of 3 pixels.
void FillGroup(QWidget* Child, const QGroupBox* Group) {
  // Measured from the group box's outer edge: 5 pixels left, right and below, 18 above for the
  // caption. A group of 431 by 228 gives a child of 421 by 205.
  Child->setGeometry(5, 18, Group->width() - 10, Group->height() - 23);
}

}  // namespace

TMainForm::TMainForm(TServiceHosts Hosts, QWidget* Parent)
    : QWidget(Parent), FHosts(std::move(Hosts)) {
  CreateControls();
  FormCreate(this);
}

TMainForm::~TMainForm() = default;

void TMainForm::CreateControls() {
  setWindowTitle(QStringLiteral("Sentavi"));
  QFont Font;
  Font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("NanumGothic"),
                    QStringLiteral("Noto Sans CJK KR"), QStringLiteral("Malgun Gothic")});
  // In pixels, not points, because the layout below is in fixed pixels too. The controls made
  // later inherit this font.
  Font.setPixelSize(11);
  setFont(Font);
  resize(DesignWidth, DesignHeight);
  setMinimumSize(420, 420);

  Button_Scan = new QPushButton(QStringLiteral("시작"), this);
  GroupBox_Progress = new QGroupBox(QStringLiteral("상태"), this);
  GroupBox_Result = new QGroupBox(QStringLiteral("결과"), this);
  Memo_Result = new TMemo(GroupBox_Result);
  Memo_Progress = new TMemo(GroupBox_Progress);
  GroupBox_Target = new QGroupBox(QStringLiteral("대상"), this);
  Edit_Target = new QLineEdit(GroupBox_Target);
  Edit_Target->setMaxLength(32);
  GroupBox_Options = new QGroupBox(QStringLiteral("검사 항목"), this);
  CheckListBox_Options = new QListWidget(GroupBox_Options);
  for (const char16_t* Caption : {u"초기화면", u"소개", u"다이어리", u"사진첩", u"게시판"}) {
    auto* Item = new QListWidgetItem(QString::fromUtf16(Caption), CheckListBox_Options);
    Item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    // An item shows a check box only once it has a check state; FormCreate ticks it afterwards.
    Item->setCheckState(Qt::Unchecked);
    // Five rows of 13 pixels take 65, within the list's height of 74.
    Item->setSizeHint(QSize(0, 13));
  }
  Label_VerInfo = new QLabel(QStringLiteral("v0.12d (2009. 01. 28)"), this);
  Label_AuthorEmail = new QLabel(QStringLiteral(SENTAVI_CONTACT_ADDRESS), this);
  RadioGroup_Mode = new TRadioGroup(
      QStringLiteral("검사 종류"),
      {QStringLiteral("간단"), QStringLiteral("표준"), QStringLiteral("상세")}, this);
  RadioGroup_Mode->SetItemIndex(1);
  Button_Stop = new QPushButton(QStringLiteral("중지"), this);
  Button_Stop->setEnabled(false);
  // The two radio buttons exclude each other because they share GroupBox_Target as parent.
  RadioButton_TID = new QRadioButton(QStringLiteral("TID"), GroupBox_Target);
  RadioButton_TID->setChecked(true);
  RadioButton_Domain = new QRadioButton(QStringLiteral("도메인"), GroupBox_Target);

  // LayOutControls only moves the labels, so their size has to come from their text here.
  Label_VerInfo->adjustSize();
  Label_AuthorEmail->adjustSize();

  connect(Button_Scan, &QPushButton::clicked, this, [this] { Button_ScanClick(Button_Scan); });
  connect(Button_Stop, &QPushButton::clicked, this, [this] { Button_StopClick(Button_Stop); });

  // Must come last, since it uses every control created above.
  LayOutControls();
}

void TMainForm::FormCreate(QObject*) {
  for (int I = 0; I < CheckListBox_Options->count(); ++I) {
    CheckListBox_Options->item(I)->setCheckState(Qt::Checked);
  }
}

bool TMainForm::IsItemChecked(int Index) const {
  const QListWidgetItem* Item = CheckListBox_Options->item(Index);
  return Item != nullptr && Item->checkState() == Qt::Checked;
}

void TMainForm::LayOutControls() {
  const int W = width();
  const int H = height();
  GroupBox_Progress->setGeometry(
      Anchored({8, 8, 431, 228}, akLeft | akTop | akRight | akBottom, W, H));
  // Only the upper pane grows in height; this one moves down by the same amount, which keeps the 6
  // pixels between them.
  GroupBox_Result->setGeometry(Anchored({8, 242, 431, 228}, akLeft | akRight | akBottom, W, H));
  RadioGroup_Mode->setGeometry(Anchored({445, 8, 156, 81}, akTop | akRight, W, H));
  GroupBox_Options->setGeometry(Anchored({445, 95, 156, 97}, akTop | akRight, W, H));
  GroupBox_Target->setGeometry(Anchored({445, 198, 156, 67}, akTop | akRight, W, H));
  Button_Scan->setGeometry(Anchored({445, 271, 75, 25}, akTop | akRight, W, H));
  Button_Stop->setGeometry(Anchored({526, 271, 75, 25}, akTop | akRight, W, H));
  Label_VerInfo->move(Anchored({461, 421, 107, 13}, akRight | akBottom, W, H).topLeft());
  Label_AuthorEmail->move(Anchored({461, 440, 104, 13}, akRight | akBottom, W, H).topLeft());
  // Reads the group boxes' sizes, so it has to follow their setGeometry calls.
  FillGroup(Memo_Progress, GroupBox_Progress);
  FillGroup(Memo_Result, GroupBox_Result);
  FillGroup(CheckListBox_Options, GroupBox_Options);
  Edit_Target->setGeometry(16, 39, 121, 21);
  RadioButton_TID->setGeometry(9, 16, 62, 17);
  RadioButton_Domain->setGeometry(64, 16, 73, 17);
}

void TMainForm::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  LayOutControls();
}

void TMainForm::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  Button_Scan->setFocus();
}

// A close asked for during a scan waits until the scan has returned (see Button_ScanClick).
void TMainForm::closeEvent(QCloseEvent* Event) {
  if (FScanning) {
    FCloseRequested = true;
    // Ignoring the event keeps the window open.
    Event->ignore();
    return;
  }
  QWidget::closeEvent(Event);
}

QString TMainForm::MiniHomeUrl(const QString& PathAndQuery) const {
  // Adds no slash between host and path, so PathAndQuery has to begin with one.
  return QStringLiteral("http://") + FHosts.MiniHome + PathAndQuery;
}
