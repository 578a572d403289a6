#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <ostream>

// Readable QString values in GoogleTest's failure messages.
inline void PrintTo(const QString& Text, std::ostream* Out) {
  *Out << '"' << Text.toStdString() << '"';
}
inline void PrintTo(const QStringList& List, std::ostream* Out) {
  *Out << '{';
  for (qsizetype I = 0; I < List.size(); ++I)
    *Out << (I ? ", \"" : "\"") << List[I].toStdString() << '"';
  *Out << '}';
}
// Request targets and page bytes as text.
inline void PrintTo(const QByteArray& Bytes, std::ostream* Out) {
  *Out << '"' << Bytes.toStdString() << '"';
}
// Places and sizes as the window system gives them.
inline void PrintTo(const QPoint& Point, std::ostream* Out) {
  *Out << '(' << Point.x() << ", " << Point.y() << ')';
}
inline void PrintTo(const QSize& Size, std::ostream* Out) {
  *Out << Size.width() << 'x' << Size.height();
}
inline void PrintTo(const QRect& Rect, std::ostream* Out) {
  *Out << Rect.width() << 'x' << Rect.height() << (Rect.x() < 0 ? "" : "+") << Rect.x()
       << (Rect.y() < 0 ? "" : "+") << Rect.y();
}
