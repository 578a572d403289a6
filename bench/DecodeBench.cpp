// What decoding a page from the legacy code page costs, beside one bare iconv conversion.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <QByteArray>
#include <cerrno>
#include <vector>

#include "net/CodePage.h"

namespace {

constexpr qsizetype PageBytes = 1024 * 1024;

// One iconv conversion, closed with its owner.
class TIconv {
 public:
  TIconv(const char* To, const char* From) : FHandle(iconv_open(To, From)) {}
  ~TIconv() {
    if (Valid()) iconv_close(FHandle);
  }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;
  bool Valid() const { return FHandle != reinterpret_cast<iconv_t>(-1); }
  iconv_t Handle() const { return FHandle; }

 private:
  iconv_t FHandle;
};

QByteArray ToCp949(const QByteArray& Utf8) {
  TIconv Convert("CP949", "UTF-8");
  QByteArray Out(Utf8.size() * 2, '\0');
  char* In = const_cast<char*>(Utf8.data());
  size_t InLeft = Utf8.size();
  char* Dest = Out.data();
  size_t DestLeft = Out.size();
  if (!Convert.Valid() || iconv(Convert.Handle(), &In, &InLeft, &Dest, &DestLeft) == size_t(-1)) {
    return {};
  }
  Out.truncate(Out.size() - DestLeft);
  return Out;
}

// Exactly PageBytes of CP949: lines of Hangul syllables spread over the whole block of 11,172,
// ASCII markup between them, and now and then a byte or pair that is not valid CP949.
QByteArray MixedCp949() {
  QByteArray Bytes;
  unsigned Seed = 12345;
  for (int Line = 0;; ++Line) {
    QString Text = QStringLiteral("<TD CLASS=\"TITLE\">%1 ").arg(Line);
    for (int I = 0; I < 24; ++I) {
      Seed = Seed * 1103515245u + 12345u;
      Text += QChar(char16_t(0xAC00 + (Seed >> 8) % 11172));
      if (I % 5 == 4) Text += QLatin1Char(' ');
    }
    Text += QStringLiteral("</TD><BR>\r\n");
    QByteArray Encoded = ToCp949(Text.toUtf8());
    if (Line % 16 == 15) Encoded += "\xFF\x81 \x80";  // a bad lead, a lead with a bad trail, 0x80
    if (Bytes.size() + Encoded.size() > PageBytes) break;
    Bytes += Encoded;
  }
  Bytes += QByteArray(PageBytes - Bytes.size(), ' ');
  return Bytes;
}

void DecodeCp949(benchmark::State& State) {
  const QByteArray Bytes = MixedCp949();
  if (Bytes.size() != PageBytes) State.SkipWithError("no CP949 encoder");
  for (auto _ : State) {
    const QString Text = ::DecodeAnsi(Bytes);
    benchmark::DoNotOptimize(Text.constData());
  }
  State.SetBytesProcessed(State.iterations() * Bytes.size());
}

// The same bytes through iconv alone, into a buffer made once: every input byte gives at most
// one UTF-16 unit. An invalid byte is skipped.
void BareIconv(benchmark::State& State) {
  const QByteArray Bytes = MixedCp949();
  TIconv Convert("UTF-16LE", "CP949");
  if (Bytes.size() != PageBytes || !Convert.Valid()) State.SkipWithError("no CP949 decoder");
  std::vector<char> Out(Bytes.size() * 2 + 16);
  for (auto _ : State) {
    iconv(Convert.Handle(), nullptr, nullptr, nullptr, nullptr);
    char* In = const_cast<char*>(Bytes.constData());
    size_t InLeft = Bytes.size();
    char* Dest = Out.data();
    size_t DestLeft = Out.size();
    while (InLeft > 0) {
      if (iconv(Convert.Handle(), &In, &InLeft, &Dest, &DestLeft) != size_t(-1)) break;
      if (errno != EILSEQ) break;
      ++In;
      --InLeft;
    }
    benchmark::DoNotOptimize(Dest);
  }
  State.SetBytesProcessed(State.iterations() * Bytes.size());
}

}  // namespace

BENCHMARK(DecodeCp949);
BENCHMARK(BareIconv);
