// Files of JSON Lines reports read line by line, what is no usable report passed over and named,
// and each member's last report found by its place.
#include "cli/ReportReader.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cli/ReportOutput.h"
#include "scan/ScanReport.h"

struct TReportReader::TSource {
  QString Name;
  std::unique_ptr<QFile> Owned;  // a file the reader opened
  QIODevice* Device = nullptr;
  std::array<qint64, PassedOverKinds> PassedOver{};
  int Named = 0;
};

namespace {

// A line, read a chunk at a time, never held past the most a reader keeps.
class TLineReader {
 public:
  explicit TLineReader(QIODevice& Device)
      : FDevice(Device), FBuffer(ChunkBytes, Qt::Uninitialized) {}

  // The next line into Line, without its line break; Ended when it had one, TooLong when it
  // went past Most bytes (what was kept of it is then no line). False at the device's end.
  bool Next(QByteArray& Line, bool& Ended, bool& TooLong, qint64& Start, qint64 Most) {
    Line.clear();
    Ended = false;
    TooLong = false;
    Start = FOffset;
    bool Any = false;
    for (;;) {
      if (FUsed == FFilled && !Fill()) return Any;
      Any = true;
      const char* From = FBuffer.constData() + FUsed;
      const auto* Break = static_cast<const char*>(memchr(From, '\n', FFilled - FUsed));
      const qint64 Length = (Break != nullptr ? Break - From : FFilled - FUsed);
      if (!TooLong && Line.size() + Length <= Most) {
        Line.append(From, Length);
      } else if (!TooLong) {
        TooLong = true;
        Line.clear();
      }
      FUsed += Length;
      FOffset += Length;
      if (Break != nullptr) {
        ++FUsed;
        ++FOffset;
        Ended = true;
        return true;
      }
    }
  }

 private:
  bool Fill() {
    const qint64 Read = FDevice.read(FBuffer.data(), FBuffer.size());
    if (Read <= 0) return false;
    FFilled = Read;
    FUsed = 0;
    return true;
  }

  static constexpr qsizetype ChunkBytes = 65536;

  QIODevice& FDevice;
  QByteArray FBuffer;
  qint64 FFilled = 0;
  qint64 FUsed = 0;
  qint64 FOffset = 0;
};

// How far from its end a fault of an object may lie for it to have been cut: the longest word
// (false), a UTF-8 character, a number's exponent.
constexpr qsizetype CutFaultBytes = 8;

QString WhyText(TPassedOver Why) {
  switch (Why) {
    case poCut:
      return QStringLiteral("cut short");
    case poNotJson:
      return QStringLiteral("not JSON");
    case poNotAReport:
      return QStringLiteral("no report of a target");
    case poOtherVersion:
      return QStringLiteral("a report of another schema_version than %1").arg(ReportSchemaVersion);
    case poTooLong:
    case PassedOverKinds:
      break;
  }
  return QStringLiteral("longer than any report (%1 MiB)").arg(TReportReader::MostLineBytes >> 20);
}

// "2 cut short, 1 not JSON".
QString CountsText(const std::array<qint64, PassedOverKinds>& Counts) {
  QStringList Parts;
  for (int Why = 0; Why < PassedOverKinds; ++Why) {
    if (Counts[Why] > 0)
      Parts << QStringLiteral("%1 %2").arg(Counts[Why]).arg(WhyText(TPassedOver(Why)));
  }
  return Parts.join(QStringLiteral(", "));
}

}  // namespace

TReportReader::TReportReader(TNotice Notice) : FNotice(std::move(Notice)) {}

TReportReader::~TReportReader() = default;

bool TReportReader::AddFile(const QString& Name) {
  auto Source = std::make_unique<TSource>();
  Source->Name = Name;
  Source->Owned = std::make_unique<QFile>(Name);
  if (!Source->Owned->open(QIODevice::ReadOnly)) {
    Say(QStringLiteral("cannot read %1: %2").arg(Name, Source->Owned->errorString()));
    return false;
  }
  Source->Device = Source->Owned.get();
  FSources.push_back(std::move(Source));
  return true;
}

void TReportReader::AddDevice(QIODevice& Device, const QString& Name) {
  auto Source = std::make_unique<TSource>();
  Source->Name = Name;
  Source->Device = &Device;
  FSources.push_back(std::move(Source));
}

QString TReportReader::SourceName(int Source) const { return FSources[Source]->Name; }

qint64 TReportReader::PassedOver() const {
  qint64 All = 0;
  for (const qint64 Count : FPassedOver) All += Count;
  return All;
}

