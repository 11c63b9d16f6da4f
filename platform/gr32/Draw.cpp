// Drawing one picture onto another: straight copies and blends, and stretching
// through the source's resampler.
//
// Stretch geometry maps pixel centres: destination pixel i of a run of dstLen covers
// source position (i + 0.5) * srcLen / dstLen. Nearest takes the pixel under that
// position; linear interpolates between the centres on either side (weight = the
// fraction, rounded half up to 0..255) and clamps at the edges of the clipped source
// rectangle. A destination pixel is drawn when the pixel under its centre lies in the
// source, for both resamplers, so the drawn area never depends on the resampler.
#include "BlendRow.h"
#include "GR32.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace gr32 {

namespace {

// One axis of a nearest stretch: destination pixels [dstLo, dstHi) read source
// pixels src[d - dstLo]. dstStart/dstLen and srcStart/srcLen are the full rectangles
// (lengths > 0); limits are the picture sizes.
struct NearestAxis {
    int dstLo = 0;
    int dstHi = 0;
    std::vector<int32_t> src;
};

__int128 FloorDiv(__int128 num, __int128 den) { return num >= 0 ? num / den : -((-num + den - 1) / den); }

// floor(num_k / den) for num_k = num_0 + k x step, k = 0, 1, 2 ...: one wide division
// for the start, then each step adds its quotient and remainder and carries. Far-off
// rectangles make num_0 large, so it is 128 bits wide; the steps stay within 64.
class TFloorSteps {
public:
    TFloorSteps(__int128 num0, int64_t step, int64_t den) : FDen(den), FStepQ(step / den), FStepR(step % den)
    {
        const __int128 q = FloorDiv(num0, den);
        FQ = int64_t(q);
        FR = int64_t(num0 - q * den);
    }
    int64_t Quotient() const { return FQ; }
    int64_t Remainder() const { return FR; } // 0 <= Remainder < den
    // Remainder went down by den during the last Next (the quotient carried).
    bool Carried() const { return FCarried; }
    void Next()
    {
        FQ += FStepQ;
        FR += FStepR;
        FCarried = FR >= FDen;
        if (FCarried) {
            FR -= FDen;
            ++FQ;
        }
    }

private:
    int64_t FDen, FStepQ, FStepR, FQ, FR;
    bool FCarried = false;
};

bool MapNearest(int dstStart, int dstLen, int dstLimit, int srcStart, int srcLen, int srcLimit, bool mirror,
                NearestAxis& m)
{
    int lo = std::max(dstStart, 0);
    int hi = int(std::min<int64_t>(int64_t(dstStart) + dstLen, dstLimit));
    m.src.clear();
    if (lo < hi) {
        m.src.reserve(size_t(hi - lo));
        // j = (2i + 1) x srcLen / (2 x dstLen) for i = d - dstStart, stepped along d.
        TFloorSteps j((__int128(2) * (int64_t(lo) - dstStart) + 1) * srcLen, 2 * int64_t(srcLen), 2 * int64_t(dstLen));
        for (int d = lo; d < hi; ++d, j.Next()) {
            const int64_t k = mirror ? srcLen - 1 - j.Quotient() : j.Quotient();
            m.src.push_back(int32_t(std::clamp<int64_t>(srcStart + k, -1, int64_t(srcLimit))));
        }
    }
    // The source picture is an interval and the map is monotonic: trim both ends.
    size_t first = 0, last = m.src.size();
    while (first < last && (m.src[first] < 0 || m.src[first] >= srcLimit)) ++first;
    while (last > first && (m.src[last - 1] < 0 || m.src[last - 1] >= srcLimit)) --last;
    m.src.erase(m.src.begin() + last, m.src.end());
    m.src.erase(m.src.begin(), m.src.begin() + first);
    m.dstLo = lo + int(first);
    m.dstHi = m.dstLo + int(m.src.size());
    return !m.src.empty();
}

// One axis of a linear stretch over the same destination pixels as the nearest map:
// index[k] is the left/upper neighbour relative to clipLo, weight[k] the weight of the
// right/lower one. Positions left of the first centre or right of the last take the
// edge pixel with weight 0.
struct LinearAxis {
    std::vector<int32_t> index;
    std::vector<uint8_t> weight;
};

void MapLinear(const NearestAxis& nearest, int dstStart, int dstLen, int srcStart, int srcLen, int clipLo, int clipHi,
               LinearAxis& m)
{
    const int64_t den = 2 * int64_t(dstLen);
    m.index.resize(nearest.src.size());
    m.weight.resize(nearest.src.size());
    if (nearest.src.empty()) return;
    // The position: (centre - 0.5) x den = (2i + 1) x srcLen - dstLen; its floor gives
    // the left neighbour and its remainder rem the weight (rem x 510 + den) / (2 x den),
    // stepped along as well: when rem grows by the step's remainder the weight's
    // numerator grows by 510 times that, and when rem carries it drops by 510 x den,
    // which is exactly 255 weights.
    const int64_t i0 = int64_t(nearest.dstLo) - dstStart;
    TFloorSteps pos((__int128(2) * i0 + 1) * srcLen - dstLen, 2 * int64_t(srcLen), den);
    const int64_t wDen = 2 * den;
    const int64_t wStep = ((2 * int64_t(srcLen)) % den) * 510;
    const int64_t wStepQ = wStep / wDen, wStepR = wStep % wDen;
    const int64_t w0 = pos.Remainder() * 510 + den;
    int64_t wq = w0 / wDen, wr = w0 % wDen;
    for (size_t k = 0; k < nearest.src.size(); ++k) {
        if (k > 0) {
            pos.Next();
            wq += wStepQ;
            wr += wStepR;
            if (wr >= wDen) {
                wr -= wDen;
                ++wq;
            }
            if (pos.Carried()) wq -= 255;
        }
        // The pixel lies in the source, so the quotient is a small offset from srcStart.
        int64_t s = srcStart + pos.Quotient();
        int64_t w = wq;
        if (s < clipLo) { s = clipLo; w = 0; }
        else if (s >= clipHi - 1) { s = clipHi - 1; w = 0; }
        m.index[k] = int32_t(s - clipLo);
        m.weight[k] = uint8_t(w);
    }
}

void StretchNearest(TBitmap32& dst, const NearestAxis& cols, const NearestAxis& rows, const TBitmap32& src,
                    bool blend, uint32_t master)
{
    const int n = cols.dstHi - cols.dstLo;
    std::vector<TColor32> buf(blend ? n : 0);
    int prevSy = -1;
    for (int y = rows.dstLo; y < rows.dstHi; ++y) {
        const int sy = rows.src[y - rows.dstLo];
        TColor32* d = dst.PixelPtr(cols.dstLo, y);
        const TColor32* s = src.ScanLine(sy);
        if (!blend) {
            if (sy == prevSy) std::memcpy(d, d - dst.Width(), size_t(n) * sizeof(TColor32));
            else for (int k = 0; k < n; ++k) d[k] = s[cols.src[k]];
        } else {
            if (sy != prevSy) for (int k = 0; k < n; ++k) buf[k] = s[cols.src[k]];
            BlendLine(buf.data(), d, n, master);
        }
        prevSy = sy;
    }
}

void StretchLinear(TBitmap32& dst, const NearestAxis& cols, const NearestAxis& rows, const TRect& dstRect,
                   const TRect& srcRect, const TRect& clip, const TBitmap32& src, bool blend, uint32_t master)
{
    LinearAxis lx, ly;
    MapLinear(cols, dstRect.Left, dstRect.Width(), srcRect.Left, srcRect.Width(), clip.Left, clip.Right, lx);
    MapLinear(rows, dstRect.Top, dstRect.Height(), srcRect.Top, srcRect.Height(), clip.Top, clip.Bottom, ly);
    const int n = cols.dstHi - cols.dstLo;
    const int sw = clip.Width();
    // Source rows interpolated horizontally, kept while the destination rows still
    // fall between the same two of them (every row when enlarging a small picture).
    std::vector<TColor32> padded(size_t(sw) + 1), upper(n), lower(n);
    int upperRow = -1, lowerRow = -1;
    // Enlarging, several destination rows blend from each pair of source rows.
    const bool keepPairs = blend && dstRect.Height() > srcRect.Height();
    TLerpPair pair;
    int pairUpper = -1, pairLower = -1;
    auto horizontal = [&](int sy, std::vector<TColor32>& into) {
        std::memcpy(padded.data(), src.PixelPtr(clip.Left, sy), size_t(sw) * sizeof(TColor32));
        padded[sw] = padded[sw - 1]; // the right neighbour of the last pixel is itself
        LerpLine(padded.data(), lx.index.data(), lx.weight.data(), into.data(), n);
    };
    for (int y = rows.dstLo; y < rows.dstHi; ++y) {
        const int k = y - rows.dstLo;
        const int y0 = clip.Top + ly.index[k];
        const int y1 = std::min(y0 + 1, clip.Bottom - 1);
        if (y0 != upperRow) {
            if (y0 == lowerRow) std::swap(upper, lower);
            else horizontal(y0, upper);
            upperRow = y0;
            lowerRow = -1;
        }
        const uint32_t w = ly.weight[k];
        if (w != 0 && y1 != lowerRow) {
            horizontal(y1, lower);
            lowerRow = y1;
        }
        TColor32* d = dst.PixelPtr(cols.dstLo, y);
        if (!blend) {
            LerpRows(upper.data(), lower.data(), w, d, n);
        } else if (w == 0) {
            BlendLine(upper.data(), d, n, master);
        } else if (keepPairs) {
            if (pairUpper != upperRow || pairLower != lowerRow) {
                pair.Set(upper.data(), lower.data(), n);
                pairUpper = upperRow;
                pairLower = lowerRow;
            }
            pair.Blend(w, d, master);
        } else {
            LerpRowsBlend(upper.data(), lower.data(), w, d, n, master);
        }
    }
}

} // namespace

