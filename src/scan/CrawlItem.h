#pragma once

#include <QString>
#include <cstdint>

#include "ExString.h"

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
