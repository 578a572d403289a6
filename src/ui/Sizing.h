#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>

// A window rectangle in screen coordinates, as the platform proposes it while the user drags
// an edge or a corner.
struct TSizingRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  friend bool operator==(const TSizingRect&, const TSizingRect&) = default;
};

// The edge or corner being dragged, numbered as the platform numbers it.
enum TSizingEdge : int32_t {
  wmszLeft = 1,
  wmszRight = 2,
  wmszTop = 3,
  wmszTopLeft = 4,
  wmszTopRight = 5,
  wmszBottom = 6,
  wmszBottomLeft = 7,
  wmszBottomRight = 8,
};

// Proposed, changed so that dragging the left or the top edge stops at the minimum size with
// the opposite edge unmoved. A right or bottom edge is left to the platform's own minimum-size
// limit, which applies there.
TSizingRect LimitSizingRect(int32_t Edge, TSizingRect Proposed, int32_t MinWidth,
                            int32_t MinHeight);

// Where a window of the outer size Outer is first placed in Area (a screen's area free of
// panels): centred, but never above or left of it, so that a window larger than the area still
// has its title bar and its left edge on the screen.
QPoint PlaceWithin(const QRect& Area, const QSize& Outer);

// The smallest outer size a window may take on a screen whose area free of panels is Area:
// Minimum, but never larger than the area, so that the whole window can always be brought onto
// the screen. An empty area (a screen that says nothing of itself) limits nothing.
QSize MinimumWithin(const QRect& Area, const QSize& Minimum);

// Where a window whose client area is Client, with Frame around it, is shown in Area: as
// large as it is where that fits, else as large as fits, frame included; and placed as
// PlaceWithin places it, so that it lies wholly inside the area. The client area's rectangle.
QRect FitWithin(const QRect& Area, const QSize& Client, const QMargins& Frame);
