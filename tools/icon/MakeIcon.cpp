// Draws the program's icon, a magnifying glass over an eye, and writes it at every size the
// desktop and Windows ask for: one PNG per size and one Windows icon file holding them all.
// Run at build time, so no picture is kept in the repository.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>
#include <QSaveFile>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "ui/IconSizes.h"

namespace {

// Windows reads the 256-pixel image of an icon file as PNG; smaller ones stay bitmaps, which
// every version of it reads.
constexpr int PngEntrySize = 256;

// The drawing is laid out on a 256-unit square and scaled. Strokes have a floor in real pixels,
// so the glass and the eye keep their outlines at 16 pixels.
class TIconPainter {
 public:
  explicit TIconPainter(int Size) : FSize(Size), FUnit(Size / 256.0) {}

  QImage Draw() const {
    QImage Image(FSize, FSize, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    QPainter Painter(&Image);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.scale(FUnit, FUnit);
    DrawHandle(Painter);
    DrawGlass(Painter);
    DrawEye(Painter);
    DrawRim(Painter);
    Painter.end();
    return Image.convertToFormat(QImage::Format_ARGB32);
  }

 private:
  bool Small() const { return FSize <= 24; }
  bool Detailed() const { return FSize >= 48; }

  // A width in drawing units that is at least MinPixels real pixels wide.
  double Stroke(double Units, double MinPixels) const { return std::max(Units, MinPixels / FUnit); }

  QPointF Centre() const {
    if (!Small()) return {104, 104};
    // On a pixel's middle, so that the eye's lids fall on whole rows of pixels.
    const double Middle = (std::floor(FSize * 0.41) + 0.5) / FUnit;
    return {Middle, Middle};
  }
  // Small sizes get a larger glass, because the eye inside it must still read at 16 pixels.
  double Radius() const { return Small() ? 96 : 84; }
  double RimWidth() const { return Stroke(20, 1.6); }
  double GlassRadius() const { return Radius() - RimWidth() / 2; }

  void DrawHandle(QPainter& Painter) const {
    const double Diagonal = Radius() / std::sqrt(2.0);
    const QPointF From = Centre() + QPointF(Diagonal, Diagonal);
    const QPointF To(236, 236);
    QLinearGradient Shade(QPointF(From.x() + 20, From.y() - 20),
                          QPointF(From.x() - 20, From.y() + 20));
    Shade.setColorAt(0, QColor(0x6b, 0x4a, 0x2f));
    Shade.setColorAt(1, QColor(0x3e, 0x2a, 0x1a));
    QPen Pen(Detailed() ? QBrush(Shade) : QBrush(QColor(0x4e, 0x35, 0x22)), Stroke(40, 3.5),
             Qt::SolidLine, Qt::RoundCap);
    Painter.setPen(Pen);
    Painter.drawLine(From, To);
  }

  void DrawGlass(QPainter& Painter) const {
    QRadialGradient Light(Centre() - QPointF(30, 30), GlassRadius() * 1.4);
    Light.setColorAt(0, QColor(0xff, 0xff, 0xff));
    Light.setColorAt(1, QColor(0xc6, 0xe2, 0xf5));
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(Light);
    Painter.drawEllipse(Centre(), GlassRadius(), GlassRadius());
  }

  // An almond outline with the iris in its middle: the watcher the glass is held over.
  void DrawEye(QPainter& Painter) const {
    const QPointF C = Centre();
    double HalfWidth = GlassRadius() * 0.78;
    double Lid = HalfWidth * 0.56;
    if (Small()) {
      Lid = std::round(FSize / 8.0) / FUnit;
      HalfWidth = 2.5 * Lid;
    }
    QPainterPath Almond(QPointF(C.x() - HalfWidth, C.y()));
    Almond.quadTo(QPointF(C.x(), C.y() - 2 * Lid), QPointF(C.x() + HalfWidth, C.y()));
    Almond.quadTo(QPointF(C.x(), C.y() + 2 * Lid), QPointF(C.x() - HalfWidth, C.y()));
    Almond.closeSubpath();
    const QColor Ink(0x1b, 0x2a, 0x3a);
    Painter.setPen(QPen(Ink, Stroke(9, 1.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    Painter.setBrush(QColor(0xff, 0xff, 0xff));
    Painter.drawPath(Almond);

    const double Iris = Lid * (Small() ? 0.75 : 0.78);
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(QColor(0xc8, 0x2e, 0x2e));
    Painter.drawEllipse(C, Iris, Iris);
    Painter.setBrush(Ink);
    Painter.drawEllipse(C, Iris * 0.48, Iris * 0.48);
    if (!Detailed()) return;
    Painter.setBrush(QColor(0xff, 0xff, 0xff, 0xe0));
    Painter.drawEllipse(C + QPointF(-Iris * 0.35, -Iris * 0.35), Iris * 0.2, Iris * 0.2);
  }

  void DrawRim(QPainter& Painter) const {
    Painter.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), RimWidth()));
    Painter.setBrush(Qt::NoBrush);
    Painter.drawEllipse(Centre(), Radius(), Radius());
    if (!Detailed()) return;
    // A glint on the glass, upper left, where the light falls.
    Painter.setPen(QPen(QColor(0xff, 0xff, 0xff, 0xb0), 8, Qt::SolidLine, Qt::RoundCap));
    const double Inner = GlassRadius() - 14;
    Painter.drawArc(QRectF(Centre().x() - Inner, Centre().y() - Inner, 2 * Inner, 2 * Inner),
                    110 * 16, 50 * 16);
  }

  int FSize;
  double FUnit;
};

void AppendU8(QByteArray& Out, int Value) { Out.append(static_cast<char>(Value & 0xff)); }

void AppendU16(QByteArray& Out, int Value) {
  AppendU8(Out, Value);
  AppendU8(Out, Value >> 8);
}

void AppendU32(QByteArray& Out, qint64 Value) {
  AppendU16(Out, static_cast<int>(Value & 0xffff));
  AppendU16(Out, static_cast<int>((Value >> 16) & 0xffff));
}

QByteArray PngData(const QImage& Image) {
  QByteArray Data;
  QBuffer Buffer(&Data);
  Buffer.open(QIODevice::WriteOnly);
  if (!Image.save(&Buffer, "PNG")) return {};
  return Data;
}

// A 32-bit bitmap entry: header, colour rows bottom-up in B G R A order, then the one-bit mask
// that systems without alpha blending draw with (set where the picture is transparent).
QByteArray BitmapData(const QImage& Image) {
  const int Size = Image.width();
  const int MaskRowBytes = (Size + 31) / 32 * 4;
  QByteArray Data;
  AppendU32(Data, 40);        // header size
  AppendU32(Data, Size);      // width
  AppendU32(Data, 2 * Size);  // height of colour rows and mask together
  AppendU16(Data, 1);         // planes
  AppendU16(Data, 32);        // bits per pixel
  AppendU32(Data, 0);         // uncompressed
  AppendU32(Data, static_cast<qint64>(Size) * Size * 4 + static_cast<qint64>(MaskRowBytes) * Size);
  AppendU32(Data, 0);
  AppendU32(Data, 0);
  AppendU32(Data, 0);
  AppendU32(Data, 0);
  for (int Y = Size - 1; Y >= 0; --Y) {
    for (int X = 0; X < Size; ++X) {
      const QRgb Pixel = Image.pixel(X, Y);
      AppendU8(Data, qBlue(Pixel));
      AppendU8(Data, qGreen(Pixel));
      AppendU8(Data, qRed(Pixel));
      AppendU8(Data, qAlpha(Pixel));
    }
  }
  for (int Y = Size - 1; Y >= 0; --Y) {
    QByteArray Row(MaskRowBytes, '\0');
    for (int X = 0; X < Size; ++X) {
      if (qAlpha(Image.pixel(X, Y)) == 0)
        Row[X / 8] = static_cast<char>(Row[X / 8] | (0x80 >> (X % 8)));
    }
    Data.append(Row);
  }
  return Data;
}

struct TIconImage {
  int Size;
  QByteArray Data;
};

// Directory header, one 16-byte entry per image, then the images in the same order.
QByteArray IconFileData(const std::vector<TIconImage>& Images) {
  QByteArray Out;
  AppendU16(Out, 0);  // reserved
  AppendU16(Out, 1);  // icon, not cursor
  AppendU16(Out, static_cast<int>(Images.size()));
  qint64 Offset = 6 + 16 * static_cast<qint64>(Images.size());
  for (const TIconImage& Image : Images) {
    AppendU8(Out, Image.Size >= 256 ? 0 : Image.Size);  // 0 stands for 256
    AppendU8(Out, Image.Size >= 256 ? 0 : Image.Size);
    AppendU8(Out, 0);  // no palette
    AppendU8(Out, 0);  // reserved
    AppendU16(Out, 1);
    AppendU16(Out, 32);
    AppendU32(Out, Image.Data.size());
    AppendU32(Out, Offset);
    Offset += Image.Data.size();
  }
  for (const TIconImage& Image : Images) Out.append(Image.Data);
  return Out;
}

bool WriteFile(const QString& Path, const QByteArray& Data) {
  QSaveFile File(Path);
  if (!File.open(QIODevice::WriteOnly) || File.write(Data) != Data.size() || !File.commit()) {
    std::fprintf(stderr, "MakeIcon: cannot write %s\n", qPrintable(Path));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: MakeIcon OUTPUT-DIRECTORY\n");
    return 2;
  }
  const QDir Dir(QString::fromLocal8Bit(argv[1]));
  if (!Dir.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "MakeIcon: cannot create %s\n", argv[1]);
    return 1;
  }
  std::vector<TIconImage> Entries;
  for (int Size : IconSizes) {
    const QImage Image = TIconPainter(Size).Draw();
    const QByteArray Png = PngData(Image);
    if (Png.isEmpty() ||
        !WriteFile(Dir.filePath(QStringLiteral("sentavi-%1.png").arg(Size)), Png)) {
      return 1;
    }
    Entries.push_back({Size, Size == PngEntrySize ? Png : BitmapData(Image)});
  }
  return WriteFile(Dir.filePath(QStringLiteral("sentavi.ico")), IconFileData(Entries)) ? 0 : 1;
}
