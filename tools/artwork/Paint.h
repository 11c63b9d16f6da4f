// Anti-aliased painting primitives for the procedural artwork.
//
// Every shape is a signed distance function: a callable float(float x, float y) that
// is negative inside, positive outside and measured in pixels. A pixel is sampled at
// its centre (x + 0.5, y + 0.5) and covered by clamp(0.5 - d, 0, 1), which gives a
// one-pixel anti-aliased edge for any shape whose distance is exact or close to it.
// Shapes combine with Union/Intersect/Subtract/Stroke and fill with a TPaint (a solid
// colour or a linear gradient along one axis).
//
// Compositing. The pictures are straight (not premultiplied) alpha and most start
// fully transparent, so painting needs "source over" for straight alpha: a plain
// blend towards a transparent pixel would drag its black into every anti-aliased
// edge. Over() gets there with the project's one blend formula: the alpha channel is
// the formula applied to full alpha, and the colour is the formula with the source's
// share of the result as its weight. Onto an opaque pixel that is exactly BlendPixel.
//
// Everything here is deterministic; Hash() is the only source of "noise".
#pragma once

#include "platform/gr32/Blend.h"
#include "platform/gr32/GR32.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace kelart {

using gr32::TBitmap32;
using gr32::TColor32;

// $RRGGBB with an alpha.
constexpr TColor32 Rgb(uint32_t rgb, uint32_t alpha = 255) { return (alpha << 24) | (rgb & 0xFFFFFF); }

constexpr uint32_t ToByte(float v)
{
    return v <= 0.f ? 0u : v >= 1.f ? 255u : static_cast<uint32_t>(v * 255.f + 0.5f);
}

// a at t = 0, b at t = 1, every channel (alpha too) through the blend formula.
constexpr TColor32 Mix(TColor32 a, TColor32 b, float t) { return gr32::BlendWeighted(b, a, ToByte(t)); }
// The colour with its alpha multiplied by f.
constexpr TColor32 Fade(TColor32 c, float f) { return gr32::SetAlpha(c, static_cast<uint8_t>(ToByte(f * float(c >> 24) / 255.f))); }

// Source over destination for straight alpha; a is the source's effective alpha 0..255.
constexpr TColor32 Over(TColor32 s, TColor32 d, uint32_t a)
{
    if (a == 0) return d;
    const uint32_t da = d >> 24;
    if (da == 255) return gr32::BlendWeighted(s | 0xFF000000u, d, a);
    const uint32_t outA = gr32::BlendWeighted(0xFF000000u, d & 0xFF000000u, a) >> 24;
    const uint32_t share = (a * 255 + outA / 2) / outA; // the source's part of the result colour
    return (gr32::BlendWeighted(s, d, std::min(share, 255u)) & 0x00FFFFFFu) | (outA << 24);
}

// A colour over the picture at (x, y) with coverage 0..1; unchecked position.
inline void Plot(TBitmap32& b, int x, int y, TColor32 c, float coverage)
{
    const uint32_t a = ToByte(coverage * float(c >> 24) / 255.f);
    TColor32* p = b.PixelPtr(x, y);
    *p = Over(c, *p, a);
}

// A fixed integer hash for deterministic texture.
constexpr uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed = 0)
{
    uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return h;
}

// ---------------------------------------------------------------- paints

struct TPaint {
    TColor32 C0 = 0;
    TColor32 C1 = 0;
    float P0 = 0.f; // where C0 ends: gradient from P0 (C0) to P1 (C1)
    float P1 = 1.f;
    bool Horizontal = false;

    TColor32 At(float x, float y) const
    {
        if (C0 == C1) return C0;
        const float p = Horizontal ? x : y;
        const float t = P1 == P0 ? (p < P0 ? 0.f : 1.f) : (p - P0) / (P1 - P0);
        return Mix(C0, C1, t);
    }
};

inline TPaint Solid(TColor32 c) { return {c, c}; }
// Top colour at y0, bottom colour at y1 (pixel edges, so 0..height spans a picture).
inline TPaint VGrad(TColor32 top, TColor32 bottom, float y0, float y1) { return {top, bottom, y0, y1, false}; }
inline TPaint HGrad(TColor32 left, TColor32 right, float x0, float x1) { return {left, right, x0, x1, true}; }

// ---------------------------------------------------------------- distances

struct TPt {
    float X = 0.f;
    float Y = 0.f;
};

float SdCircle(float px, float py, float cx, float cy, float r);
// Rectangle (l, t)-(r, b) in pixel edges with corner radii top-left, top-right,
// bottom-right, bottom-left.
float SdRoundRect(float px, float py, float l, float t, float r, float b, float rtl, float rtr, float rbr, float rbl);
// Unsigned distance to the segment a-b.
float DistSegment(float px, float py, TPt a, TPt b);
// Exact signed distance to a simple polygon (inside by the even-odd rule).
float SdPolygon(float px, float py, const std::vector<TPt>& pts);

