#pragma once

#include <QByteArray>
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
