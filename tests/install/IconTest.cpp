// The icon as drawn at build time: the PNGs the desktop and the window use, and the Windows icon
// file, read both field by field and through Qt's own reader.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <QXmlStreamReader>

#include "ui/IconSizes.h"

namespace {

// Holds the drawn PNGs as the reference for the icon file: after their own shape and alpha are
// checked, the byte-level test compares the file's masks with them and the Qt test compares its
// decoded pixels. Both tests walk Sizes by index, so the images in the icon file must stand in the
// order of that array. The manifest test stands apart and shares only ReadAll.
constexpr auto& Sizes = IconSizes;
constexpr qint64 Count = static_cast<qint64>(Sizes.size());

// An unreadable file comes back as empty data, which the callers' size assertion or unset flags
// then turn into a failure.
QByteArray ReadAll(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

QString PngPath(int Size) { return QStringLiteral(SENTAVI_ICON_DIR "/sentavi-%1.png").arg(Size); }

// One common pixel format lets pixel values be compared directly. A PNG that fails to load stays a
// null image, so its size gives it away.
QImage Png(int Size) { return QImage(PngPath(Size)).convertToFormat(QImage::Format_ARGB32); }

// Low byte first: 0x28 0x01 reads as 296. The casts keep bytes from 0x80 up from being
// sign-extended, and the caller must ensure that At + 1 lies within Data.
quint32 U16(const QByteArray& Data, qint64 At) {
  return static_cast<quint8>(Data[At]) | static_cast<quint32>(static_cast<quint8>(Data[At + 1]))
                                             << 8;
}

quint32 U32(const QByteArray& Data, qint64 At) { return U16(Data, At) | U16(Data, At + 2) << 16; }

// Which pixels differ, as a short text, so a failure shows where the two pictures part.
QString FirstDifference(const QImage& Actual, const QImage& Expected) {
  // Compared first, since the loops below take their bounds from Expected and would read outside a
  // smaller Actual.
  if (Actual.size() != Expected.size()) return QStringLiteral("size differs");
  for (int Y = 0; Y < Expected.height(); ++Y)
    for (int X = 0; X < Expected.width(); ++X)
      if (Actual.pixel(X, Y) != Expected.pixel(X, Y))
        return QStringLiteral("pixel %1,%2: %3 instead of %4")
            .arg(X)
            .arg(Y)
            .arg(Actual.pixel(X, Y), 8, 16)
            .arg(Expected.pixel(X, Y), 8, 16);
  return {};
}

TEST(Icon, PngsAreSquareWithTransparentCornersAndAnOpaqueGlass) {
  for (int Size : Sizes) {
    SCOPED_TRACE(Size);
    const QImage Image = Png(Size);
    ASSERT_EQ(Image.size(), QSize(Size, Size));
    // Asked of the file as loaded, because Png() converts to a format that always has an alpha
    // channel.
    ASSERT_TRUE(QImage(PngPath(Size)).hasAlphaChannel());
    EXPECT_EQ(qAlpha(Image.pixel(Size - 1, 0)), 0);
    EXPECT_EQ(qAlpha(Image.pixel(0, Size - 1)), 0);
    EXPECT_EQ(qAlpha(Image.pixel(Size * 4 / 10, Size * 4 / 10)), 255);
  }
}

TEST(Icon, IconFileHoldsEveryImageBitmapsAndThe256AsPng) {
  const QByteArray Data = ReadAll(QStringLiteral(SENTAVI_ICON_DIR "/sentavi.ico"));
  // A 6-byte header and 16 bytes for each directory entry must be there before any field is read.
  ASSERT_GE(Data.size(), 6 + 16 * Count);
  EXPECT_EQ(U16(Data, 0), 0u);
  EXPECT_EQ(U16(Data, 2), 1u);
  ASSERT_EQ(U16(Data, 4), static_cast<quint32>(Count));
  qint64 End = 6 + 16 * Count;
  for (int I = 0; I < Count; ++I) {
    const int Size = Sizes[I];
    SCOPED_TRACE(Size);
    const qint64 Entry = 6 + 16 * I;
    // The size field is a single byte, so 256 is stored as 0.
    EXPECT_EQ(static_cast<quint8>(Data[Entry]), Size % 256);
    EXPECT_EQ(static_cast<quint8>(Data[Entry + 1]), Size % 256);
    EXPECT_EQ(U16(Data, Entry + 4), 1u);
    EXPECT_EQ(U16(Data, Entry + 6), 32u);
    const qint64 Length = U32(Data, Entry + 8);
    const qint64 Offset = U32(Data, Entry + 12);
    ASSERT_EQ(Offset, End) << "images must follow one another without gaps or overlap";
    ASSERT_LE(Offset + Length, Data.size());
    End = Offset + Length;
    const QByteArray Image = Data.mid(Offset, Length);
    if (Size == 256) {
      EXPECT_TRUE(Image.startsWith("\x89PNG\r\n\x1a\n"));
      continue;
    }
    // Mask rows hold one bit a pixel, padded to 4 bytes: a width of 48 gives 79 / 32 * 4 = 8
    // bytes.
    const qint64 MaskRow = (Size + 31) / 32 * 4;
    ASSERT_EQ(Length, 40 + Size * Size * 4 + MaskRow * Size);
    EXPECT_EQ(U32(Image, 0), 40u);
    EXPECT_EQ(U32(Image, 4), static_cast<quint32>(Size));
    // The bitmap header's height counts the colour rows and the mask rows together.
    EXPECT_EQ(U32(Image, 8), static_cast<quint32>(2 * Size));
    EXPECT_EQ(U16(Image, 12), 1u);
    EXPECT_EQ(U16(Image, 14), 32u);
    EXPECT_EQ(U32(Image, 16), 0u);
    // Rows run bottom-up; the mask marks exactly the fully transparent pixels.
    const QImage Expected = Png(Size);
    const qint64 Mask = 40 + Size * Size * 4;
    int WrongMaskBits = 0;
    for (int Y = 0; Y < Size; ++Y) {
      for (int X = 0; X < Size; ++X) {
        // The leftmost pixel is the highest bit: X = 10 is bit 0x20 of the row's byte 1.
        const bool Set = (static_cast<quint8>(Image[Mask + (Size - 1 - Y) * MaskRow + X / 8]) &
                          (0x80 >> (X % 8))) != 0;
        if (Set != (qAlpha(Expected.pixel(X, Y)) == 0)) ++WrongMaskBits;
      }
    }
    EXPECT_EQ(WrongMaskBits, 0);
  }
  // Nothing may follow the last image.
  EXPECT_EQ(End, Data.size());
}

TEST(Icon, QtReadsTheIconFileAsTheSamePictures) {
  if (!QImageReader::supportedImageFormats().contains("ico"))
    GTEST_SKIP() << "Qt's reader of icon files is not installed";
  QImageReader Reader(QStringLiteral(SENTAVI_ICON_DIR "/sentavi.ico"));
  ASSERT_EQ(Reader.imageCount(), Count);
  for (int I = 0; I < Count; ++I) {
    SCOPED_TRACE(Sizes[I]);
    ASSERT_TRUE(Reader.jumpToImage(I));
    const QImage Image = Reader.read().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(FirstDifference(Image, Png(Sizes[I])), QString());
  }
}

// The program file's manifest is only read on Windows; a malformed one keeps the program from
// starting there, so it is at least parsed here.
TEST(Icon, WindowsManifestAsksForThemedControlsAndTheUsersOwnRights) {
  QXmlStreamReader Xml(ReadAll(QStringLiteral(SENTAVI_MANIFEST_FILE)));
  bool CommonControls = false;
  bool AsInvoker = false;
  while (!Xml.atEnd()) {
    // A parse error also ends this loop, so hasError() has to be asked afterwards.
    if (Xml.readNext() != QXmlStreamReader::StartElement) continue;
    const auto Attributes = Xml.attributes();
    if (Xml.name() == QStringLiteral("assemblyIdentity") &&
        Attributes.value(QStringLiteral("name")) ==
            QStringLiteral("Microsoft.Windows.Common-Controls") &&
        Attributes.value(QStringLiteral("version")) == QStringLiteral("6.0.0.0"))
      CommonControls = true;
    if (Xml.name() == QStringLiteral("requestedExecutionLevel") &&
        Attributes.value(QStringLiteral("level")) == QStringLiteral("asInvoker"))
      AsInvoker = true;
  }
  EXPECT_FALSE(Xml.hasError()) << Xml.errorString().toStdString();
  EXPECT_TRUE(CommonControls);
  EXPECT_TRUE(AsInvoker);
}

}  // namespace
