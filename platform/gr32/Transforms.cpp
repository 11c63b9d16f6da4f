#include "Transforms.h"

#include "Blend.h"
#include "BlendRow.h"
#include "platform/base/SysUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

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

// Where one destination column (or row) samples: the mapped centre's pixel, and for
// the linear resampler the left (upper) neighbour of the pair and the weight.
struct TAxisSample {
    bool Inside = false;
    int Pixel = 0;
    int Low = 0;
    uint32_t Weight = 0;
};

TAxisSample AxisSample(double p, double lo, double hi, int areaLo, int areaHi)
{
    TAxisSample a;
    if (!(p >= lo && p < hi)) return a;
    a.Pixel = FloorToInt(p);
    a.Inside = a.Pixel >= areaLo && a.Pixel < areaHi;
    const double f = p - 0.5;
    a.Low = FloorToInt(f);
    a.Weight = Weight(f - a.Low);
    return a;
}

// Transform without rotation or shear: the inverse mapping of a pixel centre splits
// into one of its column and one of its row (the same floating-point expressions as
// ReverseTransform, so the same samples), each computed once. Linear sampling then
// interpolates whole rows - across first, then between the two rows - with the blend
// row kernels, which give exactly the per-pixel BlendWeighted results. Master 256
// means copy.
void TransformAxisAligned(TBitmap32& dst, const TBitmap32& src, const TAffineTransformation& t, const TRect& area,
                          const TRect& target, bool linear, TPixelAccessMode mode, uint32_t master)
{
    const TFloatRect& sr = t.SrcRect;
    const double det = t.A * t.E - t.B * t.D;
    const int n = target.Right - target.Left;
    std::vector<TAxisSample> cols(static_cast<size_t>(n));
    for (int x = target.Left; x < target.Right; ++x) {
        const double px = x + 0.5 - t.C;
        cols[size_t(x - target.Left)] = AxisSample((t.E * px - t.B * 0.0) / det, sr.Left, sr.Right, area.Left, area.Right);
    }
    // Source rows widened by one pixel each side, as the resampler sees them (edges by
    // the access mode); the pair of rows x0, x0 + 1 is then at index x0 - area.Left + 1.
    const int aw = area.Right - area.Left;
    std::vector<int32_t> index(static_cast<size_t>(n));
    std::vector<uint8_t> weight(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const TAxisSample& c = cols[size_t(i)];
        index[size_t(i)] = !c.Inside ? 0 : linear ? c.Low - area.Left + 1 : c.Pixel - area.Left;
        weight[size_t(i)] = uint8_t(cols[size_t(i)].Weight);
    }
    std::vector<TColor32> wide(static_cast<size_t>(aw) + 3);
    const auto widen = [&](int y) {
        wide[0] = Sample(src, area, mode, area.Left - 1, y);
        if (y >= area.Top && y < area.Bottom) std::copy(src.PixelPtr(area.Left, y), src.PixelPtr(area.Left, y) + aw, wide.data() + 1);
        else for (int x = 0; x < aw; ++x) wide[size_t(x) + 1] = Sample(src, area, mode, area.Left + x, y);
        wide[size_t(aw) + 1] = Sample(src, area, mode, area.Right, y);
        wide[size_t(aw) + 2] = wide[size_t(aw) + 1];
    };
    // The runs of columns that sample inside: one, as the mapping is monotonic.
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < n;) {
        if (!cols[size_t(i)].Inside) { ++i; continue; }
        const int start = i;
        while (i < n && cols[size_t(i)].Inside) ++i;
        runs.emplace_back(start, i);
    }
    if (runs.empty()) return;
    // Rows interpolated across, kept while successive destination rows share them.
    std::vector<TColor32> upper(static_cast<size_t>(n)), lower(static_cast<size_t>(n)), row(static_cast<size_t>(n));
    int upperY = INT32_MIN, lowerY = INT32_MIN;
    const auto across = [&](int y, std::vector<TColor32>& out, int& outY) {
        if (outY == y) return;
        widen(y);
        const int l = runs.front().first, r = runs.back().second;
        LerpLine(wide.data(), index.data() + l, weight.data() + l, out.data() + l, r - l);
        outY = y;
    };
    for (int y = target.Top; y < target.Bottom; ++y) {
        const double py = y + 0.5 - t.F;
        const TAxisSample s = AxisSample((t.A * py - t.D * 0.0) / det, sr.Top, sr.Bottom, area.Top, area.Bottom);
        if (!s.Inside) continue;
        TColor32* d = dst.PixelPtr(target.Left, y);
        if (linear && lowerY == s.Low) { // moving down: the lower row becomes the upper one
            std::swap(upper, lower);
            std::swap(upperY, lowerY);
        }
        for (const auto& [l, r] : runs) {
            if (!linear) {
                const TColor32* from = src.PixelPtr(area.Left, s.Pixel);
                for (int i = l; i < r; ++i) row[size_t(i)] = from[index[size_t(i)]];
            } else {
                across(s.Low, upper, upperY);
                across(s.Low + 1, lower, lowerY);
                if (master == 256) LerpRows(upper.data() + l, lower.data() + l, s.Weight, d + l, r - l);
                else LerpRowsBlend(upper.data() + l, lower.data() + l, s.Weight, d + l, r - l, master);
                continue;
            }
            if (master == 256) std::copy(row.data() + l, row.data() + r, d + l);
            else BlendLine(row.data() + l, d + l, r - l, master);
        }
    }
}

} // namespace

void Transform(TBitmap32& dst, const TBitmap32& src, const TAffineTransformation& t)
{
    Transform(dst, src, t, src.Resampler(), src.DrawMode());
}

void Transform(TBitmap32& dst, const TBitmap32& src, const TAffineTransformation& t, const TCustomResampler& Sampler,
               TDrawMode Mode)
{
    if (&dst == &src) {
        const TBitmap32 copy(src);
        Transform(dst, copy, t, Sampler, Mode);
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

    const bool blend = Mode == dmBlend;
    const uint32_t master = src.MasterAlpha();
    if (blend && master == 0) return;
    const bool linear = dynamic_cast<const TLinearResampler*>(&Sampler) != nullptr;
    const TPixelAccessMode mode = Sampler.PixelAccessMode;
    if (t.B == 0 && t.D == 0) {
        TransformAxisAligned(dst, src, t, area, target, linear, mode, blend ? master : 256);
        dst.Changed();
        return;
    }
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