void TBitmap32::Draw(int dstX, int dstY, const TBitmap32& source)
{
    Draw(rtl::Bounds(dstX, dstY, source.Width(), source.Height()), source.BoundsRect(), source);
}

void TBitmap32::Draw(int dstX, int dstY, const TRect& srcRect, const TBitmap32& source)
{
    Draw(rtl::Bounds(dstX, dstY, srcRect.Width(), srcRect.Height()), srcRect, source);
}

void TBitmap32::Draw(const TRect& dstRect, const TRect& srcRect, const TBitmap32& source)
{
    if (rtl::IsRectEmpty(dstRect) || rtl::IsRectEmpty(srcRect) || Empty() || source.Empty()) return;
    if (&source == this) {
        const TBitmap32 copy(source);
        DrawChecked(dstRect, srcRect, copy);
    } else {
        DrawChecked(dstRect, srcRect, source);
    }
}

void TBitmap32::DrawChecked(const TRect& dstRect, const TRect& srcRect, const TBitmap32& source)
{
    const bool blend = source.DrawMode() == dmBlend;
    const uint32_t master = source.MasterAlpha();
    if (blend && master == 0) return;

    if (dstRect.Width() == srcRect.Width() && dstRect.Height() == srcRect.Height()) {
        // Same size: clip the source rectangle by the source picture and, moved into
        // destination space, by this picture.
        const int dx = dstRect.Left - srcRect.Left, dy = dstRect.Top - srcRect.Top;
        TRect s;
        if (!rtl::IntersectRect(s, srcRect, source.BoundsRect())) return;
        TRect inDst = BoundsRect();
        rtl::OffsetRect(inDst, -dx, -dy);
        if (!rtl::IntersectRect(s, s, inDst)) return;
        const int n = s.Width();
        for (int y = s.Top; y < s.Bottom; ++y) {
            const TColor32* sp = source.PixelPtr(s.Left, y);
            TColor32* dp = PixelPtr(s.Left + dx, y + dy);
            if (blend) BlendLine(sp, dp, n, master);
            else std::memcpy(dp, sp, size_t(n) * sizeof(TColor32));
        }
        Changed();
        return;
    }

    NearestAxis cols, rows;
    if (!MapNearest(dstRect.Left, dstRect.Width(), FWidth, srcRect.Left, srcRect.Width(), source.Width(), false, cols) ||
        !MapNearest(dstRect.Top, dstRect.Height(), FHeight, srcRect.Top, srcRect.Height(), source.Height(), false, rows))
        return;
    if (dynamic_cast<const TLinearResampler*>(&source.Resampler())) {
        TRect clip;
        rtl::IntersectRect(clip, srcRect, source.BoundsRect()); // non-empty: the maps found pixels
        StretchLinear(*this, cols, rows, dstRect, srcRect, clip, source, blend, master);
    } else {
        StretchNearest(*this, cols, rows, source, blend, master);
    }
    Changed();
}

