#pragma once

#include <QCryptographicHash>
#include <QString>
#include <cstdint>

#include "text/ExString.h"

// The most of a heading or a stamp that a finding shows: what a person can read, and all a
// hostile page can make a pane line cost.
inline constexpr qsizetype ShownItemTextLength = 256;

// The line that names an item in a finding: the section's prefix, the heading, and the stamp
// in parentheses (an empty stamp still gets its parentheses).
inline QString ItemDescription(const QString& Prefix, const QString& Heading,
                               const QString& Stamp) {
  return Prefix + ShortenForPane(Heading, ShownItemTextLength) + QStringLiteral(" (") +
         ShortenForPane(Stamp, ShownItemTextLength) + QStringLiteral(")");
}

// One seen-list key made of two texts, such that no two pairs give the same key: the first
// text's length goes in front, so a text cannot pass for the other's beginning or end.
inline QString SeenKey(const QString& First, const QString& Second) {
  return QString::number(First.size()) + u':' + First + Second;
}

// The key of an item whose list pages carry it whole (intro, photo album): the same heading,
// stamp and content make the same item, wherever it appears again. The content goes in as a
// digest, so a seen list of long posts stays small.
inline QString ItemKey(const QString& Heading, const QString& Stamp, const QString& Content) {
  const QByteArray Digest = QCryptographicHash::hash(
      QByteArrayView(reinterpret_cast<const char*>(Content.constData()), Content.size() * 2),
      QCryptographicHash::Sha256);
  return SeenKey(Heading, SeenKey(Stamp, QString::fromLatin1(Digest.toHex())));
}
