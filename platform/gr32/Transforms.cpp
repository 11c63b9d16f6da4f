#include "Transforms.h"

#include "Blend.h"
#include "platform/base/SysUtils.h"

#include <algorithm>
#include <cmath>

namespace gr32 {

void TAffineTransformation::Clear()
{
    A = 1; B = 0; C = 0;
    D = 0; E = 1; F = 0;
}

void TAffineTransformation::Translate(double dx, double dy)
{
    C += dx;
    F += dy;
}

void TAffineTransformation::Scale(double sx, double sy)
{
    A *= sx; B *= sx; C *= sx;
    D *= sy; E *= sy; F *= sy;
}

TFloatPoint TAffineTransformation::Transform(const TFloatPoint& p) const
{
    return {A * p.X + B * p.Y + C, D * p.X + E * p.Y + F};
}

TFloatPoint TAffineTransformation::ReverseTransform(const TFloatPoint& p) const
{
    const double det = A * E - B * D;
    if (det == 0) throw rtl::EInvalidOperation("The transformation cannot be reversed");
    const double x = p.X - C, y = p.Y - F;
    return {(E * x - B * y) / det, (A * y - D * x) / det};
}

TFloatRect TAffineTransformation::GetTransformedBounds(const TFloatRect& r) const
{
    const TFloatPoint corners[] = {Transform({r.Left, r.Top}), Transform({r.Right, r.Top}),
                                   Transform({r.Left, r.Bottom}), Transform({r.Right, r.Bottom})};
    TFloatRect b{corners[0].X, corners[0].Y, corners[0].X, corners[0].Y};
    for (const auto& c : corners) {
        b.Left = std::min(b.Left, c.X);
        b.Top = std::min(b.Top, c.Y);
        b.Right = std::max(b.Right, c.X);
        b.Bottom = std::max(b.Bottom, c.Y);
    }
    return b;
}

namespace {

// A double clamped into int range before converting, so huge values stay defined.
int FloorToInt(double v) { return int(std::clamp(std::floor(v), -2147483648.0, 2147483647.0)); }
int CeilToInt(double v) { return int(std::clamp(std::ceil(v), -2147483648.0, 2147483647.0)); }

// Source pixel (x, y) as the linear resampler sees it: inside the area as is,
// outside by the pixel access mode.
TColor32 Sample(const TBitmap32& src, const TRect& area, TPixelAccessMode mode, int x, int y)
{
    if (rtl::PtInRect(area, {x, y})) return src.Pixel(x, y);
    auto wrap = [&](int v, int lo, int hi) {
        const int n = hi - lo;
        switch (src.WrapMode()) {
        case wmRepeat: return lo + ((v - lo) % n + n) % n;
        case wmMirror: {
            int m = ((v - lo) % (2 * n) + 2 * n) % (2 * n);
            return lo + (m < n ? m : 2 * n - 1 - m);
        }
        default: return std::clamp(v, lo, hi - 1);
        }
    };
    if (mode == pamWrap)
        return src.Pixel(wrap(x, area.Left, area.Right), wrap(y, area.Top, area.Bottom));
    const TColor32 edge = src.Pixel(std::clamp(x, area.Left, area.Right - 1), std::clamp(y, area.Top, area.Bottom - 1));
    return mode == pamTransparentEdge ? edge & 0x00FFFFFF : edge;
}

uint32_t Weight(double fraction) { return uint32_t(std::clamp<int64_t>(rtl::Round(fraction * 255), 0, 255)); }

} // namespace

void Transform(TBitmap32& dst, const TBitmap32& src, const TAffineTransformation& t)
{
    if (&dst == &src) {
        const TBitmap32 copy(src);
        Transform(dst, copy, t);
        return;
    }
    const TFloatRect& sr = t.SrcRect;
    if (t.Singular() || !(sr.Right > sr.Left) || !(sr.Bottom > sr.Top) || dst.Empty() || src.Empty()) return;
    TRect area;
    if (!rtl::IntersectRect(area, {FloorToInt(sr.Left), FloorToInt(sr.Top), CeilToInt(sr.Right), CeilToInt(sr.Bottom)},
                            src.BoundsRect()))
        return;
    const TFloatRect b = t.GetTransformedBounds();
    TRect target;
    if (!rtl::IntersectRect(target, {FloorToInt(b.Left), FloorToInt(b.Top), CeilToInt(b.Right), CeilToInt(b.Bottom)},
                            dst.BoundsRect()))
        return;

    const bool blend = src.DrawMode() == dmBlend;
    const uint32_t master = src.MasterAlpha();
    if (blend && master == 0) return;
    const bool linear = dynamic_cast<const TLinearResampler*>(&src.Resampler()) != nullptr;
    const TPixelAccessMode mode = src.Resampler().PixelAccessMode;
    for (int y = target.Top; y < target.Bottom; ++y) {
        for (int x = target.Left; x < target.Right; ++x) {
            const TFloatPoint p = t.ReverseTransform({x + 0.5, y + 0.5});
            if (!(p.X >= sr.Left && p.X < sr.Right && p.Y >= sr.Top && p.Y < sr.Bottom)) continue;
            const int px = FloorToInt(p.X), py = FloorToInt(p.Y);
            if (!rtl::PtInRect(area, {px, py})) continue;
            TColor32 c;
            if (!linear) {
                c = src.Pixel(px, py);
            } else {
                const double fx = p.X - 0.5, fy = p.Y - 0.5;
                const int x0 = FloorToInt(fx), y0 = FloorToInt(fy);
                const uint32_t wx = Weight(fx - x0), wy = Weight(fy - y0);
                const TColor32 upper = BlendWeighted(Sample(src, area, mode, x0 + 1, y0), Sample(src, area, mode, x0, y0), wx);
                const TColor32 lower =
                    BlendWeighted(Sample(src, area, mode, x0 + 1, y0 + 1), Sample(src, area, mode, x0, y0 + 1), wx);
                c = BlendWeighted(lower, upper, wy);
            }
            TColor32& d = *dst.PixelPtr(x, y);
            d = blend ? BlendPixel(c, d, master) : c;
        }
    }
    dst.Changed();
}

} // namespace gr32
