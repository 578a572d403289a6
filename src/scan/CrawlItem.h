#pragma once

#include <QString>
#include <cstdint>

// The line that names an item in a finding: the section's prefix, the heading, and the stamp
// in parentheses (an empty stamp still gets its parentheses).
inline QString ItemDescription(const QString& Prefix, const QString& Heading,
                               const QString& Stamp) {
  return Prefix + Heading + QStringLiteral(" (") + Stamp + QStringLiteral(")");
}
