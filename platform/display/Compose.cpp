/*
 * Builds an opaque picture of a screen area from the layers. ComposeLayers fills the background,
 * then, for each layer in EnumLayers order, takes the ShownParts in window coordinates, shifts
 * them by the layer's Bounds into screen coordinates, and lets ComposeRect clip each part to the
 * area and write its pixels.
 */
#include "platform/display/Compose.h"

#include "platform/gr32/Blend.h"

#include <algorithm>

namespace display {

namespace {

// screenRect is one shown part in screen coordinates; the source is indexed relative to Bounds and
// the destination relative to area.
void ComposeRect(gr32::TBitmap32& dst, const TRect& area, const TLayer& layer, const TRect& screenRect)
{
    TRect r;
    if (!rtl::IntersectRect(r, screenRect, area)) return;
    // Only RGB is compared, so a key of 0x80FF00FF matches a pixel of 0x00FF00FF.
    const gr32::TColor32 key = layer.ColorKey & 0x00FFFFFF;
    for (int y = r.Top; y < r.Bottom; ++y) {
        const gr32::TColor32* src = layer.Surface->PixelPtr(r.Left - layer.Bounds.Left, y - layer.Bounds.Top);
        gr32::TColor32* d = dst.PixelPtr(r.Left - area.Left, y - area.Top);
        for (int x = r.Left; x < r.Right; ++x, ++src, ++d) {
            const gr32::TColor32 s = *src;
            if (layer.UseColorKey && (s & 0x00FFFFFF) == key) continue;
            // Each case sets alpha to 0xFF, keeping the result opaque for the layers above.
            switch (layer.Blend) {
            case TLayerBlend::Opaque: *d = s | 0xFF000000; break;
            case TLayerBlend::ConstantAlpha:
                *d = gr32::BlendWeighted(s | 0xFF000000, *d, layer.Alpha) | 0xFF000000;
                break;
            case TLayerBlend::PerPixel: *d = gr32::BlendPixel(s, *d, layer.Alpha) | 0xFF000000; break;
            }
        }
    }
}

} // namespace

std::vector<TRect> ShownParts(const TLayer& layer)
{
    std::vector<TRect> parts;
    if (!layer.Surface) return parts;
    // Only the pixels the surface really has can show.
    const TRect has = rtl::Rect(0, 0, std::min(layer.Bounds.Width(), layer.Surface->Width()),
                                std::min(layer.Bounds.Height(), layer.Surface->Height()));
    if (!layer.Region) {
        if (!rtl::IsRectEmpty(has)) parts.push_back(has);
        return parts;
    }
    // Parts that fall wholly outside the surface's pixels are dropped.
    for (TRect part : *layer.Region)
        if (rtl::IntersectRect(part, part, has)) parts.push_back(part);
    return parts;
}

gr32::TBitmap32 ComposeLayers(const TRect& area, gr32::TColor32 background)
{
    gr32::TBitmap32 screen(area.Width(), area.Height());
    std::fill(screen.Bits(), screen.Bits() + static_cast<size_t>(screen.Width()) * screen.Height(),
              background | 0xFF000000);
    EnumLayers([&](const TLayer& layer) {
        if (!layer.Surface || layer.Minimized) return;
        for (TRect part : ShownParts(layer)) {
            rtl::OffsetRect(part, layer.Bounds.Left, layer.Bounds.Top);
            ComposeRect(screen, area, layer, part);
        }
    });
    return screen;
}

} // namespace display
