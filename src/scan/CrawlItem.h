#pragma once

#include <QString>
#include <cstdint>

// The list pages a crawler reads at most per section. The page after the last one is still
// fetched and tested for the continuation marker, then left unread.
inline constexpr int32_t LastListPage = 99;

// The line that names an item in a finding: the section's prefix, the heading, and the stamp
// in parentheses (an empty stamp still gets its parentheses).
inline QString ItemDescription(const QString& Prefix, const QString& Heading,
                               const QString& Stamp) {
  return Prefix + Heading + QStringLiteral(" (") + Stamp + QStringLiteral(")");
}
