#pragma once

#include <QByteArray>
#include <QString>

// Page bodies are in the legacy Korean code page: the system's ANSI code page on Windows,
// CP949 elsewhere. Invalid or cut-off byte sequences become U+FFFD; decoding never fails.
QString DecodeAnsi(const QByteArray& Bytes);
QByteArray EncodeAnsi(const QString& Text);
