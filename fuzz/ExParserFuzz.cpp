// Drives one cursor through a sequence of operations decoded from the input and holds every
// result against a plain model that follows the cursor's rules literally (ExParserModel.h).

#include <fuzzer/FuzzedDataProvider.h>

#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "ExParser.h"
#include "ExParserModel.h"
#include "ExString.h"

namespace {

constexpr qint64 Int32Max = TExParserModel::Int32Max;
constexpr qint64 Int32Min = std::numeric_limits<qint32>::min();

void Require(bool Condition, const char* What) {
  if (Condition) return;
  std::fprintf(stderr, "cursor and model disagree: %s\n", What);
  std::abort();
}

// Texts are built from one byte per character: ASCII as it is, the upper half spread over
// Hangul syllables, with a few bytes kept for a NUL and for lone surrogate halves, which a
// decoded page can hold too. Markers drawn from the same alphabet then match often.
std::u16string TextOf(const std::string& Bytes) {
  std::u16string Text;
  Text.reserve(Bytes.size());
  for (const unsigned char Byte : Bytes) {
    if (Byte < 0x80) {
      Text.push_back(Byte);
    } else if (Byte == 0xFE) {
      Text.push_back(0xD800);
    } else if (Byte == 0xFF) {
      Text.push_back(0xDC00);
    } else {
      Text.push_back(0xAC00 + (Byte - 0x80));
    }
  }
  return Text;
}

QString ToQString(const std::u16string& Text) {
  return QString(reinterpret_cast<const QChar*>(Text.data()), static_cast<qsizetype>(Text.size()));
}

// Mostly values near the text, where the interesting boundaries are; now and then the extremes
// that the 32-bit cut must survive.
qint64 PositionOrLength(FuzzedDataProvider& Data, qint64 TextSize) {
  switch (Data.ConsumeIntegralInRange<int>(0, 7)) {
    case 0:
      return Int32Max;
    case 1:
      return Int32Min;
    case 2:
      return Data.ConsumeIntegralInRange<qint64>(Int32Min, Int32Max);
    default:
      return Data.ConsumeIntegralInRange<qint64>(-2, TextSize + 2);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Bytes, size_t Size) {
  FuzzedDataProvider Data(Bytes, Size);
  TExParser Cursor;
  TExParserModel Model;
  Require(Cursor.Position == 1 && Cursor.Step == 1 && Cursor.MaxLength == Int32Max, "start values");

  for (int Operation = 0; Operation < 64 && Data.remaining_bytes() > 0; ++Operation) {
    switch (Data.ConsumeIntegralInRange<int>(0, 6)) {
      case 0: {
        Model.Source = TextOf(Data.ConsumeRandomLengthString(512));
        Cursor.Source = ToQString(Model.Source);
        break;
      }
      case 1:
        Model.Position = PositionOrLength(Data, Model.Source.size());
        Cursor.Position = Model.Position;
        break;
      case 2:
        Model.Step = Data.ConsumeIntegralInRange<qint32>(-2, 3);
        Cursor.Step = static_cast<qint32>(Model.Step);
        break;
      case 3:
        Model.MaxLength = PositionOrLength(Data, Model.Source.size());
        Cursor.MaxLength = Model.MaxLength;
        break;
      case 4: {
        const std::u16string Marker = TextOf(Data.ConsumeRandomLengthString(8));
        const qint64 WindowLength = PositionOrLength(Data, Model.Source.size());
        Require(Cursor.SkipPast(ToQString(Marker), WindowLength) ==
                    Model.SkipPast(Marker, WindowLength),
                "SkipPast result");
        break;
      }
      case 5: {
        const std::u16string StartMarker = TextOf(Data.ConsumeRandomLengthString(8));
        const std::u16string EndMarker = TextOf(Data.ConsumeRandomLengthString(8));
        const qint64 WindowLength = Data.ConsumeBool() ? 0 : Model.Source.size() / 2 + 1;
        QString Text = QStringLiteral("stale");
        std::u16string ModelText;
        Require(Cursor.ExtractBetween(Text, ToQString(StartMarker), ToQString(EndMarker),
                                      WindowLength) ==
                    Model.ExtractBetween(ModelText, StartMarker, EndMarker, WindowLength),
                "ExtractBetween result");
        Require(Text == ToQString(ModelText), "ExtractBetween text");
        break;
      }
      default: {
        const QString Text = ToQString(TextOf(Data.ConsumeRandomLengthString(64)));
        const QString Digits = DigitsOnly(Text);
        qsizetype Count = 0;
        for (const QChar Character : Text) Count += Character >= u'0' && Character <= u'9';
        Require(Digits.size() == Count, "DigitsOnly keeps every ASCII digit");
        for (const QChar Character : Digits) {
          Require(Character >= u'0' && Character <= u'9', "DigitsOnly keeps only ASCII digits");
        }
        break;
      }
    }
    Require(Cursor.Position == Model.Position, "Position");
    // Past 32 bits the cursor's behaviour is not defined; start again from the front.
    if (Model.Position > Int32Max || Model.Position < Int32Min) {
      Model.Position = 0;
      Cursor.Position = 0;
    }
  }
  return 0;
}
