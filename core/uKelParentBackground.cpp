/*
 * Fills a see-through control's buffer with what lies behind it, and reports desktop and monitor
 * rectangles. Registered provider functions are asked in order, and the first that recognises the
 * parent supplies its finished picture and offset. When there is no picture, the parent paints
 * itself into the buffer through a device context. Monitor lookups fall back to the desktop
 * rectangle, and module initialization sets IsNT.
 */
#include "core/uKelParentBackground.h"

#include "platform/vcl/Forms.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <vector>

namespace kelskin {

using rtl::TRect;
using namespace win;

bool IsNT = false;

namespace {

std::vector<TKelBackgroundProvider>& Providers()
{
    // As a function-local static, the list is built on first use, so providers can register before
    // or after other static objects are constructed.
    static std::vector<TKelBackgroundProvider> list;
    return list;
}

// The parent paints itself into Dest, the buffer's origin at the control's place.
void PaintParentInto(vcl::TWinControl* Control, vcl::TWinControl* Parent, gr32::TBitmap32& Dest)
{
    if (Dest.Empty()) return;
    const HDC dc = CreateBitmap32DC(&Dest);
    // The saved state lets RestoreDC undo the viewport shift and the clip on both the normal and
    // the throwing path, before the context is deleted.
    const int saved = SaveDC(dc);
    POINT org{};
    GetViewportOrgEx(dc, &org);
    // For example, a control at (30, 10) puts the parent's point (30, 10) on buffer pixel (0, 0).
    SetViewportOrgEx(dc, org.X - Control->Left(), org.Y - Control->Top(), nullptr);
    IntersectClipRect(dc, 0, 0, Parent->ClientWidth(), Parent->ClientHeight());
    try {
        Parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        Parent->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    } catch (...) {
        RestoreDC(dc, saved);
        DeleteDC(dc);
        throw;
    }
    RestoreDC(dc, saved);
    DeleteDC(dc);
}

} // namespace

void RegisterBackgroundProvider(TKelBackgroundProvider Provider)
{
    auto& list = Providers();
    // Null and already listed providers are skipped, so each provider is asked at most once per
    // lookup.
    if (Provider && std::find(list.begin(), list.end(), Provider) == list.end()) list.push_back(Provider);
}

void UnregisterBackgroundProvider(TKelBackgroundProvider Provider)
{
    auto& list = Providers();
    list.erase(std::remove(list.begin(), list.end(), Provider), list.end());
}

TKelParentBackground FindParentBackground(vcl::TWinControl* Parent)
{
    TKelParentBackground result;
    if (!Parent) return result;
    // A copy: a provider may register or unregister others.
    const auto list = Providers();
    for (auto provider : list) {
        TKelParentBackground answer;
        // The first true answer wins even without a picture; DrawParentBackground then lets the
        // parent paint itself.
        if (provider(Parent, answer)) return answer;
    }
    return result;
}

void DrawParentBackground(vcl::TWinControl* Control, gr32::TBitmap32& Dest, const TRect& R)
{
    if (!Control) return;
    vcl::TWinControl* parent = Control->Parent();
    if (!parent) return;
    TKelParentBackground bg;
    if (!Control->ComponentState().Contains(vcl::csDesigning)) bg = FindParentBackground(parent);
    if (bg.Picture && !bg.Picture->Empty()) {
        TRect src = R;
        // For example, R (5, 5, 25, 15) with Offset (2, 3) reads the picture's rectangle (7, 8,
        // 27, 18).
        rtl::OffsetRect(src, bg.Offset.X, bg.Offset.Y);
        bg.Picture->DrawTo(Dest, Dest.ClipRect(), src);
        return;
    }
    PaintParentInto(Control, parent, Dest);
}

void PaintParentBackground(vcl::TWinControl* Control, gr32::TBitmap32& Dest, const TRect& R)
{
    DrawParentBackground(Control, Dest, R);
}

bool MultiMonitorAvailable()
{
    return GetSystemMetrics(SM_CMONITORS) > 1;
}

void GetDesktopRect(bool WorkArea, TRect& R)
{
    if (WorkArea) {
        RECT r{};
        // If the call fails, or WorkArea is false, the full screen size is used instead.
        if (SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0)) {
            R = r;
            return;
        }
    }
    if (vcl::Screen)
        R = TRect(0, 0, vcl::Screen->Width(), vcl::Screen->Height());
    else
        R = TRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

void GetMonitorRect(HWND Wnd, bool WorkArea, TRect& R)
{
    if (!MultiMonitorAvailable()) {
        GetDesktopRect(WorkArea, R);
        return;
    }
    MONITORINFO info;
    info.cbSize = 40;
    const HMONITOR m = MonitorFromWindow(Wnd, MONITOR_DEFAULTTONEAREST);
    if (!m || !GetMonitorInfo(m, &info)) {
        GetDesktopRect(WorkArea, R);
        return;
    }
    R = WorkArea ? info.rcWork : info.rcMonitor;
}

void InitializeKelParentBackground()
{
    OSVERSIONINFO info;
    IsNT = GetVersionEx(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

void FinalizeKelParentBackground()
{
    IsNT = false;
}

void RegisterKelParentBackgroundUnit()
{
    vcl::RegisterUnit(u"uKelParentBackground", InitializeKelParentBackground, FinalizeKelParentBackground);
}

} // namespace kelskin
