// The window's report of its last scan, made from the scan's events as sentavi-scan makes its
// own: kept until the next scan, saved in sentavi-scan's JSON Lines on the user's asking, or
// copied with each finding's reason and the address of its post.
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include "scan/ReportProvenance.h"
#include "scan/TargetInput.h"
#include "ui/MainForm.h"
#include "ui/MainFormScan.h"
#include "ui/WindowTexts.h"

namespace {

// A line break of the text the user pastes elsewhere, as the platform's programs expect it.
#ifdef Q_OS_WIN
const QString CopiedLineBreak = QStringLiteral("\r\n");
#else
const QString CopiedLineBreak = QStringLiteral("\n");
#endif

// A member's name as part of a file's name: what a file system or a shell would read otherwise
// becomes "_".
QString FileNamePart(const QString& Name) {
  QString Part;
  for (const QChar C : Name) Part += C.isLetterOrNumber() || C == u'-' ? C : QChar(u'_');
  return Part.left(64);
}

// How wide Text stands in a fixed-width font: a Hangul syllable takes two columns.
qsizetype Columns(const QString& Text) {
  qsizetype Width = 0;
  for (const QChar C : Text) Width += C.script() == QChar::Script_Hangul ? 2 : 1;
  return Width;
}

// Text beneath a line, indented: its first line after Label, the others under that one.
void AddIndented(QStringList& Lines, const QString& Label, const QString& Text) {
  const QString Indent(2, u' ');
  const QStringList Parts = Text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  for (qsizetype I = 0; I < Parts.size(); ++I)
    Lines << Indent + (I == 0 ? Label : QString(Columns(Label), u' ')) + Parts[I];
}

}  // namespace

// What the report is of: the target as the scan reads it (a pasted address as its member), the
// kind and the check items ticked as the scan starts, and its start by the scan's clock.
void TMainForm::BeginReport(const TScanKind& Kind, const QString& TargetText) {
  const TTargetInput Target = ReadTarget(TargetText, !RadioButton_TID->isChecked(), FScan->Hosts);
  TScanReport& Report = FScan->Report;
  Report = TScanReport{};
  Report.Target = TTarget{Target.Text, Target.ByDomain};
  Report.Kind = &Kind;
  for (const TSection& Section : CheckItems)
    Report.Items[Section.CheckItem] = IsItemChecked(Section.CheckItem);
  Report.Start = WallClock.Now();
  FScan->ReportTransfers = MaxTransfers;
  FScan->Kept = false;
  FScan->ReportEvents.WriteInto(&Report, WallClock);
}

void TMainForm::KeepReport() {
  FScan->ReportEvents.WriteInto(nullptr);
  FScan->Kept = true;
}

bool TMainForm::HasResults() const { return FScan->Kept && !FScanning; }

// "sentavi-<TID>-<date>.jsonl", the member named as the scan verified it, the date that of the
// scan's start, in the folder of the last save or else the user's documents.
QString TMainForm::SuggestedSaveName() const {
  const TScanReport& Report = FScan->Report;
  const QString Member = Report.End.TID.isEmpty() ? Report.Target.Text : Report.End.TID;
  const QString Folder = !FSaveFolder.isEmpty()
                             ? FSaveFolder
                             : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QDir(Folder).filePath(
      QStringLiteral("sentavi-%1-%2.jsonl")
          .arg(FileNamePart(Member), Report.Start.date().toString(QStringLiteral("yyyy-MM-dd"))));
}

// The report goes whole or not at all: a file written before stays as it was when the save
// fails, and the report stays for another try.
void TMainForm::SaveResults() {
  if (!HasResults()) return;
  const QString Suggested = SuggestedSaveName();
  const QString Name = AskSaveName
                           ? AskSaveName(Suggested)
                           : QFileDialog::getSaveFileName(this, WindowTexts::SaveTitle, Suggested,
                                                          WindowTexts::SaveFilter);
  if (Name.isEmpty()) return;
  if (FScan->Report.Provenance.isEmpty())
    FScan->Report.Provenance =
        ReportProvenance(QStringLiteral("sentavi"), FScan->Hosts, FScan->ReportTransfers);
  const QByteArray Line = JsonlReport(FScan->Report);
  QSaveFile File(Name);
  if (!File.open(QIODevice::WriteOnly) || File.write(Line) != Line.size() || !File.commit()) {
    AppendLog(Memo_Progress,
              WindowTexts::SaveFailed(QDir::toNativeSeparators(Name), File.errorString()), true);
    return;
  }
  FSaveFolder = QFileInfo(Name).absolutePath();
  AppendLog(Memo_Progress, WindowTexts::Saved(QDir::toNativeSeparators(Name)), true);
}

// The result pane's lines as the report has them, each finding's line followed by its reason
// and the address of its post.
void TMainForm::CopyWithReasons() {
  if (!HasResults()) return;
  const TScanReport& Report = FScan->Report;
  QStringList Lines;
  size_t Next = 0;  // the findings come in the pane's order, one line each
  for (const QString& Line : Report.Result.Text().split(QStringLiteral("\r\n"))) {
    Lines << Line;
    if (Next == Report.Findings.size() || !Line.endsWith(Report.Findings[Next].Line)) continue;
    const TScanFinding& Finding = Report.Findings[Next++];
    if (!Finding.Reason.isEmpty()) AddIndented(Lines, WindowTexts::ReasonLabel, Finding.Reason);
    if (!Finding.Url.isEmpty()) AddIndented(Lines, WindowTexts::AddressLabel, Finding.Url);
  }
  QGuiApplication::clipboard()->setText(Lines.join(CopiedLineBreak) + CopiedLineBreak);
}

void TMainForm::AddResultEntries(QMenu& Menu) {
  QAction* Copy = Menu.addAction(WindowTexts::CopyWithReasons);
  Copy->setObjectName(QStringLiteral("CopyWithReasons"));
  QAction* Save = Menu.addAction(WindowTexts::SaveResults);
  Save->setObjectName(QStringLiteral("SaveResults"));
  for (QAction* Entry : {Copy, Save}) Entry->setEnabled(HasResults());
  connect(Copy, &QAction::triggered, this, &TMainForm::CopyWithReasons);
  // The dialog opens once the menu is gone.
  connect(Save, &QAction::triggered, this,
          [this] { QTimer::singleShot(0, this, &TMainForm::SaveResults); });
}
