#include "CodePage.h"

// Provisional: replaced by the CP949 decoder.
QString DecodeAnsi(const QByteArray& Bytes) { return QString::fromLatin1(Bytes); }
QByteArray EncodeAnsi(const QString& Text) { return Text.toLatin1(); }
