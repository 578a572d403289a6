// The main window as designed: its controls, settings, tab order, resizing, and its fit on screens.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <functional>

#include "support/ExpectedTexts.h"
#include "support/QtPrinters.h"
#include "ui/MainForm.h"
#include "ui/Sizing.h"

namespace {

// One control as the window is built: where it sits at the design size and what it shows.
struct TControlCase {
  const char* Name;
  const char* ClassName;
  const char* ParentName;  // empty: the window
  QRect Geometry;          // empty: sized to its text, only the place is fixed
  QString Text;            // caption, title or contents
  bool Enabled;
  QString AccessibleName;
};

QWidget* Control(TMainForm& Form, const char* Name) {
  const std::pair<const char*, QWidget*> Controls[] = {
      {"Button_Scan", Form.Button_Scan},
      {"GroupBox_Progress", Form.GroupBox_Progress},
      {"GroupBox_Result", Form.GroupBox_Result},
      {"Memo_Result", Form.Memo_Result},
      {"Memo_Progress", Form.Memo_Progress},
      {"GroupBox_Target", Form.GroupBox_Target},
      {"Edit_Target", Form.Edit_Target},
      {"GroupBox_Options", Form.GroupBox_Options},
      {"CheckListBox_Options", Form.CheckListBox_Options},
      {"Label_VerInfo", Form.Label_VerInfo},
      {"Label_AuthorEmail", Form.Label_AuthorEmail},
      {"RadioGroup_Mode", Form.RadioGroup_Mode},
      {"Button_Stop", Form.Button_Stop},
      {"RadioButton_TID", Form.RadioButton_TID},
      {"RadioButton_Domain", Form.RadioButton_Domain},
      {"ProgressBar_Scan", Form.ProgressBar_Scan},
  };
  for (const auto& [ControlName, Widget] : Controls) {
    if (QString::fromLatin1(ControlName) == QString::fromLatin1(Name)) return Widget;
  }
  return nullptr;
}

QString TextOf(const QWidget* Widget) {
  if (auto* Button = qobject_cast<const QAbstractButton*>(Widget)) return Button->text();
  if (auto* Group = qobject_cast<const QGroupBox*>(Widget)) return Group->title();
  if (auto* Memo = qobject_cast<const TMemo*>(Widget)) return Memo->Text();
  if (auto* Edit = qobject_cast<const QLineEdit*>(Widget)) return Edit->text();
  if (auto* Label = qobject_cast<const QLabel*>(Widget)) return Label->text();
  return {};
}

const QString Contact = QStringLiteral(SENTAVI_CONTACT_ADDRESS);

const TControlCase DesignLayout[] = {
    {"GroupBox_Progress", "QGroupBox", "", {8, 8, 431, 228}, "상태", true, "상태"},
    {"Memo_Progress", "TMemo", "GroupBox_Progress", {5, 18, 421, 205}, "", true, "상태"},
    {"GroupBox_Result", "QGroupBox", "", {8, 242, 431, 228}, "결과", true, "결과"},
    {"Memo_Result", "TMemo", "GroupBox_Result", {5, 18, 421, 205}, "", true, "결과"},
    {"RadioGroup_Mode", "TRadioGroup", "", {445, 8, 156, 81}, "검사 종류", true, "검사 종류"},
    {"GroupBox_Options", "QGroupBox", "", {445, 95, 156, 97}, "검사 항목", true, "검사 항목"},
    {"CheckListBox_Options",
     "QListWidget",
     "GroupBox_Options",
     {5, 18, 146, 74},
     "",
     true,
     "검사 항목"},
    {"GroupBox_Target", "QGroupBox", "", {445, 198, 156, 67}, "대상", true, "대상"},
    {"Edit_Target", "QLineEdit", "GroupBox_Target", {16, 39, 121, 21}, "", true, "대상"},
    {"RadioButton_TID", "QRadioButton", "GroupBox_Target", {9, 16, 62, 17}, "TID", true, "TID"},
    {"RadioButton_Domain",
     "QRadioButton",
     "GroupBox_Target",
     {64, 16, 73, 17},
     "도메인",
     true,
     "도메인"},
    {"Button_Scan", "QPushButton", "", {445, 271, 75, 25}, "시작", true, "시작"},
    {"Button_Stop", "QPushButton", "", {526, 271, 75, 25}, "중지", false, "중지"},
    {"Label_VerInfo",
     "QLabel",
     "",
     {461, 421, 0, 0},
     "v0.12d (2009. 01. 28)",
     true,
     "v0.12d (2009. 01. 28)"},
    {"Label_AuthorEmail", "QLabel", "", {461, 440, 0, 0}, Contact, true, Contact},
    {"ProgressBar_Scan", "QProgressBar", "", {445, 302, 156, 17}, "", true, "진행"},
};

TEST(MainFormTest, ControlsAsDesigned) {
  TMainForm Form;
  for (const TControlCase& Case : DesignLayout) {
    SCOPED_TRACE(Case.Name);
    QWidget* Widget = Control(Form, Case.Name);
    ASSERT_NE(Widget, nullptr);
    // Found by the name of its member, as a form designer names it.
    EXPECT_EQ(Form.findChild<QWidget*>(QString::fromLatin1(Case.Name)), Widget);
    EXPECT_STREQ(Widget->metaObject()->className(), Case.ClassName);
    QWidget* Parent = *Case.ParentName ? Control(Form, Case.ParentName) : &Form;
    EXPECT_EQ(Widget->parentWidget(), Parent);
    if (Case.Geometry.isEmpty()) {
      EXPECT_EQ(Widget->pos(), Case.Geometry.topLeft());
      EXPECT_EQ(Widget->size(), Widget->sizeHint());
    } else {
      EXPECT_EQ(Widget->geometry(), Case.Geometry);
    }
    EXPECT_EQ(TextOf(Widget), Case.Text);
    EXPECT_EQ(Widget->isEnabled(), Case.Enabled);
    EXPECT_EQ(Widget->accessibleName(), Case.AccessibleName);
    EXPECT_EQ(Widget->font().pixelSize(), 11);
  }
}

TEST(MainFormTest, WindowSettingsAndDefaults) {
  TMainForm Form;
  EXPECT_EQ(Form.windowTitle(), "Sentavi");
  EXPECT_EQ(Form.size(), QSize(609, 478));
  EXPECT_EQ(Form.minimumSize(), QSize(420, 420));
  EXPECT_EQ(Form.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  EXPECT_EQ(Form.font().families().value(0), "Tahoma");
  // Where Tahoma is missing, Latin text is drawn by a Latin font before any Korean one.
  EXPECT_EQ(Form.font().families().value(1), "DejaVu Sans Condensed");
  EXPECT_EQ(Form.font().pixelSize(), 11);
  EXPECT_EQ(Form.font().weight(), QFont::Normal);

  ASSERT_EQ(Form.RadioGroup_Mode->Count(), 3);
  const QStringList Kinds = {SimpleKindName, StandardKindName, DetailedKindName};
  for (int I = 0; I < 3; ++I) EXPECT_EQ(Form.RadioGroup_Mode->Item(I)->text(), Kinds[I]);
  EXPECT_EQ(Form.RadioGroup_Mode->ItemIndex(), 1);

  const QStringList Items = {"초기화면", "소개", "다이어리", "사진첩", "게시판"};
  ASSERT_EQ(Form.CheckListBox_Options->count(), Items.size());
  for (int I = 0; I < Items.size(); ++I) {
    const QListWidgetItem* Item = Form.CheckListBox_Options->item(I);
    EXPECT_EQ(Item->text(), Items[I]);
    EXPECT_TRUE(Item->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(Item->checkState(), Qt::Checked) << I;
    EXPECT_EQ(Item->sizeHint().height(), 13);
  }
  // The tick box fits inside its 13-pixel item, so the boxes neither clip nor overlap.
  const QStyle* ListStyle = Form.CheckListBox_Options->style();
  EXPECT_LE(ListStyle->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, Form.CheckListBox_Options),
            11);
  EXPECT_LE(ListStyle->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, Form.CheckListBox_Options),
            11);

  EXPECT_TRUE(Form.RadioButton_TID->isChecked());
  EXPECT_FALSE(Form.RadioButton_Domain->isChecked());
  EXPECT_EQ(Form.Edit_Target->maxLength(), 32);
  for (TMemo* Memo : {Form.Memo_Progress, Form.Memo_Result}) {
    EXPECT_TRUE(Memo->isReadOnly());
    EXPECT_EQ(Memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(Memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(Memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(Memo->Text(), "");
  }
  EXPECT_FALSE(Form.IsScanning());
  EXPECT_FALSE(Form.HasSession());
  // Empty at rest, and never the "busy" look of a bar without a range.
  EXPECT_EQ(Form.ProgressBar_Scan->value(), 0);
  EXPECT_GT(Form.ProgressBar_Scan->maximum(), 0);
  EXPECT_EQ(Form.ProgressBar_Scan->focusPolicy(), Qt::NoFocus);
}

// To assistive technology each check item is a tick box: it says that it can be ticked and
// whether it is, and its toggle action ticks and unticks it (which is what the scan then
// follows) without selecting it. (That each change is told, Smoke.Accessibility sees.)
TEST(MainFormTest, CheckItemsAreTickBoxesToAssistiveTechnology) {
  TMainForm Form;
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  QAccessibleInterface* List = QAccessible::queryAccessibleInterface(Form.CheckListBox_Options);
  ASSERT_NE(List, nullptr);
  EXPECT_EQ(List->role(), QAccessible::List);
  EXPECT_EQ(List->text(QAccessible::Name), QStringLiteral("검사 항목"));
  ASSERT_EQ(List->childCount(), 5);

  for (int I = 0; I < List->childCount(); ++I) {
    SCOPED_TRACE(I);
    QAccessibleInterface* Item = List->child(I);
    ASSERT_NE(Item, nullptr);
    EXPECT_EQ(List->child(I), Item);
    EXPECT_EQ(List->indexOfChild(Item), I);
    EXPECT_EQ(Item->parent(), List);
    EXPECT_EQ(Item->role(), QAccessible::CheckBox);
    EXPECT_EQ(Item->text(QAccessible::Name), Form.CheckListBox_Options->item(I)->text());
    EXPECT_TRUE(Item->state().checkable);
    EXPECT_TRUE(Item->state().checked);
    EXPECT_EQ(List->childAt(Item->rect().center().x(), Item->rect().center().y()), Item);
    QAccessibleActionInterface* Actions = Item->actionInterface();
    ASSERT_NE(Actions, nullptr);
    ASSERT_TRUE(Actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));

    Actions->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(Item->state().checked);
    EXPECT_FALSE(Form.IsItemChecked(static_cast<TCheckItem>(I)));
    EXPECT_FALSE(Form.CheckListBox_Options->item(I)->isSelected());
    Actions->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(Item->state().checked);
    EXPECT_TRUE(Form.IsItemChecked(static_cast<TCheckItem>(I)));
  }
  // A tick from the keyboard shows the same way.
  Form.CheckListBox_Options->setFocus();
  Form.CheckListBox_Options->setCurrentRow(ciBoard);
  QTest::keyClick(Form.CheckListBox_Options, Qt::Key_Space);
  EXPECT_FALSE(Form.IsItemChecked(ciBoard));
  EXPECT_FALSE(List->child(ciBoard)->state().checked);
}

TEST(MainFormTest, TabOrderFollowsTheLayout) {
  TMainForm Form;
  const QList<QWidget*> Boxes = {Form.GroupBox_Progress, Form.GroupBox_Result, Form.GroupBox_Target,
                                 Form.GroupBox_Options, Form.RadioGroup_Mode};
  for (QWidget* Box : Boxes) EXPECT_EQ(Box->focusPolicy(), Qt::NoFocus);
  // The groups take no focus themselves: the chain runs through what they hold, in the
  // groups' order.
  QList<QWidget*> Expected = {Form.Button_Scan, Form.Memo_Progress, Form.Memo_Result};
  for (int I = 0; I < 3; ++I) Expected << Form.RadioGroup_Mode->Item(I);
  Expected << Form.Edit_Target << Form.RadioButton_TID << Form.RadioButton_Domain
           << Form.CheckListBox_Options << Form.Button_Stop;
  QList<QWidget*> Chain;
  QWidget* Widget = Form.Button_Scan;
  do {
    if (Widget->focusPolicy() != Qt::NoFocus) Chain << Widget;
    Widget = Widget->nextInFocusChain();
  } while (Widget != Form.Button_Scan);
  EXPECT_EQ(Chain, Expected);

  EXPECT_EQ(Form.Label_VerInfo->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(Form.Label_AuthorEmail->focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(Form.RadioButton_TID->focusPolicy() & Qt::TabFocus);
  EXPECT_FALSE(Form.RadioButton_Domain->focusPolicy() & Qt::TabFocus);
}

// Of each set of choices only the chosen one is a tab stop, however it came to be chosen.
TEST(MainFormTest, TabStopFollowsTheChoice) {
  struct {
    const char* Name;
    std::function<void(TMainForm&)> Choose;
    int ModeChosen;
    int ModeStop;  // the scan kind's item that takes Tab
    bool DomainStop;
  } const Cases[] = {
      {"AtStart", [](TMainForm&) {}, 1, 1, false},
      {"Clicked",
       [](TMainForm& Form) {
         Form.RadioGroup_Mode->Item(2)->click();
         Form.RadioButton_Domain->click();
       },
       2, 2, true},
      {"ArrowKeys",
       [](TMainForm& Form) {
         Form.RadioGroup_Mode->Item(1)->setFocus();
         QTest::keyClick(Form.RadioGroup_Mode->Item(1), Qt::Key_Up);
         Form.RadioButton_TID->setFocus();
         QTest::keyClick(Form.RadioButton_TID, Qt::Key_Right);
       },
       0, 0, true},
      {"SetItemIndex", [](TMainForm& Form) { Form.RadioGroup_Mode->SetItemIndex(0); }, 0, 0, false},
      {"NoItem", [](TMainForm& Form) { Form.RadioGroup_Mode->SetItemIndex(-1); }, -1, 0, false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TMainForm Form;
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    Case.Choose(Form);
    ASSERT_EQ(Form.RadioGroup_Mode->ItemIndex(), Case.ModeChosen);
    ASSERT_EQ(Form.RadioButton_Domain->isChecked(), Case.DomainStop);
    for (int I = 0; I < Form.RadioGroup_Mode->Count(); ++I) {
      EXPECT_EQ(bool(Form.RadioGroup_Mode->Item(I)->focusPolicy() & Qt::TabFocus),
                I == Case.ModeStop)
          << I;
    }
    EXPECT_EQ(bool(Form.RadioButton_TID->focusPolicy() & Qt::TabFocus), !Case.DomainStop);
    EXPECT_EQ(bool(Form.RadioButton_Domain->focusPolicy() & Qt::TabFocus), Case.DomainStop);
  }
}

// The scan kind's items sit inside the group's frame, below its caption, one row each, each
// row high enough for its item.
TEST(MainFormTest, ScanKindItemsInsideTheirFrame) {
  TMainForm Form;
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  const QRect Area = Form.RadioGroup_Mode->contentsRect();
  int Bottom = Area.top();
  for (int I = 0; I < Form.RadioGroup_Mode->Count(); ++I) {
    SCOPED_TRACE(I);
    const QRadioButton* Item = Form.RadioGroup_Mode->Item(I);
    EXPECT_TRUE(Area.contains(Item->geometry()));
    EXPECT_GE(Item->y(), Bottom);
    EXPECT_GE(Item->height(), Item->sizeHint().height());
    Bottom = Item->geometry().bottom() + 1;
  }
}

TEST(MainFormTest, FirstDisplayCentredWithFocusOnStart) {
  TMainForm Form;
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  const QRect Area = Form.screen()->availableGeometry();
  const QPoint Offset = Form.frameGeometry().center() - Area.center();
  EXPECT_LE(std::abs(Offset.x()), 1);
  EXPECT_LE(std::abs(Offset.y()), 1);
  EXPECT_EQ(QApplication::focusWidget(), Form.Button_Scan);
  // The minimum is the outer size: whatever frame the platform draws is taken off.
  EXPECT_EQ(Form.minimumSize() + (Form.frameGeometry().size() - Form.size()), QSize(420, 420));
}

// Where the controls of the window itself sit for a client area of Width x Height.
void ExpectLayoutFor(TMainForm& Form, int Width, int Height) {
  const int DW = Width - 609;
  const int DH = Height - 478;
  EXPECT_EQ(Form.GroupBox_Progress->geometry(), QRect(8, 8, 431 + DW, 228 + DH));
  EXPECT_EQ(Form.Memo_Progress->geometry(), QRect(5, 18, 421 + DW, 205 + DH));
  EXPECT_EQ(Form.GroupBox_Result->geometry(), QRect(8, 242 + DH, 431 + DW, 228));
  EXPECT_EQ(Form.Memo_Result->geometry(), QRect(5, 18, 421 + DW, 205));
  EXPECT_EQ(Form.RadioGroup_Mode->geometry(), QRect(445 + DW, 8, 156, 81));
  EXPECT_EQ(Form.GroupBox_Options->geometry(), QRect(445 + DW, 95, 156, 97));
  EXPECT_EQ(Form.CheckListBox_Options->geometry(), QRect(5, 18, 146, 74));
  EXPECT_EQ(Form.GroupBox_Target->geometry(), QRect(445 + DW, 198, 156, 67));
  EXPECT_EQ(Form.Edit_Target->geometry(), QRect(16, 39, 121, 21));
  EXPECT_EQ(Form.RadioButton_TID->geometry(), QRect(9, 16, 62, 17));
  EXPECT_EQ(Form.RadioButton_Domain->geometry(), QRect(64, 16, 73, 17));
  EXPECT_EQ(Form.Button_Scan->geometry(), QRect(445 + DW, 271, 75, 25));
  EXPECT_EQ(Form.Button_Stop->geometry(), QRect(526 + DW, 271, 75, 25));
  EXPECT_EQ(Form.ProgressBar_Scan->geometry(), QRect(445 + DW, 302, 156, 17));
  // Where the window is lower than its usual minimum allows, the labels stay 6 pixels below the
  // progress bar rather than go over it.
  const int Below = std::max(0, 302 + 17 + 6 - (421 + DH));
  EXPECT_EQ(Form.Label_VerInfo->pos(), QPoint(461 + DW, 421 + DH + Below));
  EXPECT_EQ(Form.Label_AuthorEmail->pos(), QPoint(461 + DW, 440 + DH + Below));
}

// Shown or not: a window not yet shown gets no resize event until it is, and its controls
// follow all the same.
TEST(MainFormTest, ControlsFollowTheirEdgesOnResize) {
  const QSize Sizes[] = {{900, 700}, {420, 420}, {609, 478}, {1000, 478}, {609, 900}};
  for (const bool Shown : {true, false}) {
    SCOPED_TRACE(Shown ? "shown" : "not shown");
    TMainForm Form;
    if (Shown) {
      Form.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    }
    for (const QSize& Size : Sizes) {
      SCOPED_TRACE(testing::Message() << Size.width() << "x" << Size.height());
      Form.resize(Size);
      ASSERT_EQ(Form.size(), Size);
      ExpectLayoutFor(Form, Size.width(), Size.height());
    }
    Form.setGeometry(QRect(QPoint(10, 10), QSize(800, 600)));
    ExpectLayoutFor(Form, 800, 600);
    // Below the minimum, the window stops at it (an outer size: a frame, once there is one,
    // is taken off).
    Form.resize(300, 200);
    ASSERT_EQ(Form.size(), Form.minimumSize());
    ExpectLayoutFor(Form, Form.width(), Form.height());
  }
}

TEST(MainFormTest, ControlsFollowTheirEdgesWhenMaximized) {
  TMainForm Form;
  Form.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  QTRY_VERIFY_WITH_TIMEOUT(Form.width() > 609 && Form.height() > 478, 5000);
  ExpectLayoutFor(Form, Form.width(), Form.height());
  Form.showNormal();
  QTRY_COMPARE_WITH_TIMEOUT(Form.size(), QSize(609, 478), 5000);
  ExpectLayoutFor(Form, 609, 478);
}

TEST(MainFormTest, TargetBoxKeepsAtMost32Characters) {
  TMainForm Form;
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  const QString Long = QStringLiteral("1234567890abcdefghij1234567890XYZW");  // 34 characters
  QTest::keyClicks(Form.Edit_Target, Long);
  EXPECT_EQ(Form.Edit_Target->text(), Long.left(32));

  Form.Edit_Target->clear();
  QApplication::clipboard()->setText(Long);
  Form.Edit_Target->paste();
  EXPECT_EQ(Form.Edit_Target->text(), Long.left(32));
}

struct TSizingCase {
  const char* Name;
  int32_t Edge;
  TSizingRect Proposed;
  TSizingRect Expected;
};

void PrintTo(const TSizingCase& Case, std::ostream* Out) { *Out << Case.Name; }

// The minimum is 420 x 420; a proposed rectangle of 300 x 300 is below it both ways, one of
// 420 x 420 sits exactly on it and one of 500 x 500 above it.
const TSizingCase SizingCases[] = {
    {"LeftTooNarrow", wmszLeft, {200, 100, 500, 400}, {80, 100, 500, 400}},
    {"LeftAtMinimum", wmszLeft, {80, 100, 500, 520}, {80, 100, 500, 520}},
    {"LeftWide", wmszLeft, {0, 100, 500, 400}, {0, 100, 500, 400}},
    {"RightTooNarrow", wmszRight, {200, 100, 500, 400}, {200, 100, 500, 400}},
    {"TopTooLow", wmszTop, {200, 100, 500, 400}, {200, -20, 500, 400}},
    {"TopHigh", wmszTop, {200, -100, 500, 400}, {200, -100, 500, 400}},
    {"TopLeftBothSmall", wmszTopLeft, {200, 100, 500, 400}, {80, -20, 500, 400}},
    {"TopLeftOnlyNarrow", wmszTopLeft, {200, 0, 500, 500}, {80, 0, 500, 500}},
    {"TopLeftOnlyLow", wmszTopLeft, {0, 100, 500, 400}, {0, -20, 500, 400}},
    {"TopRightBothSmall", wmszTopRight, {200, 100, 500, 400}, {200, -20, 500, 400}},
    {"BottomSmall", wmszBottom, {200, 100, 500, 400}, {200, 100, 500, 400}},
    {"BottomLeftBothSmall", wmszBottomLeft, {200, 100, 500, 400}, {80, 100, 500, 400}},
    {"BottomLeftWide", wmszBottomLeft, {0, 100, 500, 400}, {0, 100, 500, 400}},
    {"BottomRightBothSmall", wmszBottomRight, {200, 100, 500, 400}, {200, 100, 500, 400}},
    {"UnknownEdge", 0, {200, 100, 500, 400}, {200, 100, 500, 400}},
    // Right - Left overflows 32 bits: the width is still taken as it is.
    {"HugeWidth", wmszLeft, {INT32_MIN, 0, INT32_MAX, 500}, {INT32_MIN, 0, INT32_MAX, 500}},
};

class SizingRuleTest : public testing::TestWithParam<TSizingCase> {};

TEST_P(SizingRuleTest, StopsAtTheMinimumWithTheOppositeEdgeUnmoved) {
  const TSizingCase& Case = GetParam();
  const TSizingRect Result = LimitSizingRect(Case.Edge, Case.Proposed, 420, 420);
  EXPECT_EQ(Result.Left, Case.Expected.Left);
  EXPECT_EQ(Result.Top, Case.Expected.Top);
  EXPECT_EQ(Result.Right, Case.Expected.Right);
  EXPECT_EQ(Result.Bottom, Case.Expected.Bottom);
}

INSTANTIATE_TEST_SUITE_P(AllEdges, SizingRuleTest, testing::ValuesIn(SizingCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The smallest outer size is never larger than the area; an area that says nothing limits
// nothing.
TEST(PlacementTest, MinimumNeverLargerThanTheArea) {
  struct {
    const char* Name;
    QRect Area;
    QSize Expected;
  } const Cases[] = {
      {"Holds", {0, 0, 1366, 738}, {420, 420}},
      {"HoldsExactly", {0, 0, 420, 420}, {420, 420}},
      {"TwiceTheScale", {0, 0, 683, 384}, {420, 384}},
      {"SmallerBothWays", {100, 50, 400, 380}, {400, 380}},
      {"NoArea", {}, {420, 420}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(MinimumWithin(Case.Area, QSize(420, 420)), Case.Expected);
  }
}

// The client area's rectangle: as large as it is where it fits with its frame, else as large as
// fits; the whole window centred in the area, never above or left of it.
TEST(PlacementTest, FitsWhollyInsideTheArea) {
  struct {
    const char* Name;
    QRect Area;
    QSize Client;
    QMargins Frame;
    QRect Expected;
  } const Cases[] = {
      // A title bar of 20 and borders of 1, 1 and 5, as a window manager draws them.
      {"Holds", {0, 0, 1366, 768}, {609, 478}, {1, 20, 1, 5}, {378, 152, 609, 478}},
      {"HoldsBelowAPanel", {0, 30, 1366, 738}, {609, 478}, {1, 20, 1, 5}, {378, 167, 609, 478}},
      {"HoldsExactly", {0, 0, 611, 503}, {609, 478}, {1, 20, 1, 5}, {1, 20, 609, 478}},
      // 1366 x 768 at twice the scale: 683 x 384, and a title bar of 10.
      {"TwiceTheScale", {0, 0, 683, 384}, {609, 478}, {1, 10, 1, 3}, {37, 10, 609, 371}},
      // The frame not known yet: the client area alone fits.
      {"FrameNotKnownYet", {0, 0, 683, 384}, {609, 478}, {}, {37, 0, 609, 384}},
      {"SmallerBothWays", {100, 50, 400, 380}, {609, 478}, {2, 2, 2, 2}, {102, 52, 396, 376}},
      {"SecondScreen", {1366, -200, 800, 300}, {609, 478}, {1, 20, 1, 5}, {1461, -180, 609, 275}},
      {"SmallerThanTheFrame", {0, 0, 10, 10}, {609, 478}, {1, 20, 1, 5}, {1, 20, 8, 0}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(FitWithin(Case.Area, Case.Client, Case.Frame), Case.Expected);
  }
}

// Centred in the area, and wholly inside it where it fits; a window larger than the area keeps
// its top-left corner (and so its title bar) in the area.
TEST(PlacementTest, CentredButNeverAboveOrLeftOfTheArea) {
  struct {
    const char* Name;
    QRect Area;
    QSize Outer;
    QPoint Expected;
  } const Cases[] = {
      {"Fits", {0, 0, 1366, 738}, {617, 512}, {374, 113}},
      {"FitsExactly", {0, 0, 617, 512}, {617, 512}, {0, 0}},
      {"AreaBelowAPanel", {0, 30, 1024, 738}, {617, 512}, {203, 143}},
      {"SecondScreen", {1366, -200, 800, 600}, {400, 300}, {1566, -50}},
      // 2x on a 1366 x 768 screen: 683 x 369 left for a window of 617 x 512.
      {"TallerThanTheArea", {0, 15, 683, 369}, {617, 512}, {33, 15}},
      {"WiderThanTheArea", {100, 0, 500, 800}, {617, 512}, {100, 144}},
      {"LargerBothWays", {10, 20, 300, 200}, {617, 512}, {10, 20}},
      {"HugeWindow", {0, 0, 800, 600}, {INT32_MAX, INT32_MAX}, {0, 0}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(PlaceWithin(Case.Area, Case.Outer), Case.Expected);
  }
}

// The window on the screen a run gives it: the test programs' own, which holds it, and, run
// again on screens of their own (tests/CMakeLists.txt), 1366 x 768 at twice the scale and one
// smaller than the window's minimum both ways.
TEST(WindowFitTest, OpensWhollyOnTheScreenAsLargeAsItMayBe) {
  TMainForm Form;
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  const QRect Area = Form.screen()->availableGeometry();
  const QSize Frame = Form.frameGeometry().size() - Form.size();
  SCOPED_TRACE(testing::Message() << "area " << testing::PrintToString(Area) << ", frame "
                                  << testing::PrintToString(Frame));
  EXPECT_TRUE(Area.contains(Form.frameGeometry())) << testing::PrintToString(Form.frameGeometry());
  EXPECT_EQ(Form.size(), (QSize(609, 478) + Frame).boundedTo(Area.size()) - Frame);
  EXPECT_EQ(Form.minimumSize() + Frame, QSize(420, 420).boundedTo(Area.size()));
  const QPoint Offset = Form.frameGeometry().center() - Area.center();
  EXPECT_LE(std::abs(Offset.x()), 1);
  EXPECT_LE(std::abs(Offset.y()), 1);
  ExpectLayoutFor(Form, Form.width(), Form.height());
  // Everything the window shows is inside it, the labels below the right-hand column.
  for (QWidget* Widget : Form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    EXPECT_TRUE(Form.rect().contains(Widget->geometry()))
        << Widget->objectName().toStdString() << " " << testing::PrintToString(Widget->geometry());
  }
  EXPECT_GT(Form.Label_VerInfo->y(), Form.ProgressBar_Scan->geometry().bottom());
}

TEST(WindowFitTest, NeitherItsMinimumNorMaximisingLeavesTheScreen) {
  TMainForm Form;
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  const QRect Area = Form.screen()->availableGeometry();
  const QRect Opened = Form.geometry();

  Form.showMaximized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form.isMaximized(); }, 5000));
  EXPECT_TRUE(Area.contains(Form.frameGeometry())) << testing::PrintToString(Form.frameGeometry());
  EXPECT_GE(Form.width(), Opened.width());
  EXPECT_GE(Form.height(), Opened.height());
  ExpectLayoutFor(Form, Form.width(), Form.height());
  Form.showNormal();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Form.isMaximized(); }, 5000));
  EXPECT_EQ(Form.geometry(), Opened);

  Form.resize(100, 100);
  EXPECT_EQ(Form.size(), Form.minimumSize());
  EXPECT_TRUE(Area.contains(Form.frameGeometry())) << testing::PrintToString(Form.frameGeometry());
}

// Rows of Image in [Top, Bottom) that hold ink (anything darker than a light grey) between the
// columns Left and Right, as runs [begin, end).
std::vector<std::pair<int, int>> InkedRuns(const QImage& Image, int Left, int Right, int Top,
                                           int Bottom) {
  std::vector<std::pair<int, int>> Runs;
  for (int Y = Top; Y < Bottom; ++Y) {
    bool Ink = false;
    for (int X = Left; X < Right && !Ink; ++X) Ink = qGray(Image.pixel(X, Y)) < 0xE0;
    if (!Ink) continue;
    if (!Runs.empty() && Runs.back().second == Y) {
      Runs.back().second = Y + 1;
    } else {
      Runs.emplace_back(Y, Y + 1);
    }
  }
  return Runs;
}

// As drawn, at the scale the run gives: the first tick box stands as far below the list's frame
// as each box below the one above it.
TEST(CheckListTest, FirstItemHasTheSpaceAboveItThatIsBetweenItems) {
  TMainForm Form;
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  QListWidget* List = Form.CheckListBox_Options;
  const QImage Image = List->grab().toImage();
  const qreal Scale = Image.devicePixelRatio();
  SCOPED_TRACE(testing::Message() << "scale " << Scale);
  // Inside the frame, left of the items' captions.
  const QRect Inside = List->contentsRect();
  const auto Device = [Scale](int Logical) { return qRound(Logical * Scale); };
  const int Top = Device(Inside.top());
  const std::vector<std::pair<int, int>> Boxes = InkedRuns(
      Image, Device(Inside.left()), Device(Inside.left() + 16), Top, Device(Inside.bottom() + 1));
  ASSERT_EQ(Boxes.size(), 5u);
  const int Above = Boxes[0].first - Top;
  EXPECT_GT(Above, 0);
  for (size_t I = 1; I < Boxes.size(); ++I)
    EXPECT_EQ(Boxes[I].first - Boxes[I - 1].second, Above) << I;
}

}  // namespace
