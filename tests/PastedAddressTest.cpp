// Addresses of the service as people copy them, pasted into the window's target box and given
// to sentavi-scan: both scan the member each names, and both refuse what names no member and
// does not fit the box, asking nothing for it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QToolTip>
#include <functional>

#include "SampleSite.h"
#include "support/ScanWindow.h"

namespace {

// Of the sample site: the member whose TID is 27182818 and whose personal domain is haneul.
const QString Tid = QStringLiteral("27182818");
const QString Domain = QStringLiteral("haneul");

struct TAddressShape {
  const char* Name;
  QString Address;  // "%1" stands for the service's host and port
  enum { TidNamed, DomainNamed, Refused } Names;
};

const TAddressShape Shapes[] = {
    {"FromTheAddressBar", "http://%1/pims/main/pims_main4.asp?urlstr=&tid=27182818",
     TAddressShape::TidNamed},
    {"WithoutScheme", "%1/pims/main/pims_main4.asp?urlstr=&tid=27182818", TAddressShape::TidNamed},
    {"TidAlone", "http://%1/?tid=27182818", TAddressShape::TidNamed},
    {"TidAmongOthers",
     "https://%1/pims/board/general/board_list.asp?board_no=0&tid=27182818&page=2",
     TAddressShape::TidNamed},
    {"Fragment", "http://%1/pims/main/pims_main4.asp?tid=27182818#top", TAddressShape::TidNamed},
    {"UpperCase", "HTTP://%1/PIMS/MAIN/PIMS_MAIN4.ASP?URLSTR=&TID=27182818",
     TAddressShape::TidNamed},
    {"BlanksAndLineBreak", "  http://%1/?tid=27182818 \n", TAddressShape::TidNamed},
    {"PersonalDomain", "http://%1/haneul", TAddressShape::DomainNamed},
    {"PersonalDomainWithoutScheme", "%1/haneul", TAddressShape::DomainNamed},
    {"TrailingSlash", "http://%1/haneul/", TAddressShape::DomainNamed},
    {"DomainFragment", "http://%1/haneul#guestbook", TAddressShape::DomainNamed},
    {"AnotherSite", "http://elsewhere.example/pims/main/pims_main4.asp?urlstr=&tid=27182818",
     TAddressShape::Refused},
    {"NamesNobody", "http://%1/pims/main/pims_main4.asp?urlstr=&tid=", TAddressShape::Refused},
    {"Prose", "제 미니홈피 주소는 http://%1/haneul 입니다. 놀러 오세요!", TAddressShape::Refused},
    {"LongerThanAnyAddress", "http://%1/?tid=27182818&x=" + QString(2048, u'a'),
     TAddressShape::Refused},
};

QString AddressOf(const TAddressShape& Shape, const QString& Host) {
  return Shape.Address.contains(u"%1") ? Shape.Address.arg(Host) : Shape.Address;
}

QString MemberOf(const TAddressShape& Shape) {
  return Shape.Names == TAddressShape::DomainNamed ? Domain : Tid;
}

// The first page a scan of the shape's member asks for.
QByteArray FirstRequestOf(const TAddressShape& Shape) {
  return Shape.Names == TAddressShape::DomainNamed
             ? QByteArray("/haneul")
             : QByteArray("/pims/main/pims_main4.asp?urlstr=&tid=27182818");
}

// The window on the sample site, the home screen its only check item.
class PastedAddressTest : public testing::Test, public TScanWindow {
 protected:
  void SetUp() override {
    Service.SetHandler([this](const TRecordedRequest& Request) -> std::optional<TCannedAnswer> {
      return Site.Answer(Request.Target);
    });
    Tick({ciHomeScreen});
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
  }

