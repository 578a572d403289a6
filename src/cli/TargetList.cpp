// The targets of a sentavi-scan run: from the command line or a list on standard input.
#include "cli/TargetList.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include "scan/ScanTexts.h"
#include "scan/TargetInput.h"
#include "text/ExString.h"

namespace {

// Enough for an address of the service in UTF-8 (at most three bytes a character) and to see
// that a longer line is no target, little enough to hold any number of them.
constexpr qint64 LongestLineKept = 3 * LongestAddress;

bool IsControl(QChar C) { return C.category() == QChar::Other_Control; }

}  // namespace

QString TargetProblem(const TTarget& Target) {
  const QString& Invalid = Target.ByDomain ? ScanTexts::InvalidDomain : ScanTexts::InvalidTid;
  if (Target.Text.size() > TargetBoxLength) return Invalid;
  for (const QChar C : Target.Text) {
    if (IsControl(C)) return Invalid;
  }
  return {};
}

std::optional<QString> TTargetLines::Next() {
  QByteArray Line;
  // Something other than blanks came after what was kept: the line is longer than its part
  // kept, which is then taken whole, trailing blanks and all, so that it reads as too long.
  bool Overflow = false;
  bool Any = false;  // a byte of this line was read
  for (;;) {
    if (FUsed == FFilled) {
      if (FEnded) break;
      const qint64 Read = FRead(FBuffer, sizeof FBuffer);
      if (Read <= 0) {
        FEnded = true;
        break;
      }
      FFilled = Read;
      FUsed = 0;
    }
    const char Byte = FBuffer[FUsed++];
    Any = true;
    const bool Blank = static_cast<unsigned char>(Byte) <= 0x20;
    if (Byte == '\n') {
      const QString Target =
          Overflow ? QString::fromUtf8(Line) : TrimControls(QString::fromUtf8(Line));
      if (!Target.isEmpty() && !Target.startsWith(u'#')) return Target;
      Line.clear();
      Overflow = false;
      Any = false;
    } else if (Line.isEmpty() && Blank) {
      // Blanks before a target are dropped anyway; they count towards nothing.
    } else if (Line.size() < LongestLineKept) {
      Line.append(Byte);
    } else if (!Blank) {
      Overflow = true;
    }
  }
  if (!Any) return std::nullopt;
  // The last line, without a line break.
  const QString Target = Overflow ? QString::fromUtf8(Line) : TrimControls(QString::fromUtf8(Line));
  if (!Target.isEmpty() && !Target.startsWith(u'#')) return Target;
  return std::nullopt;
}

QStringList TargetLines(QIODevice& In) {
  TTargetLines Lines([&In](char* Buffer, qint64 Size) { return In.read(Buffer, Size); });
  QStringList Targets;
  while (const std::optional<QString> Target = Lines.Next()) Targets << *Target;
  return Targets;
}

TTargetStream::TTargetStream(const TScanOptions& Options, TReadInput ReadInput,
                             std::optional<qint64> InputTargets)
    : FArguments(Options.Targets),
      FReadInput(std::move(ReadInput)),
      FShard(Options.Shard),
      FByDomain(Options.ByDomain),
      FHosts(Options.Hosts) {
  // No argument: the input alone.
  if (FArguments.isEmpty()) FArguments << QStringLiteral("-");
  qint64 Places = 0;
  bool InputCounted = false;
  for (const QString& Argument : std::as_const(FArguments)) {
    if (Argument == QStringLiteral("-")) {
      // The input is read once, at its first place.
      if (!InputTargets) return;
      if (!InputCounted) Places += *InputTargets;
      InputCounted = true;
    } else if (!TrimControls(Argument).isEmpty()) {
      ++Places;
    }
  }
  // The places K, K + N, ... of the whole list.
  FTotal = static_cast<int>(
      Places > FShard.Index ? (Places - FShard.Index + FShard.Count - 1) / FShard.Count : 0);
}

std::optional<TTarget> TTargetStream::Next() {
  for (;;) {
    QString Text;
    if (FInput) {
      std::optional<QString> Line = FInput->Next();
      if (!Line) {
        FInput.reset();
        continue;
      }
      Text = std::move(*Line);
    } else {
      if (FArgument == FArguments.size()) return std::nullopt;
      const QString& Argument = FArguments[FArgument++];
      if (Argument == QStringLiteral("-")) {
        if (!FInputRead) FInput.emplace(FReadInput);
        FInputRead = true;
        continue;
      }
      Text = TrimControls(Argument);
      if (Text.isEmpty()) continue;
    }
    if (FPlace++ % FShard.Count != FShard.Index) continue;
    // An address of the service names its member, as in the window's box: the member is what
    // is scanned, reported and met again.
    if (std::optional<TTargetInput> Member = ReadAddress(Text, FHosts))
      return TTarget{std::move(Member->Text), Member->ByDomain};
    return TTarget{std::move(Text), FByDomain};
  }
}

qint64 ReadDescriptor(int Descriptor, char* Buffer, qint64 Size) {
  ssize_t Read;
  do {
    Read = read(Descriptor, Buffer, static_cast<size_t>(Size));
  } while (Read < 0 && errno == EINTR);
  return Read;
}

std::optional<qint64> CountTargets(int Descriptor) {
  struct stat File = {};
  if (fstat(Descriptor, &File) != 0 || !S_ISREG(File.st_mode)) return std::nullopt;
  const off_t Start = lseek(Descriptor, 0, SEEK_CUR);
  if (Start < 0) return std::nullopt;
  TTargetLines Lines(
      [Descriptor](char* Buffer, qint64 Size) { return ReadDescriptor(Descriptor, Buffer, Size); });
  qint64 Count = 0;
  while (Lines.Next()) ++Count;
  if (lseek(Descriptor, Start, SEEK_SET) != Start) return std::nullopt;
  return Count;
}

std::vector<TTarget> RunTargets(const TScanOptions& Options, QIODevice& Input) {
  TTargetStream Stream(Options,
                       [&Input](char* Buffer, qint64 Size) { return Input.read(Buffer, Size); });
  std::vector<TTarget> Targets;
  while (std::optional<TTarget> Target = Stream.Next()) Targets.push_back(std::move(*Target));
  return Targets;
}
