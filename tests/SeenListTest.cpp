// The seen list finds a key that was added, compared whole and without regard to letter case,
// under the folding of QString::compare(..., Qt::CaseInsensitive), and no other key.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "scan/SeenList.h"
#include "support/QtPrinters.h"

namespace {

struct TSeenCase {
  const char16_t* Added;
  const char16_t* Sought;
  bool Found;
};

const TSeenCase Cases[] = {
    {u"ABC", u"abc", true},
    {u"abc", u"ABC", true},
    {u"abc", u"abd", false},
    {u"2009-01-28 12:00", u"2009-01-28 12:00", true},
    {u"2009-01-28 12:00", u"2009-01-28 12:0", false},  // a key is compared whole
    {u"x=1", u"X=1", true},                            // "=" in a key is nothing special
    {u"x=1", u"x", false},
    {u"x", u"x=1", false},
    {u"", u"", true},
    {u"", u" ", false},
    {u"ÄÖÜ", u"äöü", true},
    {u"ΣΑΣ", u"σας", true},  // final and medial sigma fold alike
    {u"Ǆ", u"ǆ", true},
    {u"다이어리", u"다이어리", true},
    {u"다이어리", u"다이어라", false},
    {u"\U00010400", u"\U00010428", true},  // Deseret, beyond 16 bits
};

TEST(SeenList, FindsAddedKeysWithoutRegardToCase) {
  for (const TSeenCase& Case : Cases) {
    TSeenList Seen;
    Seen.Add(QStringLiteral("other"));
    Seen.Add(QString::fromUtf16(Case.Added));
    EXPECT_EQ(Seen.Contains(QString::fromUtf16(Case.Sought)), Case.Found)
        << QString::fromUtf16(Case.Added).toStdString() << " / "
        << QString::fromUtf16(Case.Sought).toStdString();
  }
}

// The rule is QString's own case-insensitive comparison, including its corners: letters whose
// folding is not their lower case, lone surrogate halves, a high half followed by a letter.
TEST(SeenList, FollowsQtsCaseInsensitiveComparison) {
  const QStringList Keys = {
      QStringLiteral("k"),
      QStringLiteral("K"),
      QStringLiteral("\u212A"),
      QStringLiteral("ß"),
      QStringLiteral("\u1E9E"),
      QStringLiteral("ss"),
      QStringLiteral("i"),
      QStringLiteral("I"),
      QStringLiteral("\u0130"),
      QStringLiteral("\u0131"),
      QStringLiteral("µ"),
      QStringLiteral("\u03BC"),
      QStringLiteral("\U00010400"),
      QStringLiteral("\U00010428"),
      QString(QChar(0xD801)),
      QString(QChar(0xDC00)),
      QString(QChar(0xDC28)),
      QString(QChar(0xD801)) + QLatin1Char('A'),
      QString(QChar(0xD801)) + QLatin1Char('a'),
      QStringLiteral("ﬁ"),
      QStringLiteral("fi"),
      QStringLiteral("Ω"),
      QStringLiteral("\u2126"),
      QStringLiteral("ω"),
  };
  for (const QString& Added : Keys) {
    TSeenList Seen;
    Seen.Add(Added);
    for (const QString& Sought : Keys) {
      EXPECT_EQ(Seen.Contains(Sought), Added.compare(Sought, Qt::CaseInsensitive) == 0)
          << "added U+" << QString::number(Added.at(0).unicode(), 16).toStdString() << ", sought U+"
          << QString::number(Sought.at(0).unicode(), 16).toStdString();
    }
  }
}

TEST(SeenList, KeepsEveryKeyAdded) {
  TSeenList Seen;
  for (int I = 0; I < 200; ++I) Seen.Add(QStringLiteral("Key%1").arg(I));
  for (int I = 0; I < 200; ++I) EXPECT_TRUE(Seen.Contains(QStringLiteral("KEY%1").arg(I)));
  EXPECT_FALSE(Seen.Contains(QStringLiteral("Key200")));
}

}  // namespace
