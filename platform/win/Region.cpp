#include "platform/win/Region.h"

#include <algorithm>

namespace win {

using rtl::TRect;

TRegion::TRegion(const TRect& r)
{
    if (!rtl::IsRectEmpty(r)) FRects.push_back(r);
}

TRect TRegion::Bounds() const
{
    TRect b;
    for (const auto& r : FRects) rtl::UnionRect(b, b, r);
    return b;
}

bool TRegion::Contains(int x, int y) const
{
    for (const auto& r : FRects) {
        if (r.Top > y) break;
        if (rtl::PtInRect(r, {x, y})) return true;
    }
    return false;
}

bool TRegion::Intersects(const TRect& r) const
{
    TRect tmp;
    for (const auto& q : FRects)
        if (rtl::IntersectRect(tmp, q, r)) return true;
    return false;
}

int TRegion::Complexity() const
{
    return FRects.empty() ? 1 : FRects.size() == 1 ? 2 : 3;
}

void TRegion::Offset(int dx, int dy)
{
    for (auto& r : FRects) rtl::OffsetRect(r, dx, dy);
}

void TRegion::AppendBand(int top, int bottom, const std::vector<TSpan>& spans)
{
    if (spans.empty() || bottom <= top) return;
    // The previous band: the trailing rectangles that share one Top.
    size_t first = FRects.size();
    while (first > 0 && FRects[first - 1].Top == (FRects.empty() ? 0 : FRects.back().Top)) --first;
    const size_t count = FRects.size() - first;
    if (count == spans.size() && count > 0 && FRects.back().Bottom == top) {
        bool same = true;
        for (size_t i = 0; i < count && same; ++i)
            same = FRects[first + i].Left == spans[i].L && FRects[first + i].Right == spans[i].R;
        if (same) {
            for (size_t i = first; i < FRects.size(); ++i) FRects[i].Bottom = bottom;
            return;
        }
    }
    for (const auto& s : spans) FRects.push_back({s.L, top, s.R, bottom});
}

TRegion TRegion::Combine(const TRegion& a, const TRegion& b, int mode)
{
    auto keep = [mode](bool inA, bool inB) {
        switch (mode) {
        case 1: return inA && inB;
        case 2: return inA || inB;
        case 3: return inA != inB;
        case 4: return inA && !inB;
        default: return inA;
        }
    };
    if (mode == 5) return a;

    std::vector<int> ys;
    ys.reserve((a.FRects.size() + b.FRects.size()) * 2);
    for (const auto* g : {&a, &b})
        for (const auto& r : g->FRects) { ys.push_back(r.Top); ys.push_back(r.Bottom); }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    auto spansAt = [](const TRegion& g, int y) {
        std::vector<TSpan> s;
        for (const auto& r : g.FRects) {
            if (r.Top > y) break;
            if (y < r.Bottom) s.push_back({r.Left, r.Right});
        }
        return s;
    };

    TRegion out;
    std::vector<int> xs;
    std::vector<TSpan> spans;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        const int y0 = ys[k], y1 = ys[k + 1];
        const auto sa = spansAt(a, y0);
        const auto sb = spansAt(b, y0);
        xs.clear();
        for (const auto& s : sa) { xs.push_back(s.L); xs.push_back(s.R); }
        for (const auto& s : sb) { xs.push_back(s.L); xs.push_back(s.R); }
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        spans.clear();
        size_t ia = 0, ib = 0;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            const int x0 = xs[i], x1 = xs[i + 1];
            while (ia < sa.size() && sa[ia].R <= x0) ++ia;
            while (ib < sb.size() && sb[ib].R <= x0) ++ib;
            const bool inA = ia < sa.size() && sa[ia].L <= x0;
            const bool inB = ib < sb.size() && sb[ib].L <= x0;
            if (!keep(inA, inB)) continue;
            if (!spans.empty() && spans.back().R == x0) spans.back().R = x1;
            else spans.push_back({x0, x1});
        }
        out.AppendBand(y0, y1, spans);
    }
    return out;
}

namespace {

// How many pixels of row `row` (0 = the outermost row) of an ew x eh corner box lie
// outside the inscribed ellipse, by pixel centres.
int CornerCut(int row, int ew, int eh)
{
    if (ew <= 0 || eh <= 0) return 0;
    const double rx = ew / 2.0, ry = eh / 2.0;
    const double dy = (ry - (row + 0.5)) / ry;
    if (dy <= 0) return 0;
    int cut = 0;
    for (int col = 0; col < (ew + 1) / 2; ++col) {
        const double dx = (rx - (col + 0.5)) / rx;
        if (dx <= 0 || dx * dx + dy * dy <= 1.0) break;
        ++cut;
    }
    return cut;
}

} // namespace

TRegion TRegion::RoundRect(int left, int top, int right, int bottom, int ew, int eh)
{
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    --right;
    --bottom;
    TRegion out;
    const int w = right - left, h = bottom - top;
    if (w <= 0 || h <= 0) return out;
    ew = std::clamp(ew, 0, w);
    eh = std::clamp(eh, 0, h);
    for (int y = 0; y < h; ++y) {
        const int fromEdge = std::min(y, h - 1 - y);
        const int cut = fromEdge < (eh + 1) / 2 ? CornerCut(fromEdge, ew, eh) : 0;
        if (left + cut < right - cut) out.AppendBand(top + y, top + y + 1, {{left + cut, right - cut}});
    }
    return out;
}

TRegion TRegion::Ellipse(int left, int top, int right, int bottom)
{
    return RoundRect(left, top, right, bottom, right - left - 1, bottom - top - 1);
}

} // namespace win
