#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

// Page bodies are in the legacy Korean code page: the system's ANSI code page on Windows,
// CP949 elsewhere. Invalid or cut-off byte sequences become U+FFFD; decoding never fails.
QString DecodeAnsi(const QByteArray& Bytes);
QByteArray EncodeAnsi(const QString& Text);

// The same decoding for many texts in turn: the converter is opened once, at the first text
// that is not plain ASCII, and kept until the decoder goes.
class TAnsiDecoder {
 public:
  TAnsiDecoder();
  ~TAnsiDecoder();
  TAnsiDecoder(const TAnsiDecoder&) = delete;
  TAnsiDecoder& operator=(const TAnsiDecoder&) = delete;

  QString Decode(const QByteArray& Bytes);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
