// TScanPanes: a scan's two panes as a test reads them, stamps taken off and findings picked out.
#include "support/ScanPanes.h"

#include <gtest/gtest.h>

QStringList TScanPanes::ProgressLines() const { return Progress().split(QStringLiteral("\r\n")); }

QStringList TScanPanes::ProgressUnstamped() const {
  QStringList Lines;
  for (const QString& Line : ProgressLines()) {
    EXPECT_TRUE(Line.startsWith(TimeStamp)) << Line.toStdString();
    Lines << Line.mid(TimeStamp.size());
  }
  return Lines;
}

QStringList TScanPanes::ResultLines() const {
  return Result().isEmpty() ? QStringList() : Result().split(QStringLiteral("\r\n"));
}

QStringList TScanPanes::Findings() const {
  QStringList Lines;
  for (const QString& Line : ResultLines())
    if (Line.startsWith(u'[')) Lines << Line;
  return Lines;
}
