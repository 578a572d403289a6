// The project's one version and release date, as each of its faces gives them: the window's
// About entry, sentavi-scan --version and both manual pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <functional>

#include "net/BuildSettings.h"
#include "support/QtPrinters.h"
#include "ui/MainForm.h"

namespace {

const QString Version = QStringLiteral(SENTAVI_VERSION);
const QString ReleaseDate = QStringLiteral(SENTAVI_RELEASE_DATE);

// What the About entry of the menu that Open opens shows; empty when there is none.
QString AboutShown(const std::function<void()>& Open) {
  QString Shown;
  QTimer::singleShot(0, [] {
    auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (Menu == nullptr) return;
    QAction* About = Menu->findChild<QAction*>(QStringLiteral("About"));
    if (About == nullptr) {
      Menu->close();
      return;
    }
    EXPECT_EQ(About->text(), QStringLiteral("Sentavi 정보"));
    Menu->setActiveAction(About);
    QTest::keyClick(Menu, Qt::Key_Return);
  });
  Open();
  const bool ShownInTime = QTest::qWaitFor(
      [&] {
        const auto* Popup = qobject_cast<QLabel*>(QApplication::activePopupWidget());
        if (Popup != nullptr && Popup->objectName() == QStringLiteral("AboutPopup"))
          Shown = Popup->text();
        return !Shown.isEmpty();
      },
      5000);
  EXPECT_TRUE(ShownInTime);
  if (QWidget* Popup = QApplication::activePopupWidget()) QTest::keyClick(Popup, Qt::Key_Escape);
  return Shown;
}

TEST(VersionTest, TheWindowsAboutGivesTheVersionAndItsDay) {
  ASSERT_TRUE(QDate::fromString(ReleaseDate, Qt::ISODate).isValid()) << SENTAVI_RELEASE_DATE;
  TMainForm Form;
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
  const QString Expected =
      QStringLiteral("Sentavi %1 (%2)\n미니홈피의 방문자 추적기를 찾아 주는 프로그램\n문의: %3")
          .arg(Version,
               QDate::fromString(ReleaseDate, Qt::ISODate).toString(QStringLiteral("yyyy. MM. dd")),
               QStringLiteral(SENTAVI_CONTACT_ADDRESS));
  // The window's own menu, where no control has one (below the progress bar); the result
  // pane's, from the keyboard.
  const QPoint Free(500, 340);
  ASSERT_EQ(Form.childAt(Free), nullptr);
  EXPECT_EQ(AboutShown([&] {
              QContextMenuEvent Event(QContextMenuEvent::Mouse, Free, Form.mapToGlobal(Free));
              QApplication::sendEvent(&Form, &Event);
            }),
            Expected);
  EXPECT_EQ(AboutShown([&] {
              Form.Memo_Result->setFocus();
              QTest::keyClick(Form.Memo_Result, Qt::Key_F10, Qt::ShiftModifier);
            }),
            Expected);
  // The caption stays the window's own.
  EXPECT_EQ(Form.Label_VerInfo->text(), QStringLiteral("v0.12d (2009. 01. 28)"));
}

TEST(VersionTest, TheScannerAndTheManualPagesGiveTheSame) {
  QProcess Scanner;
  Scanner.start(QStringLiteral(SENTAVI_SCAN_PROGRAM), {QStringLiteral("--version")});
  ASSERT_TRUE(Scanner.waitForFinished(60000));
  EXPECT_EQ(Scanner.exitCode(), 0);
  EXPECT_EQ(QString::fromUtf8(Scanner.readAllStandardOutput()),
            QStringLiteral("sentavi-scan %1 (%2)\n").arg(Version, ReleaseDate));

  for (const char* Page : {"sentavi.1", "sentavi-scan.1"}) {
    SCOPED_TRACE(Page);
    QFile File(QStringLiteral(SENTAVI_MANUAL_PAGES "/%1").arg(QLatin1StringView(Page)));
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const QString Title = QString::fromUtf8(File.readLine()).trimmed();
    const QString Name = QString::fromLatin1(Page).chopped(2).toUpper();
    EXPECT_EQ(Title, QStringLiteral(".TH %1 1 \"%2\" \"Sentavi %3\" \"User Commands\"")
                         .arg(Name, ReleaseDate, Version));
  }
}

}  // namespace