void TReportReader::Say(const QString& Line) const {
  if (FNotice) {
    FNotice(Line);
    return;
  }
  // A file's name, and what a line shows of itself, may hold anything.
  std::fprintf(stderr, "sentavi-scan: %s\n", Printable(Line).toLocal8Bit().constData());
  std::fflush(stderr);
}

std::optional<TReadReport> TReportReader::Judge(const QByteArray& Line, bool Ended,
                                                TPassedOver& Why) const {
  QJsonParseError Error;
  const QJsonDocument Document = QJsonDocument::fromJson(Line, &Error);
  if (Error.error != QJsonParseError::NoError || !Document.isObject()) {
    // An object whose fault lies in its last few bytes (a string, a number, a word or a
    // character cut off) was cut there; so is a last line without its break.
    const QByteArray Trimmed = Line.trimmed();
    const bool StopsShort = Error.error != QJsonParseError::NoError && Trimmed.startsWith('{') &&
                            Error.offset >= Trimmed.size() - CutFaultBytes;
    Why = (!Ended || StopsShort) ? poCut : poNotJson;
    return std::nullopt;
  }
  TReadReport Read;
  Read.Report = Document.object();
  const QJsonValue Target = Read.Report.value(QStringLiteral("target"));
  const QJsonValue Domain = Read.Report.value(QStringLiteral("domain"));
  if (!Target.isString() || !Domain.isBool()) {
    Why = poNotAReport;
    return std::nullopt;
  }
  if (Read.Report.value(QStringLiteral("schema_version")) != QJsonValue(ReportSchemaVersion)) {
    Why = poOtherVersion;
    return std::nullopt;
  }
  Read.Target = {Target.toString(), Domain.toBool()};
  Read.Bytes = Line;
  return Read;
}

void TReportReader::PassOver(TSource& Source, qint64 LineNumber, TPassedOver Why) {
  ++Source.PassedOver[Why];
  ++FPassedOver[Why];
  if (Source.Named++ < MostNamedPerSource)
    Say(QStringLiteral("%1:%2: %3, passed over")
            .arg(Source.Name)
            .arg(LineNumber)
            .arg(WhyText(Why)));
}

void TReportReader::Read(const TEachReport& Each) {
  for (int Place = 0; Place < Sources(); ++Place) {
    TSource& Source = *FSources[Place];
    if (!Source.Device->isSequential()) Source.Device->seek(0);
    TLineReader Lines(*Source.Device);
    QByteArray Line;
    bool Ended = false;
    bool TooLong = false;
    qint64 Start = 0;
    for (qint64 Number = 1; Lines.Next(Line, Ended, TooLong, Start, MostLineBytes); ++Number) {
      if (TooLong) {
        PassOver(Source, Number, poTooLong);
        continue;
      }
      // A blank line is nothing, not a fault.
      if (Line.trimmed().isEmpty()) continue;
      TPassedOver Why = poNotJson;
      std::optional<TReadReport> Report = Judge(Line, Ended, Why);
      if (!Report) {
        PassOver(Source, Number, Why);
        continue;
      }
      Report->Source = Place;
      Report->Line = Number;
      Report->Offset = Start;
      ++FUsable;
      Each(*Report);
    }
    if (Source.Named > MostNamedPerSource)
      Say(QStringLiteral("%1: %2 lines passed over in all (%3)")
              .arg(Source.Name)
              .arg(Source.Named)
              .arg(CountsText(Source.PassedOver)));
  }
}

std::optional<TReadReport> TReportReader::ReportAt(int Place, qint64 Offset, qint64 Length) {
  TSource& Source = *FSources[Place];
  std::optional<TReadReport> Report;
  if (!Source.Device->isSequential() && Length >= 0 && Length <= MostLineBytes &&
      Source.Device->seek(Offset)) {
    const QByteArray Line = Source.Device->read(Length);
    TPassedOver Why = poNotJson;
    if (Line.size() == Length) Report = Judge(Line, true, Why);
  }
  if (!Report) {
    Say(QStringLiteral("%1: the report at byte %2 is no longer there (the file changed while it "
                       "was read), passed over")
            .arg(Source.Name)
            .arg(Offset));
    return std::nullopt;
  }
  Report->Source = Place;
  Report->Offset = Offset;
  return Report;
}

QString TReportReader::NothingUsableLine() const {
  QStringList Names;
  for (const std::unique_ptr<TSource>& Source : FSources) Names << Source->Name;
  const QString Read =
      Names.isEmpty() ? QStringLiteral("no file") : Names.join(QStringLiteral(", "));
  const qint64 Passed = PassedOver();
  if (Passed == 0) return QStringLiteral("no report to read in %1").arg(Read);
  return QStringLiteral("no usable report in %1: %2 lines passed over (%3)")
      .arg(Read)
      .arg(Passed)
      .arg(CountsText(FPassedOver));
}

