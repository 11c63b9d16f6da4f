#include "platform/display/Headless.h"

#include "platform/base/SysUtils.h"
#include "platform/codecs/Codecs.h"
#include "platform/gr32/Blend.h"

#include <algorithm>

namespace display {

THeadlessDesktop::THeadlessDesktop() : FMonitors{DefaultMonitor()} {}

TMonitor THeadlessDesktop::DefaultMonitor()
{
    return {rtl::Rect(0, 0, 1280, 800), rtl::Rect(0, 0, 1280, 760)};
}

void THeadlessDesktop::SetNow(uint64_t now)
{
    if (now < FNow) throw rtl::EArgumentException("The virtual clock cannot go backward");
    FNow = now;
}

void THeadlessDesktop::WaitForInput(std::optional<uint64_t> deadline)
{
    std::optional<uint64_t> next = NextInputTime();
    if (deadline && (!next || *deadline < *next)) next = deadline;
    if (!next) {
        throw EIdleDeadlock(
            "The message loop waits with no timer due and no scripted input left; on the "
            "headless desktop it would wait forever (script the input the loop needs)");
    }
    if (*next > FNow) FNow = *next;
}

bool THeadlessDesktop::PopInput(TInputEvent& event)
{
    if (FInput.empty() || FInput.front().Time > FNow) return false;
    event = FInput.front();
    FInput.pop_front();
    if (event.Kind == TInputKind::MouseMove || event.HasPos) FCursor = event.Pos;
    return true;
}

std::optional<uint64_t> THeadlessDesktop::NextInputTime() const
{
    if (FInput.empty()) return std::nullopt;
    return FInput.front().Time;
}

void THeadlessDesktop::QueueInput(const TInputEvent& event)
{
    auto pos = std::upper_bound(FInput.begin(), FInput.end(), event.Time,
                                [](uint64_t t, const TInputEvent& e) { return t < e.Time; });
    FInput.insert(pos, event);
}

void THeadlessDesktop::SetMonitors(const std::vector<TMonitor>& monitors)
{
    if (monitors.empty()) throw rtl::EArgumentException("A desktop needs at least one monitor");
    for (const auto& m : monitors) {
        TRect inside;
        if (rtl::IsRectEmpty(m.Monitor) || rtl::IsRectEmpty(m.Work) ||
            !rtl::IntersectRect(inside, m.Monitor, m.Work) || !(inside == m.Work)) {
            throw rtl::EArgumentException(
                "A monitor needs a non-empty rectangle and a work area inside it");
        }
    }
    FMonitors = monitors;
}

gr32::TBitmap32 THeadlessDesktop::Capture() const
{
    return Capture(VirtualScreen(FMonitors));
}

gr32::TBitmap32 THeadlessDesktop::Capture(const TRect& area) const
{
    return ComposeLayers(area, FDesktopColor);
}

void THeadlessDesktop::SavePng(const std::string& fileName) const
{
    codecs::WriteFileBytes(fileName, codecs::EncodePng(Capture(), 6, false));
}

namespace {

void ComposeRect(gr32::TBitmap32& dst, const TRect& area, const TLayer& layer, const TRect& screenRect)
{
    TRect r;
    if (!rtl::IntersectRect(r, screenRect, area)) return;
    const gr32::TColor32 key = layer.ColorKey & 0x00FFFFFF;
    for (int y = r.Top; y < r.Bottom; ++y) {
        const gr32::TColor32* src = layer.Surface->PixelPtr(r.Left - layer.Bounds.Left, y - layer.Bounds.Top);
        gr32::TColor32* d = dst.PixelPtr(r.Left - area.Left, y - area.Top);
        for (int x = r.Left; x < r.Right; ++x, ++src, ++d) {
            const gr32::TColor32 s = *src;
            if (layer.UseColorKey && (s & 0x00FFFFFF) == key) continue;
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

gr32::TBitmap32 ComposeLayers(const TRect& area, gr32::TColor32 background)
{
    gr32::TBitmap32 screen(area.Width(), area.Height());
    std::fill(screen.Bits(), screen.Bits() + static_cast<size_t>(screen.Width()) * screen.Height(),
              background | 0xFF000000);
    EnumLayers([&](const TLayer& layer) {
        if (!layer.Surface || layer.Minimized) return;
        // Only the pixels the surface really has can show.
        TRect bounds = layer.Bounds;
        bounds.Right = std::min(bounds.Right, bounds.Left + layer.Surface->Width());
        bounds.Bottom = std::min(bounds.Bottom, bounds.Top + layer.Surface->Height());
        if (!layer.Region) {
            ComposeRect(screen, area, layer, bounds);
            return;
        }
        for (TRect part : *layer.Region) {
            rtl::OffsetRect(part, layer.Bounds.Left, layer.Bounds.Top);
            if (rtl::IntersectRect(part, part, bounds)) ComposeRect(screen, area, layer, part);
        }
    });
    return screen;
}

} // namespace display
