#include "core/uKelPictureDraw.h"

#include "core/uKelComm.h"
#include "platform/gr32/Transforms.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace kelskin {

using gr32::TBitmap32;
using gr32::TColor32;
using rtl::TRect;

void DrawAutoStretch(const TKelSkinImage& Image, TBitmap32& Dest, bool Opaque)
{
    const int w = Image.Width(), h = Image.Height();
    const int a = std::max(w / 3, 1), t = std::max(h / 3, 1);
    TRect inner{a, t, 2 * a, 2 * t};
    if (w == Dest.Width()) inner = {0, t, 0, 2 * t};
    if (h == Dest.Height()) inner = {a, 0, 2 * a, 0};
    DrawNinePart(Image, Dest, inner, Opaque);
}

void DrawByFillType(const TKelSkinImage& Image, TBitmap32& Dest, TKelPngFillType FillType)
{
    switch (FillType) {
    case ftNormal: Dest.Draw(0, 0, Image); break;
    case ftTile: DrawTiled(Image, Dest); break;
    case ftAutoStretch: DrawAutoStretch(Image, Dest, false); break;
    case ftCenter:
        Dest.Draw((Dest.Width() - Image.Width()) / 2, (Dest.Height() - Image.Height()) / 2, Image);
        break;
    }
}

namespace {

// The tile columns and rows that land in the destination: column c is drawn at
// OffsetX + c * w for c in [first, last), counted within the loop's bounds
// 0 .. dw div w (inclusive), so nothing is drawn that the plain loop would not draw.
struct TileSpan {
    int first = 0;
    int last = 0;
};

TileSpan VisibleTiles(int64_t offset, int size, int extent)
{
    const int64_t count = int64_t(extent / size) + 1;
    // Tiles ending at or before 0 and starting at or after extent are invisible.
    int64_t first = offset + size > 0 ? 0 : (-offset - size) / size + 1;
    int64_t last = offset >= extent ? 0 : (extent - offset + size - 1) / size;
    first = std::min(first, count);
    last = std::clamp(last, first, count);
    return {int(first), int(last)};
}

// Narrow tiles are drawn a band at a time: one row of tiles copied side by side into a
// strip (the tile's own pixels and properties), then one draw of the strip per tile
// row. Blending is per pixel, so the result is the same as tile by tile, with long
// rows instead of many short ones.
constexpr int kStripMinColumns = 4;
constexpr int64_t kStripMaxPixels = int64_t(1) << 20;

} // namespace

void DrawTiledAt(const TBitmap32& Image, TBitmap32& Dest, int OffsetX, int OffsetY)
{
    if (Image.Empty() || Dest.Empty()) return;
    const int w = Image.Width(), h = Image.Height(), dw = Dest.Width(), dh = Dest.Height();
    const TileSpan cols = VisibleTiles(OffsetX, w, dw), rows = VisibleTiles(OffsetY, h, dh);
    if (cols.first >= cols.last || rows.first >= rows.last) return;
    const int64_t x0 = int64_t(OffsetX) + int64_t(cols.first) * w;
    auto tiles = [&] {
        const int columns = cols.last - cols.first;
        if (columns >= kStripMinColumns && int64_t(columns) * w * h <= kStripMaxPixels) {
            TBitmap32 strip;
            Image.CopyPropertiesTo(strip);
            strip.SetSize(columns * w, h);
            for (int y = 0; y < h; ++y)
                for (int c = 0; c < columns; ++c)
                    std::memcpy(strip.PixelPtr(c * w, y), Image.ScanLine(y), size_t(w) * sizeof(TColor32));
            for (int row = rows.first; row < rows.last; ++row)
                Dest.Draw(int(x0), int(int64_t(OffsetY) + int64_t(row) * h), strip);
            return;
        }
        for (int row = rows.first; row < rows.last; ++row)
            for (int column = cols.first; column < cols.last; ++column)
                Dest.Draw(int(int64_t(OffsetX) + int64_t(column) * w), int(int64_t(OffsetY) + int64_t(row) * h), Image);
    };
    // Listeners see one change for the whole loop; the bracket and the lock are
    // released also when drawing raises.
    Dest.Lock();
    try {
        Dest.BeginUpdate();
        try {
            tiles();
        } catch (...) {
            try { Dest.EndUpdate(); } catch (...) {}
            throw;
        }
        Dest.EndUpdate();
    } catch (...) {
        Dest.Unlock();
        throw;
    }
    Dest.Unlock();
}