QByteArray TMemberIndex::KeyOf(const TTarget& Target) {
  // A TID and a domain of the same text are different members.
  return (Target.ByDomain ? QByteArrayLiteral("d:") : QByteArrayLiteral("t:")) +
         Target.Text.toUtf8();
}

QByteArrayView TMemberIndex::KeyAt(const TEntry& Entry) const {
  return QByteArrayView(FKeys.constData() + Entry.KeyStart, Entry.KeyLength);
}

size_t TMemberIndex::SlotOf(QByteArrayView Key) const {
  const size_t Mask = FSlots.size() - 1;
  for (size_t Slot = qHash(Key) & Mask;; Slot = (Slot + 1) & Mask) {
    const quint32 Held = FSlots[Slot];
    if (Held == 0 || KeyAt(FEntries[Held - 1]) == Key) return Slot;
  }
}

void TMemberIndex::Grow() {
  // At most half the slots taken, so that a lookup ends after a few.
  std::vector<quint32> Slots(FSlots.empty() ? 1024 : FSlots.size() * 2, 0);
  FSlots.swap(Slots);
  for (size_t Entry = 0; Entry < FEntries.size(); ++Entry)
    FSlots[SlotOf(KeyAt(FEntries[Entry]))] = static_cast<quint32>(Entry + 1);
}

void TMemberIndex::Add(const TReadReport& Report, quint16 Tag) {
  if ((FEntries.size() + 1) * 2 > FSlots.size()) Grow();
  const QByteArray Key = KeyOf(Report.Target);
  const size_t Slot = SlotOf(Key);
  if (FSlots[Slot] != 0) {
    TMember& Member = FEntries[FSlots[Slot] - 1].Member;
    Member.Offset = Report.Offset;
    Member.Length = static_cast<qint32>(Report.Bytes.size());
    Member.Source = Report.Source;
    Member.Tag = Tag;
    ++Member.Reports;
    return;
  }
  FEntries.push_back(
      {static_cast<quint32>(FKeys.size()),
       static_cast<quint32>(Key.size()),
       {Report.Offset, static_cast<qint32>(Report.Bytes.size()), Report.Source, 1, Tag}});
  FKeys += Key;
  FSlots[Slot] = static_cast<quint32>(FEntries.size());
}

const TMemberIndex::TMember* TMemberIndex::Find(const QByteArray& Key) const {
  if (FSlots.empty()) return nullptr;
  const quint32 Held = FSlots[SlotOf(Key)];
  return Held == 0 ? nullptr : &FEntries[Held - 1].Member;
}

std::vector<quint32> TMemberIndex::KeyOrder() const {
  std::vector<quint32> Order(FEntries.size());
  for (size_t I = 0; I < Order.size(); ++I) Order[I] = static_cast<quint32>(I);
  std::sort(Order.begin(), Order.end(),
            [this](quint32 A, quint32 B) { return KeyAt(FEntries[A]) < KeyAt(FEntries[B]); });
  return Order;
}

void TMemberIndex::ForEachInKeyOrder(
    const std::function<void(QByteArrayView Key, const TMember&)>& Each) const {
  for (const quint32 Entry : KeyOrder()) Each(KeyAt(FEntries[Entry]), FEntries[Entry].Member);
}

TReportState StateOf(const TReadReport& Read, int Reports) {
  const QString State = Read.Report.value(QStringLiteral("state")).toString();
  if (State == StateName(TReportState::Final)) return TReportState::Final;
  if (State == StateName(TReportState::Failed)) return TReportState::Failed;
  const int Tries = std::max(Read.Report.value(QStringLiteral("tries")).toInt(1), Reports);
  const bool NoServer =
      Read.Report.value(QStringLiteral("end")).toObject().value(QStringLiteral("host")).isString();
  return StateAt(true, Tries, NoServer);
}

TMemberIndex ForEachLastReport(
    TReportReader& Reader, const std::function<void(const TReadReport& Last, int Reports)>& Each) {
  TMemberIndex Index;
  Reader.Read([&Index](const TReadReport& Report) { Index.Add(Report); });
  Index.ForEachInKeyOrder([&](QByteArrayView, const TMemberIndex::TMember& Member) {
    const std::optional<TReadReport> Last =
        Reader.ReportAt(Member.Source, Member.Offset, Member.Length);
    if (Last) Each(*Last, Member.Reports);
  });
  return Index;
}
