// What appending a stamped line costs in a status pane that already holds many lines.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <chrono>

#include "ui/MainForm.h"

namespace {

QString StatusLine(qint64 Number) {
  return QStringLiteral("다이어리 - 오늘의 일기 %1 (2009-01-28) 검사중...").arg(Number);
}

// Appends one stamped line at a time to the status pane of a shown window that already holds
// Lines lines. Only the append is timed; after it the pane's first line is taken away, untimed,
// so that every append meets a pane of exactly that many lines.
void AppendLogToPane(benchmark::State& State) {
  const qint64 Lines = State.range(0);
  TMainForm Form;
  Form.show();
  QApplication::processEvents();

  QStringList Initial;
  for (qint64 I = 0; I < Lines; ++I)
    Initial << QStringLiteral("[2009/01/28 14:03:05] ") + StatusLine(I);
  const QString InitialText = Initial.join(QLatin1Char('\n'));

  TMemo* Pane = Form.Memo_Progress;
  Pane->setPlainText(InitialText);
  qint64 Number = 0;
  for (auto _ : State) {
    const QString Line = StatusLine(++Number);
    const auto Begin = std::chrono::steady_clock::now();
    Form.AppendLog(Pane, Line, true);
    const auto End = std::chrono::steady_clock::now();
    State.SetIterationTime(std::chrono::duration<double>(End - Begin).count());
    QTextCursor First(Pane->document());
    First.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    First.removeSelectedText();
    // Taking the first line away moves every line up and so marks the whole pane for repainting;
    // that repaint is done here, untimed, so that the next append pays only for its own.
    QApplication::processEvents();
  }
  if (Pane->document()->blockCount() != Lines) State.SkipWithError("the pane lost lines");
  State.SetItemsProcessed(State.iterations());
}

}  // namespace

BENCHMARK(AppendLogToPane)->Arg(10)->Arg(1000)->Arg(10000)->UseManualTime();
