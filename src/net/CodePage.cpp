// Decoding the legacy code page the service serves its pages in.
#include "net/CodePage.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>

#include <QSysInfo>
#include <cerrno>
#endif

#ifdef _WIN32

struct TAnsiDecoder::TImpl {};

TAnsiDecoder::TAnsiDecoder() = default;
TAnsiDecoder::~TAnsiDecoder() = default;

// The ANSI code page is the system's; MultiByteToWideChar puts the code page's default
// character (U+FFFD for the double-byte pages) where a sequence is not valid.
QString TAnsiDecoder::Decode(const QByteArray& Bytes) {
  if (Bytes.isEmpty()) return {};
  const int Size = static_cast<int>(Bytes.size());
  const int Needed = MultiByteToWideChar(CP_ACP, 0, Bytes.constData(), Size, nullptr, 0);
  if (Needed <= 0) return {};
  QString Text(Needed, Qt::Uninitialized);
  MultiByteToWideChar(CP_ACP, 0, Bytes.constData(), Size, reinterpret_cast<wchar_t*>(Text.data()),
                      Needed);
  return Text;
}

QByteArray EncodeAnsi(const QString& Text) {
  if (Text.isEmpty()) return {};
  const auto* Wide = reinterpret_cast<const wchar_t*>(Text.utf16());
  const int Size = static_cast<int>(Text.size());
  const int Needed = WideCharToMultiByte(CP_ACP, 0, Wide, Size, nullptr, 0, nullptr, nullptr);
  if (Needed <= 0) return {};
  QByteArray Bytes(Needed, Qt::Uninitialized);
  WideCharToMultiByte(CP_ACP, 0, Wide, Size, Bytes.data(), Needed, nullptr, nullptr);
  return Bytes;
}

#else

namespace {

// The one owner of a conversion descriptor.
class TIconv {
 public:
  TIconv(const char* To, const char* From) : FHandle(iconv_open(To, From)) {}
  ~TIconv() {
    if (Ok()) iconv_close(FHandle);
  }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;

  bool Ok() const { return FHandle != reinterpret_cast<iconv_t>(-1); }
  // Converts as much as it can; errno tells why it stopped when the result is (size_t)-1.
  size_t Convert(char*& In, size_t& InLeft, char*& Out, size_t& OutLeft) const {
    return iconv(FHandle, &In, &InLeft, &Out, &OutLeft);
  }
  void Reset() const { iconv(FHandle, nullptr, nullptr, nullptr, nullptr); }

 private:
  iconv_t FHandle;
};

// The code page that takes the ANSI code page's place: the service's pages are Korean.
constexpr const char* LegacyCodePage = "CP949";

const char* Utf16Name() {
  return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
}

constexpr char16_t Replacement = u'\uFFFD';

}  // namespace

// The C library converts to its own wide characters about three times as fast as to UTF-16;
// every character of the code page lies in the Basic Multilingual Plane, so each wide
// character is one UTF-16 code unit.
struct TAnsiDecoder::TImpl {
  TIconv Converter{sizeof(wchar_t) == 4 ? "WCHAR_T" : Utf16Name(), LegacyCodePage};
};

TAnsiDecoder::TAnsiDecoder() = default;
TAnsiDecoder::~TAnsiDecoder() = default;

