// --merge: each member's last report of a survey's files into one, in memory that grows with
// the members only, and the lists of the members to scan again and of those failed.
#include "cli/ReportMerge.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>

namespace {

// A list of targets written whole, or removed when it has none.
class TTargetListFile {
 public:
  explicit TTargetListFile(const QString& Name) : FFile(Name) {}

  void Add(const QString& Target) {
    if (!FFile.isOpen() && !FFile.open(QIODevice::WriteOnly)) return;
    FFile.write(Target.toUtf8() + '\n');
    ++FCount;
  }
  // False, with Error, when it could not be written or the old one not removed.
  bool Finish(QString& Error) {
    if (FCount == 0) {
      if (!QFile::exists(FFile.fileName()) || QFile::remove(FFile.fileName())) return true;
      Error = QStringLiteral("cannot remove the old %1").arg(FFile.fileName());
      return false;
    }
    if (FFile.commit()) return true;
    Error = QStringLiteral("cannot write %1: %2").arg(FFile.fileName(), FFile.errorString());
    return false;
  }

 private:
  QSaveFile FFile;
  qint64 FCount = 0;
};

}  // namespace

QString ToRetryFile(const QString& Out) { return Out + QStringLiteral(".to-retry"); }
QString FailedFile(const QString& Out) { return Out + QStringLiteral(".failed"); }

int MergeReports(TReportReader& Reader, const QString& Out, const TNextTarget& Listed,
                 TMergeCount& Count, QString& Error) {
  QSaveFile Merged(Out);
  if (!Merged.open(QIODevice::WriteOnly)) {
    Error = QStringLiteral("cannot write to %1: %2").arg(Out, Merged.errorString());
    return esCannotCreate;
  }
  TTargetListFile ToRetry(ToRetryFile(Out));
  TTargetListFile Failed(FailedFile(Out));
  const TMemberIndex Index = ForEachLastReport(Reader, [&](const TReadReport& Last, int Reports) {
    Merged.write(Last.Bytes + '\n');
    ++Count.Members;
    switch (StateOf(Last, Reports)) {
      case TReportState::Final:
        ++Count.Final;
        break;
      case TReportState::Failed:
        ++Count.Failed;
        Failed.Add(Last.Target.Text);
        break;
      case TReportState::ToRetry:
        ++Count.ToRetry;
        ToRetry.Add(Last.Target.Text);
        break;
    }
  });
  if (Reader.Status() != 0) {
    Merged.cancelWriting();
    Error = Reader.NothingUsableLine();
    return esDataError;
  }
  if (Listed) {
    // As many as the members again at most: those the list has and no file reports.
    QSet<QByteArray> Unreported;
    while (const std::optional<TTarget> Target = Listed()) {
      const QByteArray Key = TMemberIndex::KeyOf(*Target);
      if (Index.Find(Key) != nullptr || Unreported.contains(Key)) continue;
      Unreported.insert(Key);
      ++Count.ToRetry;
      ++Count.Unreported;
      ToRetry.Add(Target->Text);
    }
  }
  if (!Merged.commit()) {
    Error = QStringLiteral("cannot write to %1: %2").arg(Out, Merged.errorString());
    return esCannotCreate;
  }
  if (!ToRetry.Finish(Error) || !Failed.Finish(Error)) return esCannotCreate;
  return Count.ToRetry > 0 ? esTryAgain : 0;
}

QString MergeLine(const QString& Out, const TMergeCount& Count) {
  QString Line = QStringLiteral("%1 members merged into %2: %3 final, %4 failed")
                     .arg(Count.Members)
                     .arg(Out)
                     .arg(Count.Final)
                     .arg(Count.Failed);
  if (Count.Failed > 0) Line += QStringLiteral(" (listed in %1)").arg(FailedFile(Out));
  Line += QStringLiteral(", %1 to scan again").arg(Count.ToRetry);
  if (Count.Unreported > 0)
    Line += QStringLiteral(", of them %1 listed without a report").arg(Count.Unreported);
  if (Count.ToRetry > 0) Line += QStringLiteral(" (listed in %1)").arg(ToRetryFile(Out));
  return Line;
}
