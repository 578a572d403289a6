// Comma-separated records as RFC 4180 has them: a field and a record written, records read.
#include "cli/CsvRecords.h"

#include <string.h>

#include <algorithm>

namespace {

// What a spreadsheet takes for the start of a formula, and the mark that keeps it text.
constexpr QStringView FormulaStarts = u"=+-@\t\r";
constexpr QChar TextMark = u'\'';

}  // namespace

QByteArray CsvField(const QString& Text) {
  QString Field = Text;
  if (!Field.isEmpty() && (FormulaStarts.contains(Field[0]) || Field[0] == TextMark))
    Field.prepend(TextMark);
  const bool Quoted = Field.contains(u'"') || Field.contains(u',') || Field.contains(u'\r') ||
                      Field.contains(u'\n');
  if (!Quoted) return Field.toUtf8();
  Field.replace(u'"', QStringLiteral("\"\""));
  return '"' + Field.toUtf8() + '"';
}

QString UnguardedField(QByteArrayView Field) {
  return QString::fromUtf8(Field.startsWith(TextMark.toLatin1()) ? Field.sliced(1) : Field);
}

QByteArray CsvRecord(const QList<QByteArray>& Fields) { return Fields.join(',') + "\r\n"; }

int TCsvRecords::Peek() {
  if (FUsed == FFilled) {
    if (FEnded) return -1;
    const qint64 Read = FFile.read(FBuffer, sizeof FBuffer);
    if (Read <= 0) {
      FEnded = true;
      FFailed = Read < 0;
      return -1;
    }
    FFilled = Read;
    FUsed = 0;
  }
  return static_cast<unsigned char>(FBuffer[FUsed]);
}

int TCsvRecords::Get() {
  const int Byte = Peek();
  if (Byte >= 0) {
    ++FUsed;
    ++FOffset;
  }
  return Byte;
}

void TCsvRecords::TakeText(QByteArray& Field, bool Quoted) {
  const char* const Begin = FBuffer + FUsed;
  const char* const End = FBuffer + FFilled;
  const char* Stop = Begin;
  if (Quoted) {
    const void* Quote = memchr(Begin, '"', static_cast<size_t>(End - Begin));
    Stop = Quote != nullptr ? static_cast<const char*>(Quote) : End;
  } else {
    while (Stop < End && *Stop != ',' && *Stop != '"' && *Stop != '\r' && *Stop != '\n') ++Stop;
  }
  const qsizetype Room = std::max<qsizetype>(0, MostFieldBytes - Field.size());
  Field.append(Begin, std::min<qsizetype>(Room, Stop - Begin));
  FUsed += Stop - Begin;
  FOffset += Stop - Begin;
}

bool TCsvRecords::Next(TCsvRecord& Record) {
  Record = {};
  Record.Start = FOffset;
  QByteArray Field;
  bool AtFieldStart = true;
  bool InQuotes = false;
  bool Any = false;
  auto EndField = [&] {
    if (Record.Fields.size() < MostFields) Record.Fields << Field;
    Field.clear();
    AtFieldStart = true;
  };
  auto Keep = [&](char Byte) {
    if (Field.size() < MostFieldBytes) Field += Byte;
    AtFieldStart = false;
  };
  while (Peek() >= 0) {
    Any = true;
    // The bytes that mean nothing here go at once, as far as the buffer holds them.
    const qint64 Before = FOffset;
    TakeText(Field, InQuotes);
    if (FOffset != Before) AtFieldStart = false;
    const int Byte = Get();
    if (Byte < 0) break;
    if (InQuotes) {
      if (Byte != '"') {
        Keep(static_cast<char>(Byte));
      } else if (Peek() == '"') {
        Get();
        Keep('"');
      } else {
        InQuotes = false;
      }
    } else if (Byte == '"' && AtFieldStart) {
      // Only a field's first quote opens quotes: a stray one further on is text, and cannot
      // take the rest of the file into one field.
      InQuotes = true;
      AtFieldStart = false;
    } else if (Byte == ',') {
      EndField();
    } else if (Byte == '\n' || (Byte == '\r' && Peek() == '\n')) {
      if (Byte == '\r') Get();
      EndField();
      Record.End = FOffset;
      Record.Whole = true;
      return true;
    } else {
      Keep(static_cast<char>(Byte));
    }
  }
  if (!Any) return false;
  EndField();
  Record.End = FOffset;
  return true;
}