QString TAnsiDecoder::Decode(const QByteArray& Bytes) {
  const qsizetype Size = Bytes.size();
  const auto* Data = reinterpret_cast<const unsigned char*>(Bytes.constData());
  qsizetype Ascii = 0;
  while (Ascii < Size && Data[Ascii] < 0x80) ++Ascii;
  if (Ascii == Size) return QString::fromLatin1(Bytes);

  // Every character takes at least one byte and every byte skipped becomes one U+FFFD, so the
  // text never has more code units than the bytes have bytes.
  QString Text(Size, Qt::Uninitialized);
  char16_t* Units = reinterpret_cast<char16_t*>(Text.data());
  qsizetype Written = 0;
  for (; Written < Ascii; ++Written) Units[Written] = Data[Written];

  if (!FImpl) FImpl = std::make_unique<TImpl>();
  const TIconv& Converter = FImpl->Converter;
  char* In = const_cast<char*>(Bytes.constData()) + Ascii;
  size_t InLeft = static_cast<size_t>(Size - Ascii);
  if (!Converter.Ok()) {
    // Without a converter every byte beyond ASCII is unreadable.
    for (; InLeft > 0; ++In, --InLeft) {
      const auto Byte = static_cast<unsigned char>(*In);
      Units[Written++] = Byte < 0x80 ? char16_t(Byte) : Replacement;
    }
    return Text;
  }
  Converter.Reset();
  wchar_t Chunk[4096];
  while (InLeft > 0) {
    char* Out = reinterpret_cast<char*>(Chunk);
    size_t OutLeft = sizeof Chunk;
    const char* const Before = In;
    const size_t Result = Converter.Convert(In, InLeft, Out, OutLeft);
    const int Error = errno;
    for (const wchar_t* C = Chunk; C < reinterpret_cast<wchar_t*>(Out); ++C)
      Units[Written++] = *C <= 0xFFFF ? static_cast<char16_t>(*C) : Replacement;
    if (Result != static_cast<size_t>(-1)) break;
    if (Error == E2BIG) continue;
    Units[Written++] = Replacement;
    // EINVAL: a lead byte cut off by the end of the answer.
    if (Error != EILSEQ || InLeft == 0) break;
    // One byte is skipped, so a trail byte that is ASCII is read again as itself. glibc's table
    // steps over one bad pair (A2 E8) itself before it reports it; an ASCII byte begins no bad
    // sequence, so the converter then stands after the pair, and that byte is kept.
    if (In == Before || static_cast<unsigned char>(*In) >= 0x80) {
      ++In;
      --InLeft;
    }
  }
  Text.truncate(Written);
  return Text;
}

QByteArray EncodeAnsi(const QString& Text) {
  const qsizetype Size = Text.size();
  const char16_t* Units = reinterpret_cast<const char16_t*>(Text.utf16());
  qsizetype Ascii = 0;
  while (Ascii < Size && Units[Ascii] < 0x80) ++Ascii;
  if (Ascii == Size) return Text.toLatin1();

  // At most two bytes for each code unit.
  QByteArray Bytes(Size * 2, Qt::Uninitialized);
  for (qsizetype I = 0; I < Ascii; ++I) Bytes[I] = static_cast<char>(Units[I]);
  const TIconv Converter(LegacyCodePage, Utf16Name());
  char* In = reinterpret_cast<char*>(const_cast<char16_t*>(Units + Ascii));
  size_t InLeft = static_cast<size_t>(Size - Ascii) * sizeof(char16_t);
  char* Out = Bytes.data() + Ascii;
  size_t OutLeft = static_cast<size_t>(Bytes.size() - Ascii);
  while (InLeft > 0) {
    if (Converter.Ok() && Converter.Convert(In, InLeft, Out, OutLeft) != static_cast<size_t>(-1))
      break;
    // A character the code page lacks (or a lone surrogate) becomes '?'.
    *Out++ = '?';
    --OutLeft;
    const char16_t Unit = *reinterpret_cast<const char16_t*>(In);
    const bool Pair = Unit >= 0xD800 && Unit <= 0xDBFF && InLeft >= 2 * sizeof(char16_t);
    const size_t Skip = (Pair ? 2 : 1) * sizeof(char16_t);
    In += Skip;
    InLeft -= Skip;
  }
  Bytes.truncate(Out - Bytes.data());
  return Bytes;
}

#endif

QString DecodeAnsi(const QByteArray& Bytes) { return TAnsiDecoder().Decode(Bytes); }