// ---------------------------------------------------------------- shapes

using TShape = std::function<float(float, float)>;

inline TShape Circle(float cx, float cy, float r)
{
    return [=](float x, float y) { return SdCircle(x, y, cx, cy, r); };
}
inline TShape RoundRect(float l, float t, float r, float b, float radius)
{
    return [=](float x, float y) { return SdRoundRect(x, y, l, t, r, b, radius, radius, radius, radius); };
}
inline TShape RoundRect4(float l, float t, float r, float b, float rtl, float rtr, float rbr, float rbl)
{
    return [=](float x, float y) { return SdRoundRect(x, y, l, t, r, b, rtl, rtr, rbr, rbl); };
}
inline TShape Ellipse(float cx, float cy, float rx, float ry)
{
    // Scaled circle distance: close enough for anti-aliasing of gentle ellipses.
    const float k = std::min(rx, ry);
    return [=](float x, float y) {
        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return (std::sqrt(dx * dx + dy * dy) - 1.f) * k;
    };
}
// An open polyline of the given stroke width with round caps and joins.
inline TShape Polyline(std::vector<TPt> pts, float width)
{
    return [pts = std::move(pts), h = width / 2](float x, float y) {
        float d = 1e9f;
        for (size_t i = 0; i + 1 < pts.size(); ++i) d = std::min(d, DistSegment(x, y, pts[i], pts[i + 1]));
        return d - h;
    };
}
inline TShape Line(TPt a, TPt b, float width) { return Polyline({a, b}, width); }
inline TShape Polygon(std::vector<TPt> pts)
{
    return [pts = std::move(pts)](float x, float y) { return SdPolygon(x, y, pts); };
}
// Everything above y (negative above).
inline TShape Above(float y0)
{
    return [=](float, float y) { return y - y0; };
}
inline TShape LeftOf(float x0)
{
    return [=](float x, float) { return x - x0; };
}

inline TShape Union(TShape a, TShape b)
{
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
inline TShape Intersect(TShape a, TShape b)
{
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}
inline TShape Subtract(TShape a, TShape b)
{
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
// A band of the given width centred on the outline.
inline TShape Stroke(TShape a, float width)
{
    return [=](float x, float y) { return std::fabs(a(x, y)) - width / 2; };
}
// A band of the given width just inside the outline.
inline TShape InnerStroke(TShape a, float width)
{
    return [=](float x, float y) { return std::fabs(a(x, y) + width / 2) - width / 2; };
}
// Grown outwards by r (negative r shrinks).
inline TShape Grow(TShape a, float r)
{
    return [=](float x, float y) { return a(x, y) - r; };
}
inline TShape Move(TShape a, float dx, float dy)
{
    return [=](float x, float y) { return a(x - dx, y - dy); };
}

// ---------------------------------------------------------------- filling

// Coverage of a pixel at distance d. softness 1 is the crisp one-pixel edge; larger
// values spread the edge over that many pixels (soft shadows and glows).
inline float Coverage(float d, float softness = 1.f)
{
    if (softness <= 1.f) return std::clamp(0.5f - d, 0.f, 1.f);
    const float t = std::clamp(0.5f - d / softness, 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

void Fill(TBitmap32& b, const TShape& shape, const TPaint& paint, float opacity = 1.f, float softness = 1.f);
inline void Fill(TBitmap32& b, const TShape& shape, TColor32 c, float opacity = 1.f, float softness = 1.f)
{
    Fill(b, shape, Solid(c), opacity, softness);
}

// A white sheen over the top part of a shape: from alpha a0 at the shape's top (y0)
// to a1 at yMid, nothing below yMid. inset keeps it off the border.
void Glass(TBitmap32& b, const TShape& shape, float y0, float yMid, float a0, float a1, float inset = 1.f);

// ---------------------------------------------------------------- pictures

// A picture of the given size, fully transparent, with the draw mode set.
TBitmap32 NewPicture(int w, int h, bool blend = true);
// Copies src's pixels into dst at (x, y), clipped; no blending.
void Place(TBitmap32& dst, const TBitmap32& src, int x, int y);
TBitmap32 MirrorH(const TBitmap32& src);
TBitmap32 MirrorV(const TBitmap32& src);
// A strip of count frames of fw x fh side by side (or stacked), each painted by
// paint(index, frame) into its own transparent picture.
TBitmap32 Strip(int count, int fw, int fh, const std::function<void(int, TBitmap32&)>& paint, bool stacked = false);
// Every pixel's alpha multiplied by f (disabled looks).
void FadeAll(TBitmap32& b, float f);
// Every pixel's colour moved towards grey by t (0 keeps, 1 grey), alpha kept.
void Desaturate(TBitmap32& b, float t);

} // namespace kelart
