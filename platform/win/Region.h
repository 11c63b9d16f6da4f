// TRegion: the value behind an HRGN, window regions, update regions and DC clipping.
//
// A region is a set of pixels kept as y-banded rectangles: rows of equal height, each
// row a left-to-right list of disjoint, non-touching spans, rows ordered top to bottom
// and merged with the row above when their spans are equal. The form is canonical, so
// two regions covering the same pixels compare equal.
//
// CreateRoundRectRgn's corner rule (RoundRect below): the region covers the half-open
// rectangle (left, top, right - 1, bottom - 1), like the outline a RoundRect with the
// same arguments draws, so callers pass W + 1 and H + 1 to cover a W x H window. In
// each corner an ellipse of ew x eh (clamped to the rectangle) is inscribed in the
// corner's ew x eh box; a pixel of the box belongs to the region when its centre lies
// inside that ellipse. With ew = eh = 4 exactly one pixel is cut at each corner.
#pragma once

#include "platform/base/Types.h"

#include <vector>

namespace win {

class TRegion {
public:
    TRegion() = default;
    explicit TRegion(const rtl::TRect& r);

    static TRegion RoundRect(int left, int top, int right, int bottom, int ew, int eh);
    static TRegion Ellipse(int left, int top, int right, int bottom);
    // RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF (a minus b), RGN_COPY (a).
    static TRegion Combine(const TRegion& a, const TRegion& b, int mode);

    bool IsEmpty() const { return FRects.empty(); }
    const std::vector<rtl::TRect>& Rects() const { return FRects; }
    rtl::TRect Bounds() const;
    bool Contains(int x, int y) const;
    bool Contains(const rtl::TPoint& p) const { return Contains(p.X, p.Y); }
    // Whether any pixel of r belongs to the region.
    bool Intersects(const rtl::TRect& r) const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Complexity() const;

    void Offset(int dx, int dy);
    TRegion Intersected(const rtl::TRect& r) const { return Combine(*this, TRegion(r), 1); }
    TRegion Subtracted(const rtl::TRect& r) const { return Combine(*this, TRegion(r), 4); }
    void Unite(const TRegion& other) { *this = Combine(*this, other, 2); }
    void Intersect(const TRegion& other) { *this = Combine(*this, other, 1); }
    void Subtract(const TRegion& other) { *this = Combine(*this, other, 4); }

    friend bool operator==(const TRegion& a, const TRegion& b) { return a.FRects == b.FRects; }

private:
    struct TSpan { int L, R; friend bool operator==(const TSpan&, const TSpan&) = default; };
    void AppendBand(int top, int bottom, const std::vector<TSpan>& spans);
    std::vector<rtl::TRect> FRects;
};

} // namespace win
