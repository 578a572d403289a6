// Decodes arbitrary bytes from the legacy code page. Decoding must never fail and never grow:
// every character of the text comes from at least one byte. ASCII stays as it is, and a text
// that decoded without a replacement character survives encoding and decoding again.

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "net/CodePage.h"

namespace {

void Require(bool Condition, const char* What) {
  if (Condition) return;
  std::fprintf(stderr, "code page: %s\n", What);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Bytes, size_t Size) {
  const QByteArray Input(reinterpret_cast<const char*>(Bytes), static_cast<qsizetype>(Size));
  const QString Text = DecodeAnsi(Input);
  Require(Text.size() <= Input.size(), "no more characters than bytes");

  bool Ascii = true;
  for (const char Byte : Input) Ascii = Ascii && static_cast<unsigned char>(Byte) < 0x80;
  if (Ascii) Require(Text == QString::fromLatin1(Input), "ASCII decodes to itself");

  if (!Text.contains(QChar::ReplacementCharacter)) {
    Require(DecodeAnsi(EncodeAnsi(Text)) == Text, "a decoded text encodes back");
  }
  return 0;
}
