// Update regions, WM_PAINT and friends, window DCs and their visible regions,
// window regions.
#include "platform/display/Compose.h"
#include "platform/win/Internal.h"
#include "platform/win/WinGdi.h"

#include <algorithm>
#include <string_view>

namespace win {

using namespace detail;

namespace detail {

namespace {

bool PaintsItself(const TWnd* w)
{
    const TWnd* r = Root(const_cast<TWnd*>(w));
    return r && !(r->LayerMode == TLayerMode::Update);
}

void ApplyUpdate(TWnd* w, const TRegion& clientPart, bool frameTouched, UINT flags)
{
    if (flags & RDW_INVALIDATE) {
        if (!clientPart.IsEmpty()) {
            w->Update.Unite(clientPart);
            if (flags & RDW_ERASE) w->ErasePending = true;
        }
        if ((flags & RDW_FRAME) && frameTouched) w->NcPending = true;
        if (flags & RDW_INTERNALPAINT) w->InternalPaint = true;
    } else if (flags & RDW_VALIDATE) {
        w->Update.Subtract(clientPart);
        if (w->Update.IsEmpty() || (flags & RDW_NOERASE)) w->ErasePending = false;
        if (flags & RDW_NOFRAME) w->NcPending = false;
        if (flags & RDW_NOINTERNALPAINT) w->InternalPaint = false;
    }
}

// rgn: window coordinates of w.
void UpdateRec(TWnd* w, const TRegion& rgn, UINT flags)
{
    if ((flags & RDW_INVALIDATE) && (!Visible(w) || !PaintsItself(w))) return;
    const TRect client = w->Client;
    TRegion clientPart = rgn.Intersected(client);
    clientPart.Offset(-client.Left, -client.Top);
    const bool frameTouched = !rgn.Subtracted(client).IsEmpty();
    ApplyUpdate(w, clientPart, frameTouched, flags);
    const bool recurse =
        (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->Style & WS_CLIPCHILDREN));
    if (!recurse) return;
    for (HWND c : w->Children) {
        TWnd* cw = Find(c);
        if (!cw || !(cw->Style & WS_VISIBLE)) continue;
        TRegion r = rgn.Intersected(client);
        r.Offset(-client.Left - cw->Rect.Left, -client.Top - cw->Rect.Top);
        r = r.Intersected(rtl::Rect(0, 0, cw->Width(), cw->Height()));
        if (r.IsEmpty()) continue;
        UpdateRec(cw, r, (flags & RDW_INVALIDATE) ? flags | RDW_FRAME : flags);
    }
}

void EraseNow(HWND h)
{
    TWnd* w = Find(h);
    if (!w) return;
    if (w->NcPending) {
        w->NcPending = false;
        SendSys(h, WM_NCPAINT, 1, 0);
        if (!(w = Find(h))) return;
    }
    if (w->ErasePending && !w->Update.IsEmpty()) {
        HDC dc = MakeWindowDC(h, false, (w->Style & WS_CLIPCHILDREN) != 0, (w->Style & WS_CLIPSIBLINGS) != 0);
        FindDC(dc)->Extra = w->Update;
        const LRESULT r = SendSys(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        FreeDC(dc);
        if (r && (w = Find(h))) w->ErasePending = false;
    }
}

} // namespace

bool NeedsPaint(const TWnd* w)
{
    return !w->Update.IsEmpty() || w->NcPending || w->InternalPaint;
}

void ClearUpdate(TWnd* w, bool recurse)
{
    w->Update = TRegion();
    w->NcPending = w->ErasePending = w->InternalPaint = false;
    if (!recurse) return;
    for (HWND c : w->Children)
        if (TWnd* cw = Find(c)) ClearUpdate(cw, true);
}

void Invalidate(HWND h, const TRegion* clientRgn, UINT flags)
{
    TWnd* w = FindOrDesktop(h);
    if (!w) return;
    if (w->IsDesktop) {
        const auto tops = w->Children;
        for (HWND t : tops) Invalidate(t, nullptr, flags | RDW_FRAME);
        return;
    }
    TRegion rgn;
    if (clientRgn) {
        rgn = *clientRgn;
        rgn.Offset(w->Client.Left, w->Client.Top);
    } else {
        rgn = TRegion((flags & (RDW_FRAME | RDW_NOFRAME)) ? rtl::Rect(0, 0, w->Width(), w->Height()) : w->Client);
    }
    UpdateRec(w, rgn, flags);
}

void PaintNow(HWND h, UINT flags)
{
    TWnd* w = FindOrDesktop(h);
    if (!w) return;
    if (!w->IsDesktop) {
        if (!Visible(w)) return;
        if (flags & RDW_UPDATENOW) {
            if (NeedsPaint(w)) SendSys(h, WM_PAINT, 0, 0);
        } else if (flags & RDW_ERASENOW) {
            EraseNow(h);
        }
        if (!(w = Find(h))) return;
    }
    if (flags & RDW_NOCHILDREN) return;
    const auto children = w->Children;
    for (HWND c : children) PaintNow(c, flags & ~RDW_NOCHILDREN);
}

TRegion VisibleRegion(TWnd* w, bool wholeWindow, bool clipChildren, bool clipSiblings)
{
    TWnd* root = Root(w);
    if (!root || !root->Surface) return {};
    for (const TWnd* c = w; c && c->IsChild(); c = FindOrDesktop(c->Parent))
        if (!(c->Style & WS_VISIBLE)) return {};
    const TPoint off = OffsetInRoot(w);
    TRect area = wholeWindow ? rtl::Rect(0, 0, w->Width(), w->Height()) : w->Client;
    rtl::OffsetRect(area, off.X, off.Y);
    TRegion rgn(area);
    auto windowShape = [](const TWnd* x, TPoint at) {
        TRegion r(rtl::Bounds(at.X, at.Y, x->Width(), x->Height()));
        if (x->WndRgn) {
            TRegion shape = *x->WndRgn;
            shape.Offset(at.X, at.Y);
            r.Intersect(shape);
        }
        return r;
    };
    rgn.Intersect(windowShape(w, off));
    bool siblings = clipSiblings;
    for (TWnd* cur = w; cur->IsChild();) {
        TWnd* p = FindOrDesktop(cur->Parent);
        if (!p) break;
        const TPoint poff = OffsetInRoot(p);
        TRect pc = p->Client;
        rtl::OffsetRect(pc, poff.X, poff.Y);
        rgn = rgn.Intersected(pc);
        rgn.Intersect(windowShape(p, poff));
        if (siblings) {
            for (HWND s : p->Children) {
                if (s == cur->Handle) break;
                TWnd* sw = Find(s);
                if (sw && (sw->Style & WS_VISIBLE)) rgn.Subtract(windowShape(sw, OffsetInRoot(sw)));
            }
        }
        cur = p;
        siblings = (cur->Style & WS_CLIPSIBLINGS) != 0;
    }
    if (clipChildren) {
        for (HWND c : w->Children) {
            TWnd* cw = Find(c);
            if (cw && (cw->Style & WS_VISIBLE)) rgn.Subtract(windowShape(cw, OffsetInRoot(cw)));
        }
    }
    return rgn.Intersected(root->Surface->BoundsRect());
}

HDC MakeWindowDC(HWND h, bool wholeWindow, bool clipChildren, bool clipSiblings)
{
    HDC dc = NewDC(TDCKind::Window);
    TDC* d = FindDC(dc);
    d->Wnd = h;
    d->WholeWindow = wholeWindow;
    d->ClipChildren = clipChildren;
    d->ClipSiblings = clipSiblings;
    return dc;
}

void ResizeSurface(TWnd* w)
{
    if (!w->Surface) return;
    constexpr int MaxSide = 16384;
    const int nw = std::clamp(w->Width(), 0, MaxSide), nh = std::clamp(w->Height(), 0, MaxSide);
    auto& old = *w->Surface;
    if (old.Width() == nw && old.Height() == nh) return;
    gr32::TBitmap32 fresh(nw, nh);
    const int cw = std::min(nw, old.Width()), ch = std::min(nh, old.Height());
    for (int y = 0; y < ch; ++y) std::copy_n(old.ScanLine(y), cw, fresh.ScanLine(y));
    old.SetSize(0, 0);
    *w->Surface = std::move(fresh);
}

LRESULT PaintControl(HWND h, UINT msg, WPARAM wParam, void (*paint)(HWND, HDC))
{
    if (msg == WM_PRINTCLIENT || wParam) {
        paint(h, reinterpret_cast<HDC>(wParam));
        return 0;
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    paint(h, dc);
    EndPaint(h, &ps);
    return 0;
}

} // namespace detail

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    if (hwnd && !Find(hwnd)) return FALSE;
    if (!hwnd) {
        Invalidate(S().Desktop, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        return TRUE;
    }
    const UINT flags = RDW_INVALIDATE | (erase ? RDW_ERASE : 0);
    if (!rect) {
        Invalidate(hwnd, nullptr, flags);
    } else {
        TRegion r(*rect);
        Invalidate(hwnd, &r, flags);
    }
    return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase)
{
    if (!Find(hwnd)) return FALSE;
    const UINT flags = RDW_INVALIDATE | (erase ? RDW_ERASE : 0);
    if (!rgn) {
        Invalidate(hwnd, nullptr, flags);
        return TRUE;
    }
    TGdiObj* o = FindObj(rgn, OBJ_REGION);
    if (!o) return FALSE;
    Invalidate(hwnd, &o->Rgn, flags);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    if (!Find(hwnd)) return FALSE;
    if (!rect) {
        Invalidate(hwnd, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
        return TRUE;
    }
    TRegion r(*rect);
    Invalidate(hwnd, &r, RDW_VALIDATE | RDW_NOCHILDREN);
    return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn)
{
    if (!Find(hwnd)) return FALSE;
    if (!rgn) return ValidateRect(hwnd, nullptr);
    TGdiObj* o = FindObj(rgn, OBJ_REGION);
    if (!o) return FALSE;
    Invalidate(hwnd, &o->Rgn, RDW_VALIDATE | RDW_NOCHILDREN);
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase)
{
    TWnd* w = Find(hwnd);
    if (!w) return FALSE;
    if (rect) *rect = w->Update.Bounds();
    if (erase && !w->Update.IsEmpty()) PaintNow(hwnd, RDW_ERASENOW | RDW_NOCHILDREN);
    return (w = Find(hwnd)) && !w->Update.IsEmpty();
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase)
{
    TWnd* w = Find(hwnd);
    TGdiObj* o = FindObj(rgn, OBJ_REGION);
    if (!w || !o) return RGN_ERROR;
    o->Rgn = w->Update;
    if (erase && !w->Update.IsEmpty()) PaintNow(hwnd, RDW_ERASENOW | RDW_NOCHILDREN);
    return o->Rgn.Complexity();
}

BOOL UpdateWindow(HWND hwnd)
{
    if (!Find(hwnd)) return FALSE;
    PaintNow(hwnd, RDW_UPDATENOW);
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags)
{
    auto& st = S();
    if (!hwnd) hwnd = st.Desktop;
    if (!FindOrDesktop(hwnd)) return FALSE;
    TDispatchScope scope;
    if (flags & (RDW_INVALIDATE | RDW_VALIDATE)) {
        std::optional<TRegion> r;
        if (rgn) {
            TGdiObj* o = FindObj(rgn, OBJ_REGION);
            if (!o) return FALSE;
            r = o->Rgn;
        } else if (rect) {
            r = TRegion(*rect);
        }
        Invalidate(hwnd, r ? &*r : nullptr, flags);
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) PaintNow(hwnd, flags);
    NotifyDisplay();
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps)
{
    TWnd* w = Find(hwnd);
    if (!w || !ps) return nullptr;
    TDispatchScope scope;
    if (w->NcPending) {
        w->NcPending = false;
        SendSys(hwnd, WM_NCPAINT, 1, 0);
        if (!(w = Find(hwnd))) return nullptr;
    }
    HDC dc = MakeWindowDC(hwnd, false, (w->Style & WS_CLIPCHILDREN) != 0, (w->Style & WS_CLIPSIBLINGS) != 0);
    FindDC(dc)->Extra = w->Update;
    *ps = PAINTSTRUCT{};
    ps->hdc = dc;
    ps->rcPaint = w->Update.Bounds();
    const bool erase = w->ErasePending;
    w->Update = TRegion();
    w->InternalPaint = false;
    w->ErasePending = false;
    if (erase) ps->fErase = SendSys(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps)
{
    if (ps && ps->hdc) FreeDC(ps->hdc);
    NotifyDisplay();
    return TRUE;
}

HDC GetDC(HWND hwnd)
{
    if (!hwnd) return GetDCEx(nullptr, nullptr, 0);
    TWnd* w = Find(hwnd);
    if (!w) return nullptr;
    return MakeWindowDC(hwnd, false, (w->Style & WS_CLIPCHILDREN) != 0, (w->Style & WS_CLIPSIBLINGS) != 0);
}

HDC GetWindowDC(HWND hwnd)
{
    if (!hwnd) return GetDC(nullptr);
    TWnd* w = Find(hwnd);
    if (!w) return nullptr;
    return MakeWindowDC(hwnd, true, false, (w->Style & WS_CLIPSIBLINGS) != 0);
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags)
{
    if (!hwnd) {
        HDC dc = NewDC(TDCKind::Screen);
        TDC* d = FindDC(dc);
        const TRect vs = display::VirtualScreen(display::Current().Monitors());
        d->Snapshot = std::make_unique<gr32::TBitmap32>(display::ComposeLayers(vs, display::Current().DesktopColor()));
        d->SnapshotOrigin = vs.TopLeft();
        return dc;
    }
    TWnd* w = Find(hwnd);
    if (!w) return nullptr;
    HDC dc = MakeWindowDC(hwnd, (flags & DCX_WINDOW) != 0, (flags & DCX_CLIPCHILDREN) != 0,
                          (flags & DCX_CLIPSIBLINGS) != 0);
    if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
        if (TGdiObj* o = FindObj(clip, OBJ_REGION)) {
            // The region is in screen coordinates; the DC's device origin is the window's
            // (or its client area's) screen position.
            TRegion r = o->Rgn;
            TPoint org = ScreenOrigin(w);
            if (!(flags & DCX_WINDOW)) { org.X += w->Client.Left; org.Y += w->Client.Top; }
            r.Offset(-org.X, -org.Y);
            TDC* d = FindDC(dc);
            if (flags & DCX_INTERSECTRGN) {
                d->Extra = r;
            } else {
                TRegion all(rtl::Rect(-32768, -32768, 32767, 32767));
                all.Subtract(r);
                d->Extra = all;
            }
        }
    }
    return dc;
}

HDC CreateDCW(LPCWSTR driver, LPCWSTR, LPCWSTR, const void*)
{
    if (!driver || std::u16string_view(driver) != u"DISPLAY") return nullptr;
    return GetDCEx(nullptr, nullptr, 0);
}

HDC CreateDCA(LPCSTR driver, LPCSTR, LPCSTR, const void*)
{
    if (!driver || std::string_view(driver) != "DISPLAY") return nullptr;
    return GetDCEx(nullptr, nullptr, 0);
}

int ReleaseDC(HWND, HDC hdc)
{
    TDC* d = FindDC(hdc);
    if (!d || d->Kind == TDCKind::Memory) return 0;
    FreeDC(hdc);
    NotifyDisplay();
    return 1;
}

HWND WindowFromDC(HDC hdc)
{
    TDC* d = FindDC(hdc);
    return d && d->Kind == TDCKind::Window && Find(d->Wnd) ? d->Wnd : nullptr;
}

int SetWindowRgn(HWND hwnd, HRGN rgn, BOOL redraw)
{
    TWnd* w = Find(hwnd);
    if (!w) return 0;
    std::optional<TRegion> shape;
    if (rgn) {
        TGdiObj* o = FindObj(rgn, OBJ_REGION);
        if (!o) return 0;
        shape = std::move(o->Rgn);
        S().Gdi.erase(rgn); // the system owns it now
    }
    const bool same = shape.has_value() == w->WndRgn.has_value() && (!shape || *shape == *w->WndRgn);
    w->WndRgn = std::move(shape);
    if (!same && redraw && Visible(w)) {
        TDispatchScope scope;
        if (w->IsChild()) {
            TRegion area(w->Rect);
            Invalidate(w->Parent, &area, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        } else {
            Invalidate(hwnd, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        }
        PaintNow(hwnd, RDW_ERASENOW);
    }
    NotifyDisplay();
    return 1;
}

int GetWindowRgn(HWND hwnd, HRGN rgn)
{
    TWnd* w = Find(hwnd);
    TGdiObj* o = FindObj(rgn, OBJ_REGION);
    if (!w || !o || !w->WndRgn) return RGN_ERROR;
    o->Rgn = *w->WndRgn;
    return o->Rgn.Complexity();
}

} // namespace win
