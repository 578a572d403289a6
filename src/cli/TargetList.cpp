#include "cli/TargetList.h"

#include "scan/ScanTexts.h"
#include "text/ExString.h"

namespace {

// Enough to see that a line is no target, little enough to hold any number of them.
constexpr qint64 LongestLineKept = 1024;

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

QStringList TargetLines(QIODevice& In) {
  QStringList Targets;
  QByteArray Line;
  // Something other than blanks came after what was kept: the line is longer than its part
  // kept, which is then taken whole, trailing blanks and all, so that it reads as too long.
  bool Overflow = false;
  auto Take = [&] {
    const QString Target =
        Overflow ? QString::fromUtf8(Line) : TrimControls(QString::fromUtf8(Line));
    if (!Target.isEmpty() && !Target.startsWith(u'#')) Targets << Target;
    Line.clear();
    Overflow = false;
  };
  char Buffer[4096];
  for (;;) {
    // A blocking read: nothing but the list's end gives no byte.
    const qint64 Read = In.read(Buffer, sizeof Buffer);
    if (Read <= 0) break;
    for (qint64 I = 0; I < Read; ++I) {
      const char Byte = Buffer[I];
      const bool Blank = static_cast<unsigned char>(Byte) <= 0x20;
      if (Byte == '\n') {
        Take();
      } else if (Line.isEmpty() && Blank) {
        // Blanks before a target are dropped anyway; they count towards nothing.
      } else if (Line.size() < LongestLineKept) {
        Line.append(Byte);
      } else if (!Blank) {
        Overflow = true;
      }
    }
  }
  Take();
  return Targets;
}

std::vector<TTarget> RunTargets(const TScanOptions& Options, QIODevice& Input) {
  QStringList Texts;
  bool InputRead = false;
  auto ReadInput = [&] {
    if (InputRead) return;
    InputRead = true;
    Texts << TargetLines(Input);
  };
  if (Options.Targets.isEmpty()) ReadInput();
  for (const QString& Argument : Options.Targets) {
    if (Argument == QStringLiteral("-")) {
      ReadInput();
      continue;
    }
    const QString Target = TrimControls(Argument);
    if (!Target.isEmpty()) Texts << Target;
  }
  std::vector<TTarget> Targets;
  for (qsizetype Place = 0; Place < Texts.size(); ++Place) {
    if (Place % Options.Shard.Count == Options.Shard.Index)
      Targets.push_back({Texts[Place], Options.ByDomain});
  }
  return Targets;
}