void DrawScaledCover(const TBitmap32& Source, TBitmap32& Dest, float ExtraScale)
{
    if (Source.Empty() || Dest.Empty()) return;
    const int sw = Source.Width(), sh = Source.Height(), dw = Dest.Width(), dh = Dest.Height();
    const float sx = float(dw) / float(sw), sy = float(dh) / float(sh);
    const float scale = (sx > sy ? sx : sy) + ExtraScale;
    if (!std::isfinite(scale) || !(scale > 0)) return;

    gr32::TAffineTransformation t;
    t.SrcRect = gr32::FloatRect(0, 0, sw, sh);
    t.Scale(scale);
    const TRect bounds = RoundFloatRect(t.GetTransformedBounds());
    const int64_t tw = int64_t(bounds.Right) - bounds.Left, th = int64_t(bounds.Bottom) - bounds.Top;
    if (tw <= 0 || th <= 0) return;
    // The scaled picture sits centred at (ox, oy); only the part inside Dest is computed,
    // pixel for pixel as in a full-size intermediate picture.
    const int64_t ox = (dw - tw) / 2, oy = (dh - th) / 2;
    const int64_t x0 = std::max<int64_t>(ox, 0), y0 = std::max<int64_t>(oy, 0);
    const int64_t x1 = std::min<int64_t>(ox + tw, dw), y1 = std::min<int64_t>(oy + th, dh);
    if (x0 >= x1 || y0 >= y1) return;
    t.Translate(double(std::min<int64_t>(ox, 0)), double(std::min<int64_t>(oy, 0)));

    // The sampling picture: the source with a linear resampler whose edges fade out.
    // A copy, so the caller's picture keeps its resampler and fires no change.
    TBitmap32 sampled(Source);
    sampled.SetResampler<gr32::TLinearResampler>().PixelAccessMode = gr32::pamTransparentEdge;
    TBitmap32 scaled(int(x1 - x0), int(y1 - y0));
    gr32::Transform(scaled, sampled, t);
    Dest.Draw(int(x0), int(y0), scaled);
}

void AdjustBitmapHSL(TBitmap32& Bitmap, int DHue, int DSat, int DLight)
{
    const auto shift = [&](TColor32 rgb) {
        uint8_t h, s, l;
        gr32::RGBtoHSL(rgb, h, s, l);
        h = uint8_t(uint32_t(h) + uint32_t(DHue));
        const int64_t sat = DSat > 0 ? int64_t(s) + DSat : int64_t(s) + int64_t(s) * DSat / 100;
        const int64_t light = int64_t(l) + DLight;
        return gr32::HSLtoRGB(h, uint8_t(std::clamp<int64_t>(sat, 0, 255)),
                              uint8_t(std::clamp<int64_t>(light, 0, 255))) | 0xFF000000u;
    };
    // The result depends on the colour alone: remember recent ones (flat regions and
    // repeating colours are the rule in skin pictures). Keys are 24-bit colours, so
    // an all-ones key marks an empty slot.
    constexpr size_t kSlots = 1024;
    std::array<TColor32, kSlots> keys, values;
    keys.fill(0xFFFFFFFFu);
    TColor32 lastKey = 0xFFFFFFFFu, lastValue = 0;
    TColor32* p = Bitmap.Bits();
    TColor32* const end = p + size_t(Bitmap.Width()) * size_t(Bitmap.Height());
    for (; p != end; ++p) {
        const TColor32 rgb = *p & 0x00FFFFFFu;
        if (rgb != lastKey) {
            const size_t slot = (rgb * 2654435761u) >> 22;
            if (keys[slot] != rgb) {
                keys[slot] = rgb;
                values[slot] = shift(rgb);
            }
            lastKey = rgb;
            lastValue = values[slot];
        }
        *p = lastValue;
    }
    Bitmap.Changed();
}

rtl::TRect RoundFloatRect(const gr32::TFloatRect& R)
{
    const auto round = [](double v) {
        if (std::isnan(v)) return 0;
        return int(rtl::Round(std::clamp(v, -2147483648.0, 2147483647.0)));
    };
    return {round(R.Left), round(R.Top), round(R.Right), round(R.Bottom)};
}

} // namespace kelskin
