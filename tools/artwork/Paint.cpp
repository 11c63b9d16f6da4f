/*
 * Signed-distance helpers and pixel routines the artwork painters build pictures from. Each Sd
 * function returns a distance that is negative inside its shape and positive outside. Fill samples
 * a shape at every pixel centre, turns that distance into coverage and plots the paint there.
 * NewPicture, Place, the mirrors and Strip assemble frames into finished pictures, and FadeAll and
 * Desaturate then adjust those pixels in place.
 */
#include "tools/artwork/Paint.h"

namespace kelart {

float SdCircle(float px, float py, float cx, float cy, float r)
{
    return std::hypot(px - cx, py - cy) - r;
}

float SdRoundRect(float px, float py, float l, float t, float r, float b, float rtl, float rtr, float rbr, float rbl)
{
    const float cx = (l + r) / 2, cy = (t + b) / 2;
    const float hx = (r - l) / 2, hy = (b - t) / 2;
    const float qx = px - cx, qy = py - cy;
    // The corner radius is chosen by the point's quadrant around the centre, so each corner can be
    // rounded differently.
    float rad = qx < 0 ? (qy < 0 ? rtl : rbl) : (qy < 0 ? rtr : rbr);
    // Clamping to the half of the shorter side keeps corners from overlapping: for a 10 x 6
    // rectangle, a radius of 5 becomes 3.
    rad = std::clamp(rad, 0.f, std::min(hx, hy));
    const float dx = std::fabs(qx) - (hx - rad);
    const float dy = std::fabs(qy) - (hy - rad);
    const float outside = std::hypot(std::max(dx, 0.f), std::max(dy, 0.f));
    const float inside = std::min(std::max(dx, dy), 0.f);
    return outside + inside - rad;
}

float DistSegment(float px, float py, TPt a, TPt b)
{
    const float ex = b.X - a.X, ey = b.Y - a.Y;
    const float wx = px - a.X, wy = py - a.Y;
    const float len2 = ex * ex + ey * ey;
    // A zero-length segment (a equal to b) gives t 0, so the result is the plain distance to a.
    const float t = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.f, 1.f) : 0.f;
    return std::hypot(wx - ex * t, wy - ey * t);
}

float SdPolygon(float px, float py, const std::vector<TPt>& v)
{
    // An empty vertex list reads as a point very far outside, so nothing is filled.
    if (v.empty()) return 1e9f;
    // Starting from the squared distance to v[0] means the loop only has to lower it.
    float d = (px - v[0].X) * (px - v[0].X) + (py - v[0].Y) * (py - v[0].Y);
    float s = 1.f;
    // j begins at the last vertex, so the closing edge from the last vertex back to the first is
    // also tested.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const float ex = v[j].X - v[i].X, ey = v[j].Y - v[i].Y;
        const float wx = px - v[i].X, wy = py - v[i].Y;
        const float len2 = ex * ex + ey * ey;
        const float t = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.f, 1.f) : 0.f;
        const float bx = wx - ex * t, by = wy - ey * t;
        d = std::min(d, bx * bx + by * by);
        // Both conditions detect the same edge crossing, seen from either winding direction. Each
        // crossing flips s, so an odd number of crossings makes the distance negative (inside).
        const bool c1 = py >= v[i].Y, c2 = py < v[j].Y, c3 = ex * wy > ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

void Fill(TBitmap32& b, const TShape& shape, const TPaint& paint, float opacity, float softness)
{
    for (int y = 0; y < b.Height(); ++y) {
        // Pixels are sampled at their centres, so pixel (0,0) is tested at (0.5, 0.5).
        const float fy = float(y) + 0.5f;
        for (int x = 0; x < b.Width(); ++x) {
            const float fx = float(x) + 0.5f;
            const float cov = Coverage(shape(fx, fy), softness) * opacity;
            // Pixels with zero coverage are left untouched, so earlier paint outside the shape
            // survives.
            if (cov <= 0.f) continue;
            Plot(b, x, y, paint.At(fx, fy), cov);
        }
    }
}

void Glass(TBitmap32& b, const TShape& shape, float y0, float yMid, float a0, float a1, float inset)
{
    // The sheen is the shape grown by -inset and cut off above yMid. It is filled with white whose
    // alpha runs from a0 at y0 to a1 at yMid.
    const TShape sheen = Intersect(Grow(shape, -inset), Above(yMid));
    Fill(b, sheen, VGrad(Rgb(0xFFFFFF, ToByte(a0)), Rgb(0xFFFFFF, ToByte(a1)), y0, yMid));
}

TBitmap32 NewPicture(int w, int h, bool blend)
{
    TBitmap32 b;
    b.SetSize(w, h);
    b.SetDrawMode(blend ? gr32::dmBlend : gr32::dmOpaque);
    return b;
}

void Place(TBitmap32& dst, const TBitmap32& src, int x, int y)
{
    // Pixels are copied raw with no blending, and any part that falls outside dst is clipped away.
    for (int sy = 0; sy < src.Height(); ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= dst.Height()) continue;
        for (int sx = 0; sx < src.Width(); ++sx) {
            const int dx = x + sx;
            if (dx >= 0 && dx < dst.Width()) dst.SetPixel(dx, dy, src.Pixel(sx, sy));
        }
    }
}

TBitmap32 MirrorH(const TBitmap32& src)
{
    // The mirrored copy keeps the source's draw mode.
    TBitmap32 b = NewPicture(src.Width(), src.Height(), src.DrawMode() == gr32::dmBlend);
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x) b.SetPixel(src.Width() - 1 - x, y, src.Pixel(x, y));
    return b;
}

TBitmap32 MirrorV(const TBitmap32& src)
{
    TBitmap32 b = NewPicture(src.Width(), src.Height(), src.DrawMode() == gr32::dmBlend);
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x) b.SetPixel(x, src.Height() - 1 - y, src.Pixel(x, y));
    return b;
}

TBitmap32 Strip(int count, int fw, int fh, const std::function<void(int, TBitmap32&)>& paint, bool stacked)
{
    // Three 17 x 17 frames make a 51 x 17 strip, or 17 x 51 when stacked. Each frame is painted on
    // its own bitmap, so no frame can spill into its neighbours.
    TBitmap32 strip = NewPicture(stacked ? fw : fw * count, stacked ? fh * count : fh);
    for (int i = 0; i < count; ++i) {
        TBitmap32 frame = NewPicture(fw, fh);
        paint(i, frame);
        Place(strip, frame, stacked ? 0 : i * fw, stacked ? i * fh : 0);
    }
    return strip;
}

void FadeAll(TBitmap32& b, float f)
{
    TColor32* p = b.Bits();
    // The pixel count is multiplied in size_t so large pictures cannot overflow an int.
    for (size_t i = 0, n = size_t(b.Width()) * size_t(b.Height()); i < n; ++i) p[i] = Fade(p[i], f);
}

void Desaturate(TBitmap32& b, float t)
{
    TColor32* p = b.Bits();
    for (size_t i = 0, n = size_t(b.Width()) * size_t(b.Height()); i < n; ++i) {
        const TColor32 c = p[i];
        // The weights add up to 256, so the shift by 8 gives a weighted average: white stays 255.
        // The grey keeps the pixel's own alpha.
        const uint32_t luma = (gr32::RedComponent(c) * 77u + gr32::GreenComponent(c) * 150u + gr32::BlueComponent(c) * 29u) >> 8;
        const TColor32 grey = gr32::Color32(uint8_t(luma), uint8_t(luma), uint8_t(luma), gr32::AlphaComponent(c));
        p[i] = Mix(c, grey, t);
    }
}

} // namespace kelart
