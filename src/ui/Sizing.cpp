// The window's resizing rule: how small a frame may be dragged from each edge.
#include "ui/Sizing.h"

#include <algorithm>

TSizingRect LimitSizingRect(int32_t Edge, TSizingRect Proposed, int32_t MinWidth,
                            int32_t MinHeight) {
  bool WidthRule = false;
  bool HeightRule = false;
  switch (Edge) {
    case wmszLeft:
    case wmszBottomLeft:
      WidthRule = true;
      break;
    case wmszTop:
    case wmszTopRight:
      HeightRule = true;
      break;
    case wmszTopLeft:
      WidthRule = true;
      HeightRule = true;
      break;
    default:
      break;
  }
  // Both sizes are taken from the rectangle as it arrived, before either rule changed it.
  const int64_t Width = int64_t{Proposed.Right} - Proposed.Left;
  const int64_t Height = int64_t{Proposed.Bottom} - Proposed.Top;
  TSizingRect Result = Proposed;
  if (WidthRule && Width <= MinWidth) {
    Result.Left = static_cast<int32_t>(int64_t{Proposed.Right} - MinWidth);
  }
  if (HeightRule && Height <= MinHeight) {
    Result.Top = static_cast<int32_t>(int64_t{Proposed.Bottom} - MinHeight);
  }
  return Result;
}

QPoint PlaceWithin(const QRect& Area, const QSize& Outer) {
  // 64 bits: the halves of any two sizes of 32 bits add up without overflow.
  const auto Centred = [](int Start, int Length, int Size) {
    return static_cast<int>(std::max<int64_t>(Start, Start + (int64_t{Length} - Size) / 2));
  };
  return {Centred(Area.left(), Area.width(), Outer.width()),
          Centred(Area.top(), Area.height(), Outer.height())};
}

QSize MinimumWithin(const QRect& Area, const QSize& Minimum) {
  if (Area.isEmpty()) return Minimum;
  return Minimum.boundedTo(Area.size());
}

QRect FitWithin(const QRect& Area, const QSize& Client, const QMargins& Frame) {
  const QSize FrameSize(Frame.left() + Frame.right(), Frame.top() + Frame.bottom());
  QSize Outer = Client + FrameSize;
  if (!Area.isEmpty()) Outer = Outer.boundedTo(Area.size());
  const QSize Fitted = (Outer - FrameSize).expandedTo(QSize(0, 0));
  return {PlaceWithin(Area, Fitted + FrameSize) + QPoint(Frame.left(), Frame.top()), Fitted};
}
