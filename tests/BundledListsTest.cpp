#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "scan/BundledLists.h"
#include "support/QtPrinters.h"

namespace {

// A list's header gives its title, version and date, each the first of its kind and only
// before the first rule; where it gives none, or a template's placeholder, the manifest's row
// stands in, so that a report never says nothing of a list it carries.
TEST(BundledLists, ReadsTheHeaderOrTheManifestStandsIn) {
  TBundledList Row;
  Row.File = QStringLiteral("list.txt");
  Row.Title = QStringLiteral("Row title");
  Row.SourceVersion = QStringLiteral("webext-ublock-origin-firefox 1.67.0+dfsg-1~deb12u1");
  Row.Taken = QStringLiteral("2026-12-26");
  const struct {
    QByteArray Text;
    const char* Title;
    const char* Version;
    const char* Modified;
  } Cases[] = {
      {"[Adblock Plus 2.0]\n! Version: 202612250931\n! Title: EasyList\n"
       "! Last modified: 25 Dec 2026 09:31 UTC\n||ads.example^\n! Title: not the header\n",
       "EasyList", "202612250931", "25 Dec 2026 09:31 UTC"},
      {"! Title: Privacy\r\n! Last modified: %timestamp%\r\n! Version: %version%\r\n||t.example^\n",
       "Privacy", "webext-ublock-origin-firefox 1.67.0+dfsg-1~deb12u1", "2026-12-26 (taken)"},
      {"||x.example^\n! Title: after a rule\n", "Row title",
       "webext-ublock-origin-firefox 1.67.0+dfsg-1~deb12u1", "2026-12-26 (taken)"},
      {"", "Row title", "webext-ublock-origin-firefox 1.67.0+dfsg-1~deb12u1", "2026-12-26 (taken)"},
  };
  for (const auto& Case : Cases) {
    const TBundledListInfo Info = ListInfo(Row, Case.Text);
    EXPECT_EQ(Info.File, QStringLiteral("list.txt"));
    EXPECT_EQ(Info.Title, QString::fromUtf8(Case.Title)) << Case.Text.toStdString();
    EXPECT_EQ(Info.Version, QString::fromUtf8(Case.Version)) << Case.Text.toStdString();
    EXPECT_EQ(Info.LastModified, QString::fromUtf8(Case.Modified)) << Case.Text.toStdString();
    EXPECT_EQ(Info.Sha256, QCryptographicHash::hash(Case.Text, QCryptographicHash::Sha256).toHex());
  }
}

// Every row of the manifest is a list the program carries, read where it lies in the program
// (two reads share one copy: the lists take megabytes), whole to its last line break; a name
// it does not carry reads as nothing.
TEST(BundledLists, EachRowIsAListTheProgramCarries) {
  const std::vector<TBundledList>& Lists = BundledLists();
  ASSERT_FALSE(Lists.empty());
  for (const TBundledList& List : Lists) {
    const QByteArray Text = BundledListText(List.File);
    ASSERT_FALSE(Text.isEmpty()) << List.File.toStdString();
    EXPECT_TRUE(Text.endsWith('\n')) << List.File.toStdString();
    EXPECT_EQ(BundledListText(List.File).constData(), Text.constData());
    EXPECT_FALSE(List.Title.isEmpty());
    EXPECT_NE(List.Roles, 0) << List.File.toStdString();
    EXPECT_FALSE(List.SourceVersion.isEmpty());
    EXPECT_FALSE(List.Taken.isEmpty());
  }
  EXPECT_TRUE(BundledListText(QStringLiteral("absent.txt")).isEmpty());
  EXPECT_EQ(&BundledLists(), &Lists);
}

}  // namespace
