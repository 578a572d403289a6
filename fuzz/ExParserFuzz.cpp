// Drives one cursor through a sequence of operations decoded from the input and holds every
// result against a plain model that follows the cursor's rules literally (ExParserModel.h).

#include <fuzzer/FuzzedDataProvider.h>

#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "CpuTime.h"
#include "ExParserModel.h"
#include "text/ExParser.h"
#include "text/ExString.h"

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

// An item a page's reader finds again and again: ExtractBetween of two markers, or SkipPast
// of one (End empty).
struct TItem {
  QString Page;
  QString Start;
  QString End;
};

// Reads Page as a crawler reads a list page of items that it passes over: the item, then a
// search for a marker that no text holds (the texts never hold U+FFFF), item after item.
// Best of three, so that a busy moment of the machine counts for little.
double SecondsToRead(const QString& Page, const TItem& Item) {
  const QString Missing(QChar(0xFFFF));
  double Best = 1e9;
  for (int Run = 0; Run < 3; ++Run) {
    const double Begin = CpuSeconds();
    TExParser Cursor;
    Cursor.Source = Page;
    Cursor.Position = 0;
    QString Text;
    for (qsizetype Items = 0; Items <= Page.size(); ++Items) {
      if (!(Item.End.isEmpty() ? Cursor.SkipPast(Item.Start)
                               : Cursor.ExtractBetween(Text, Item.Start, Item.End)))
        break;
      Cursor.SkipPast(Missing);
      Cursor.ExtractBetween(Text, Item.Start, Missing);
    }
    Best = std::min(Best, CpuSeconds() - Begin);
  }
  return Best;
}

// The same text repeated to 16 Ki characters and to eight times that: quadratic time makes the
// larger read cost 64 times the smaller, linear time 8 times. The bound is generous, and reads
// too short to time well pass.
void CheckCost(const TItem& Item) {
  const qsizetype Repeats = (16384 + Item.Page.size() - 1) / Item.Page.size();
  const double Small = SecondsToRead(Item.Page.repeated(Repeats), Item);
  const double Large = SecondsToRead(Item.Page.repeated(8 * Repeats), Item);
  if (Large > 32 * Small && Large > 0.05) {
    std::fprintf(stderr, "reading 8 times the text took %.0f times as long (%.3f s)\n",
                 Large / Small, Large);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Bytes, size_t Size) {
  FuzzedDataProvider Data(Bytes, Size);
  TExParser Cursor;
  TExParserModel Model;
  TItem Found;  // the last item found to the end of the text, for the cost check
  Require(Cursor.Position == 1 && Cursor.Step == 1 && Cursor.MaxLength == Int32Max, "start values");

  for (int Operation = 0; Operation < 64 && Data.remaining_bytes() > 0; ++Operation) {
    switch (Data.ConsumeIntegralInRange<int>(0, 7)) {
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
        const bool Result = Model.SkipPast(Marker, WindowLength);
        Require(Cursor.SkipPast(ToQString(Marker), WindowLength) == Result, "SkipPast result");
        if (Result && WindowLength <= 0) Found = {Cursor.Source, ToQString(Marker), {}};
        break;
      }
      case 5: {
        const std::u16string StartMarker = TextOf(Data.ConsumeRandomLengthString(8));
        const std::u16string EndMarker = TextOf(Data.ConsumeRandomLengthString(8));
        const qint64 WindowLength = Data.ConsumeBool() ? 0 : Model.Source.size() / 2 + 1;
        QString Text = QStringLiteral("stale");
        std::u16string ModelText;
        const bool Result = Model.ExtractBetween(ModelText, StartMarker, EndMarker, WindowLength);
        Require(Cursor.ExtractBetween(Text, ToQString(StartMarker), ToQString(EndMarker),
                                      WindowLength) == Result,
                "ExtractBetween result");
        Require(Text == ToQString(ModelText), "ExtractBetween text");
        if (Result && WindowLength == 0) {
          Found = {Cursor.Source, ToQString(StartMarker), ToQString(EndMarker)};
        }
        break;
      }
      case 6: {
        // Written where it stands, as code that edits a page in place would: the cursor must
        // not go on from what it found in the text before.
        if (Model.Source.empty()) break;
        const size_t At = Data.ConsumeIntegralInRange<size_t>(0, Model.Source.size() - 1);
        const char16_t Character = TextOf(Data.ConsumeBytesAsString(1)).append(u"a")[0];
        Model.Source[At] = Character;
        Cursor.Source.data()[At] = QChar(Character);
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
  // Now and then, not always: it reads texts a thousand times longer than the others.
  if (Size % 8 == 0 && !Found.Page.isEmpty()) CheckCost(Found);
  return 0;
}