void StretchCopy(TBitmap32& dst, int dstX, int dstY, int dstW, int dstH, const TBitmap32& src, int srcX, int srcY,
                 int srcW, int srcH)
{
    if (dstW == 0 || dstH == 0 || srcW == 0 || srcH == 0 || dst.Empty() || src.Empty()) return;
    if (&dst == &src) {
        const TBitmap32 copy(src);
        StretchCopy(dst, dstX, dstY, dstW, dstH, copy, srcX, srcY, srcW, srcH);
        return;
    }
    // A negative extent spans [start + extent, start); mirroring when the signs differ.
    const bool mirrorX = (dstW < 0) != (srcW < 0), mirrorY = (dstH < 0) != (srcH < 0);
    auto normalise = [](int& start, int& len) {
        if (len < 0) { start += len; len = -len; }
    };
    normalise(dstX, dstW);
    normalise(dstY, dstH);
    normalise(srcX, srcW);
    normalise(srcY, srcH);
    NearestAxis cols, rows;
    if (!MapNearest(dstX, dstW, dst.Width(), srcX, srcW, src.Width(), mirrorX, cols) ||
        !MapNearest(dstY, dstH, dst.Height(), srcY, srcH, src.Height(), mirrorY, rows))
        return;
    StretchNearest(dst, cols, rows, src, false, 255);
    dst.Changed();
}

} // namespace gr32
