// A pane's text without the window: the lines of the status or result pane as the window joins
// them.
#include "scan/PaneText.h"

namespace {

// What the pane's document takes for the end of a block, beside CR and LF.
bool StartsBlock(QChar C) {
  return C == QChar::ParagraphSeparator || C == QChar(0xFDD0) || C == QChar(0xFDD1);
}

}  // namespace

void TPaneText::AddLine(const QString& Line) {
  if (FEmpty && Line.isEmpty()) return;
  if (!FEmpty) FText += QStringLiteral("\r\n");
  FEmpty = false;
  FText.reserve(FText.size() + Line.size());
  for (qsizetype I = 0; I < Line.size(); ++I) {
    const QChar C = Line[I];
    if (C == u'\r' && I + 1 < Line.size() && Line[I + 1] == u'\n') {
      FText += QStringLiteral("\r\n");
      ++I;
    } else if (C == u'\r' || C == u'\n' || StartsBlock(C)) {
      FText += QStringLiteral("\r\n");
    } else {
      FText += C;
    }
  }
}