  const TSampleSite Site;
};

// The ways a person pastes into the box, each with the clipboard (or the dragged text) holding
// Text; the box has the focus.
using TPasteWay = std::function<void(QLineEdit& Box, const QString& Text)>;

void PasteKeys(QLineEdit& Box, const QString& Text, Qt::Key Key, Qt::KeyboardModifiers With) {
  QApplication::clipboard()->setText(Text);
  QTest::keyClick(&Box, Key, With);
}

void PasteFromTheMenu(QLineEdit& Box, const QString& Text) {
  QApplication::clipboard()->setText(Text);
  QContextMenuEvent Event(QContextMenuEvent::Mouse, QPoint(5, 5), Box.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&Box, &Event);
  auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(Menu, nullptr);
  // Found by its caption, as a person finds it (in the toolkit's language).
  const QString Caption = QCoreApplication::translate("QLineEdit", "&Paste");
  QAction* Paste = nullptr;
  for (QAction* Entry : Menu->actions()) {
    if (Entry->text().startsWith(Caption + u'\t')) Paste = Entry;
  }
  ASSERT_NE(Paste, nullptr);
  Paste->trigger();
  Menu->close();
}

void Drop(QLineEdit& Box, const QString& Text) {
  QMimeData Dragged;
  Dragged.setText(Text);
  // As a drag from another program comes: it enters the box, moves over it, and is dropped.
  QDragEnterEvent Enter(QPoint(5, 5), Qt::CopyAction, &Dragged, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Box, &Enter);
  QDragMoveEvent Move(QPoint(6, 5), Qt::CopyAction, &Dragged, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Box, &Move);
  QDropEvent Dropped(QPointF(6, 5), Qt::CopyAction, &Dragged, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Box, &Dropped);
}

const std::pair<const char*, TPasteWay> PasteWays[] = {
    {"Ctrl+V", [](QLineEdit& Box,
                  const QString& Text) { PasteKeys(Box, Text, Qt::Key_V, Qt::ControlModifier); }},
    {"Shift+Insert",
     [](QLineEdit& Box, const QString& Text) {
       PasteKeys(Box, Text, Qt::Key_Insert, Qt::ShiftModifier);
     }},
    {"ContextMenu", PasteFromTheMenu},
    {"Drop", Drop},
};

// Every way of pasting reads the address whole: the box shows the member it names with the
// choice it names, whatever the box held and was chosen; what names none and does not fit is
// refused with a line, beside the box too, and the box keeps what it held. A member pasted in
// is scanned, and Ctrl+Z brings back what the box held.
TEST_F(PastedAddressTest, BoxShowsTheMemberAnAddressNames) {
  for (const TAddressShape& Shape : Shapes) {
    for (const auto& [WayName, Paste] : PasteWays) {
      SCOPED_TRACE(testing::Message() << Shape.Name << " by " << WayName);
      const bool WasDomain = Shape.Names != TAddressShape::DomainNamed;
      (WasDomain ? Form.RadioButton_Domain : Form.RadioButton_TID)->setChecked(true);
      Form.Edit_Target->setText(QStringLiteral("12345"));
      Form.Edit_Target->setFocus();
      Form.Memo_Progress->Clear();
      QToolTip::hideText();
      Paste(*Form.Edit_Target, AddressOf(Shape, Service.Address()));
      if (Shape.Names == TAddressShape::Refused) {
        EXPECT_EQ(Form.Edit_Target->text(), QStringLiteral("12345"));
        EXPECT_EQ(Form.RadioButton_Domain->isChecked(), WasDomain);
        EXPECT_EQ(ProgressLines(), QStringList{Stamp + PasteRefused});
        EXPECT_EQ(QToolTip::text(), PasteRefused);
        continue;
      }
      EXPECT_EQ(Form.Edit_Target->text(), MemberOf(Shape));
      EXPECT_EQ(Form.RadioButton_Domain->isChecked(), Shape.Names == TAddressShape::DomainNamed);
      EXPECT_EQ(Progress(), QString());
    }
    if (Shape.Names == TAddressShape::Refused) continue;
    SCOPED_TRACE(Shape.Name);
    QTest::keyClick(Form.Edit_Target, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Form.Edit_Target->text(), QStringLiteral("12345"));
    QTest::keyClick(Form.Edit_Target, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(Form.Edit_Target->text(), MemberOf(Shape));
    Service.ClearRequests();
    Form.Button_Scan->click();
    ASSERT_FALSE(Service.RequestTargets().isEmpty());
    EXPECT_EQ(Service.RequestTargets().front(), FirstRequestOf(Shape));
    EXPECT_EQ(ProgressLines().value(1), Stamp + TidConfirmed(Tid, QStringLiteral("이하늘")));
  }
}

// What fits the box is pasted as a line edit pastes it, where the caret is, and the box never
// holds more than 32 characters.
TEST_F(PastedAddressTest, WhatFitsIsPastedAsItIs) {
  const struct {
    QString Held;
    int Selected;  // characters selected from the start
    QString Pasted;
    QString Shows;
  } Cases[] = {
      {"", 0, "27182818", "27182818"},
      {"2718", 0, "2818", "27182818"},
      {"99992818", 4, "2718", "27182818"},
      {"", 0, QString(32, u'7'), QString(32, u'7')},
      {"1", 0, QString(31, u'7'), "1" + QString(31, u'7')},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Shows.toStdString());
    Form.Edit_Target->setText(Case.Held);
    Form.Edit_Target->setSelection(0, Case.Selected);
    if (Case.Selected == 0) Form.Edit_Target->end(false);
    Form.Memo_Progress->Clear();
    PasteKeys(*Form.Edit_Target, Case.Pasted, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Form.Edit_Target->text(), Case.Shows);
    EXPECT_EQ(Progress(), QString());
  }
  // One character more than the box takes is refused whole, never cut.
  Form.Edit_Target->setText(QStringLiteral("1"));
  PasteKeys(*Form.Edit_Target, QString(32, u'7'), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Form.Edit_Target->text(), QStringLiteral("1"));
  EXPECT_EQ(ProgressLines(), QStringList{Stamp + PasteRefused});
}

// ---- The same shapes given to sentavi-scan ----

struct TProgramRun {
  int Status = -1;
  QByteArray Out;
  QByteArray Err;
  QJsonObject Report() const { return QJsonDocument::fromJson(Out.split('\n').value(0)).object(); }
};

TProgramRun Scan(const QStringList& Arguments, const QByteArray& Input = {}) {
  QProcess Program;
  Program.start(QStringLiteral(SENTAVI_SCAN_PROGRAM), Arguments);
  TProgramRun Run;
  if (!Program.waitForStarted(60000)) return Run;
  Program.write(Input);
  Program.closeWriteChannel();
  if (!Program.waitForFinished(60000)) {
    Program.kill();
    Program.waitForFinished();
    return Run;
  }
  Run.Status = Program.exitCode();
  Run.Out = Program.readAllStandardOutput();
  Run.Err = Program.readAllStandardError();
  return Run;
}

// Given as an argument or as a line of a list, an address names its member: the report is the
// member's, found under the member's name, whatever --domain said; what names none is not
// scanned and nothing is asked for it.
TEST(PastedAddressProgramTest, ScansTheMemberAnAddressNames) {
  const TSampleSite Site;
  TLoopbackService Service;
  Service.SetHandler([&Site](const TRecordedRequest& Request) -> std::optional<TCannedAnswer> {
    return Site.Answer(Request.Target);
  });
  const QStringList Options = {
      "--main-site", Service.Address(), "--minihome", Service.Address(), "--items",
      "home",        "--format",        "jsonl"};
  for (const TAddressShape& Shape : Shapes) {
    const QString Address = AddressOf(Shape, Service.Address());
    for (const bool AsListLine : {false, true}) {
      SCOPED_TRACE(testing::Message() << Shape.Name << (AsListLine ? " in a list" : ""));
      Service.ClearRequests();
      const QStringList ByDomain = Shape.Names == TAddressShape::DomainNamed
                                       ? QStringList()
                                       : QStringList{QStringLiteral("--domain")};
      const TProgramRun Run = AsListLine ? Scan(Options + ByDomain, Address.toUtf8() + "\n")
                                         : Scan(Options + ByDomain + QStringList{Address});
      if (Shape.Names == TAddressShape::Refused) {
        EXPECT_EQ(Run.Status, 3);
        EXPECT_EQ(Service.RequestTargets(), QList<QByteArray>());
        continue;
      }
      EXPECT_EQ(Run.Status, 0);
      EXPECT_EQ(Run.Report().value(QStringLiteral("target")).toString(), MemberOf(Shape));
      EXPECT_EQ(Run.Report().value(QStringLiteral("domain")).toBool(),
                Shape.Names == TAddressShape::DomainNamed);
      EXPECT_EQ(Run.Report().value(QStringLiteral("tid")).toString(), Tid);
      ASSERT_FALSE(Service.RequestTargets().isEmpty());
      EXPECT_EQ(Service.RequestTargets().front(), FirstRequestOf(Shape));
    }
  }
  // The member is what a list names: its TID and an address of it are one target, scanned once.
  const TProgramRun Listed =
      Scan(Options,
           QStringLiteral("27182818\nhttp://%1/?tid=27182818\n").arg(Service.Address()).toUtf8());
  EXPECT_EQ(Listed.Status, 0);
  EXPECT_EQ(Listed.Out.count('\n'), 1);
  EXPECT_TRUE(Listed.Err.contains("27182818 is listed again")) << Listed.Err.toStdString();
}

}  // namespace
