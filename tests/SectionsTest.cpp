// The section table read whole: every place that lists the sections (the window's check items
// and its operation for one section, the command line's names and defaults, the progress bar,
// the tests' pages of the service) follows its rows, so that a place that keeps a list of its
// own, and misses a row, fails here.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "cli/ScanOptions.h"
#include "support/EngineScan.h"
#include "support/ScanWindow.h"
#include "support/ServicePaths.h"

namespace {

TParsedCommandLine Parse(const QStringList& Arguments) {
  return ParseCommandLine(QStringList{QStringLiteral("sentavi-scan")} + Arguments);
}

QStringList OptionNames() {
  QStringList Names;
  for (const TSection& Section : CheckItems) Names << Section.OptionName.toString();
  return Names;
}

// The names a text lists after Lead as "a, b, c or d" (or with Last ", d"), in their order;
// nothing when the text has no such list.
QStringList ListedNames(const QString& Text, const QString& Lead, const QString& Last) {
  const QRegularExpression List(QRegularExpression::escape(Lead) +
                                QStringLiteral("((?:[a-z]+, )*[a-z]+)") +
                                QRegularExpression::escape(Last) + QStringLiteral("([a-z]+)"));
  const QRegularExpressionMatch Match = List.match(Text);
  if (!Match.hasMatch()) return {};
  return Match.captured(1).split(QStringLiteral(", ")) << Match.captured(2);
}

// Each row has what the window, the command line and the panes show of its section. Only a
// crawled section has items to describe and a part of the progress bar: a part that no crawl
// fills would keep the bar from ever being full. No two rows share a name, as --items takes
// names and captions alike.
TEST(SectionTable, EveryRowCarriesWhatIsShownOfIt) {
  QSet<QString> Names;
  for (const TSection& Section : CheckItems) {
    SCOPED_TRACE(Section.OptionName.toString().toStdString());
    EXPECT_FALSE(Section.Caption.isEmpty());
    EXPECT_FALSE(Section.Hint.isEmpty());
    EXPECT_FALSE(Section.OptionName.isEmpty());
    const bool Crawled = Section.Crawl != nullptr;
    EXPECT_EQ(!Section.ItemPrefix.isEmpty(), Crawled);
    EXPECT_EQ(Section.ProgressShare > 0, Crawled);
    for (const QStringView Name : {Section.OptionName, Section.Caption}) {
      EXPECT_FALSE(Names.contains(Name.toString())) << Name.toString().toStdString();
      Names.insert(Name.toString());
    }
  }
}

// The command line ticks every row unless told otherwise, takes each row's name and caption
// for that row alone, and its texts list every row's name where they list the sections.
TEST(SectionTable, CommandLineNamesEveryRow) {
  const TParsedCommandLine Defaults = Parse({});
  ASSERT_TRUE(Defaults.Options) << Defaults.Error.toStdString();
  for (const TSection& Section : CheckItems)
    EXPECT_TRUE(Defaults.Options->Items[Section.CheckItem])
        << Section.Caption.toString().toStdString();

  for (const TSection& Section : CheckItems) {
    for (const QStringView Name : {Section.OptionName, Section.Caption}) {
      SCOPED_TRACE(Name.toString().toStdString());
      const TParsedCommandLine Parsed = Parse({QStringLiteral("--items"), Name.toString()});
      ASSERT_TRUE(Parsed.Options) << Parsed.Error.toStdString();
      std::array<bool, CheckItems.size()> Alone{};
      Alone[Section.CheckItem] = true;
      EXPECT_EQ(Parsed.Options->Items, Alone);
    }
  }

  const QString Unknown = Parse({QStringLiteral("--items=garden")}).Error;
  EXPECT_EQ(ListedNames(Unknown, QStringLiteral("unknown item 'garden': "), QStringLiteral(" or ")),
            OptionNames())
      << Unknown.toStdString();
  const QString None = Parse({QStringLiteral("--items=,")}).Error;
  EXPECT_EQ(ListedNames(None, QStringLiteral("tick at least one of "), QStringLiteral(" or ")),
            OptionNames())
      << None.toStdString();
  // The help wraps its lines; read as one, it lists them all.
  const QString Help = Parse({QStringLiteral("--help")}).HelpText.simplified();
  EXPECT_EQ(ListedNames(Help, QStringLiteral("separated by commas, of "), QStringLiteral(", ")),
            OptionNames())
      << Help.toStdString();
}

// The engine against a service that serves the verification page of TID 123 and nothing else,
// so that every section ends at its first page.
class SectionTableScan : public testing::Test, public TEngineScan {
 protected:
  SectionTableScan() { Service.ServePage(VerifyPath + "123", OwnerPage); }
};

// Each row ticked alone has its share of the bar, every row ticked the sum of the shares, and a
// scan that completes fills the bar.
TEST_F(SectionTableScan, ProgressBarCountsEveryTickedRow) {
  const int32_t Steps = ScanKinds[skStandard].ItemLimit + 1;
  QList<TCheckItem> Every;
  int All = 0;
  for (const TSection& Section : CheckItems) {
    SCOPED_TRACE(Section.Caption.toString().toStdString());
    Tick({Section.CheckItem});
    Start(QStringLiteral("123"));
    ASSERT_FALSE(Events.ProgressSteps.empty());
    // With no part to fill the bar still has a step, so that it never shows "busy".
    EXPECT_EQ(Events.ProgressSteps.front(),
              std::make_pair(0, std::max(1, Section.ProgressShare * Steps)));
    EXPECT_EQ(Events.ProgressSteps.back().first, Events.ProgressSteps.back().second);
    Every << Section.CheckItem;
    All += Section.ProgressShare * Steps;
  }
  Tick(Every);
  Start(QStringLiteral("123"));
  ASSERT_FALSE(Events.ProgressSteps.empty());
  EXPECT_EQ(Events.ProgressSteps.front(), std::make_pair(0, All));
  EXPECT_EQ(Events.ProgressSteps.back(), std::make_pair(All, All));
}

// The window lists every row as a check item, with its caption and tool tip, ticked when it
// opens; its one operation for a section reads each crawled row's section on its own, named by
// the start line the tests expect at its turn, at the pages the tests know of it. The home
// screen's row has nothing to read on its own.
class SectionTableWindow : public testing::Test, public TScanWindow {};

TEST_F(SectionTableWindow, WindowListsAndScansEveryRow) {
  ASSERT_EQ(Form.CheckListBox_Options->count(), static_cast<int>(CheckItems.size()));
  for (const TSection& Section : CheckItems) {
    const QListWidgetItem* Item = Form.CheckListBox_Options->item(Section.CheckItem);
    EXPECT_EQ(Item->text(), Section.Caption);
    EXPECT_EQ(Item->toolTip(), Section.Hint);
    EXPECT_TRUE(Form.IsItemChecked(Section.CheckItem));
  }

  ASSERT_EQ(SectionStarts.size(), static_cast<qsizetype>(Sections.size()));
  for (std::size_t Turn = 0; Turn < Sections.size(); ++Turn) {
    const TSection& Section = Sections[Turn];
    SCOPED_TRACE(Section.Caption.toString().toStdString());
    const TSectionPaths* Paths = PathsOf(Section.CheckItem);
    ASSERT_NE(Paths, nullptr) << "tests/support knows no pages of this section";
    QList<QByteArray> Asked;
    if (Paths->MainPath != nullptr) Asked << Paths->MainPath("123");
    Asked << Paths->ListPath("123", 1);
    Form.Memo_Progress->Clear();
    MiniHome.ClearRequests();
    Form.ScanSection(Section, QStringLiteral("123"), 20);
    EXPECT_EQ(ProgressUnstamped(), (QStringList{SectionStarts[Turn], Failed}));
    EXPECT_EQ(MiniHome.RequestTargets(), Asked);
  }

  Form.Memo_Progress->Clear();
  MiniHome.ClearRequests();
  Form.ScanSection(SectionOf(ciHomeScreen), QStringLiteral("123"), 20);
  EXPECT_EQ(Form.Memo_Progress->Text(), QString());
  EXPECT_TRUE(MiniHome.RequestTargets().isEmpty());
  EXPECT_FALSE(Form.HasSession());
}

}  // namespace
