// The start-up that the program, the demo build and the benchmarks share. It creates the
// application object itself, so this program has a main of its own.
#include <gtest/gtest.h>

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <memory>

#include "ui/IconSizes.h"
#include "ui/Memo.h"
#include "ui/StartUp.h"

namespace {

TEST(StartUpTest, NamesAndIconOfTheApplication) {
  EXPECT_EQ(QApplication::applicationName(), "Sentavi");
  EXPECT_EQ(QApplication::applicationDisplayName(), "Sentavi");
  EXPECT_EQ(QGuiApplication::desktopFileName(), "sentavi");
  QList<QSize> Expected;
  for (int Size : IconSizes) Expected << QSize(Size, Size);
  EXPECT_EQ(QApplication::windowIcon().availableSizes(), Expected);
}

// The panes' context menu is the toolkit's own; it speaks Korean like the rest of the window.
TEST(StartUpTest, ToolkitTextsInKorean) {
  TMemo Memo;
  Memo.AddLine(QStringLiteral("줄"));
  const std::unique_ptr<QMenu> Menu(Memo.createStandardContextMenu());
  QStringList Texts;
  for (const QAction* Action : Menu->actions()) {
    if (!Action->isSeparator()) Texts << Action->text();
  }
  ASSERT_FALSE(Texts.isEmpty());
  for (const QString& Text : Texts) {
    EXPECT_FALSE(Text.contains(QStringLiteral("Copy")) || Text.contains(QStringLiteral("Select")))
        << Text.toStdString();
  }
  EXPECT_TRUE(Texts.join(u' ').contains(QStringLiteral("복사"))) << Texts.join(u' ').toStdString();
}

}  // namespace

int main(int argc, char** argv) {
  // Set here, not in the environment: test discovery runs this program at build time, where
  // there may be no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TStartUp StartUp(argc, argv);
  if (!StartUp.Ok()) return 1;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
