// The table of sentavi-scan's report formats, and what their repairs share.
#include "cli/ReportFormat.h"

#include <string.h>

#include <algorithm>

namespace {

// A new format is a file of its own and a row here.
constinit const TReportFormat* const Formats[] = {&TextFormat, &JsonlFormat, &CsvFormat,
                                                  &HtmlFormat};

}  // namespace

std::span<const TReportFormat* const> ReportFormats() { return Formats; }

const TReportFormat* ReportFormatNamed(QStringView Name) {
  for (const TReportFormat* Format : Formats) {
    if (Format->Name == Name) return Format;
  }
  return nullptr;
}

std::optional<qint64> LastLineStart(QIODevice& File) {
  const qint64 Size = File.size();
  qint64 Start = Size;
  char Chunk[4096];
  // Backwards from the end, a chunk at a time: a whole file is read only when it holds no LF.
  while (Start > 0) {
    const qint64 From = std::max<qint64>(0, Start - static_cast<qint64>(sizeof Chunk));
    const qint64 Length = Start - From;
    if (!File.seek(From) || File.read(Chunk, Length) != Length) return std::nullopt;
    const auto* Break = static_cast<const char*>(memrchr(Chunk, '\n', static_cast<size_t>(Length)));
    if (Break != nullptr) return From + (Break - Chunk) + 1;
    Start = From;
  }
  return 0;
}
