// The parent's background for see-through skinned controls, and the rectangle of the
// monitor a window is on. These are services of the library's common drawing module;
// they live in a module of their own because they need the window system and the
// toolkit's controls rather than pictures.
//
// A parent gives its background in one of two ways: a higher layer (the skinned form,
// the skinned controls, tab sheets and page controls) registers a background provider
// that hands out the parent's finished background picture and where the parent's
// client origin lies in it; a parent no provider knows paints itself into the child's
// buffer (WM_ERASEBKGND and WM_PAINT with the buffer's context, its viewport moved so
// that the buffer's origin shows the child's place, clipped to the parent's client area).
//
// Decisions:
// - Providers are asked in registration order; the first that knows the parent
//   decides, also when it answers "no picture" (a form without a skin component).
// - In the form designer the picture is never used; the parent always paints itself.
// - GetMonitorRect falls back to the desktop rectangle (GetDesktopRect) when it
//   cannot get the monitor's information, so its result is always defined.
// - The multi-monitor functions exist on every system this runs on and are called
//   directly; with one monitor the answer stays the primary screen, whatever window.
#pragma once

#include "platform/base/Types.h"
#include "platform/gr32/GR32.h"
#include "platform/vcl/Controls.h"

namespace kelskin {

// Set by the module's initialization: the platform reports itself as NT.
extern bool IsNT;

// What a parent gives its children as background.
struct TKelParentBackground {
    // The parent's background picture; null: the parent paints itself.
    const gr32::TBitmap32* Picture = nullptr;
    // Added to a child's rectangle (parent client coordinates) to find it in Picture.
    rtl::TPoint Offset;
};

// Answers for the parents it knows (true, Background filled), false for the others.
using TKelBackgroundProvider = bool (*)(vcl::TWinControl* Parent, TKelParentBackground& Background);
// Registering a provider twice lists it once.
void RegisterBackgroundProvider(TKelBackgroundProvider Provider);
void UnregisterBackgroundProvider(TKelBackgroundProvider Provider);
// The answer of the first provider that knows Parent (no picture when none does).
TKelParentBackground FindParentBackground(vcl::TWinControl* Parent);

// Fills Dest (the control's buffer) with what lies behind Control, whose rectangle in
// its parent's client coordinates is R. Nothing when Control has no parent.
void DrawParentBackground(vcl::TWinControl* Control, gr32::TBitmap32& Dest, const rtl::TRect& R);
// The skinned controls' entry: DrawParentBackground with the same arguments.
void PaintParentBackground(vcl::TWinControl* Control, gr32::TBitmap32& Dest, const rtl::TRect& R);

// More than one monitor.
bool MultiMonitorAvailable();
// The primary work area (WorkArea) or (0, 0, Screen.Width, Screen.Height).
void GetDesktopRect(bool WorkArea, rtl::TRect& R);
// The work area or the whole rectangle of the monitor nearest Wnd.
void GetMonitorRect(win::HWND Wnd, bool WorkArea, rtl::TRect& R);

void InitializeKelParentBackground();
void FinalizeKelParentBackground();
// Registers the unit "uKelParentBackground".
void RegisterKelParentBackgroundUnit();

} // namespace kelskin
