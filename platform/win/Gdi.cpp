// GDI objects, device contexts, their state and clipping, and regions.
#include "platform/win/Internal.h"
#include "platform/win/WinGdi.h"

#include <algorithm>
#include <cstring>

namespace win {

using namespace detail;

namespace detail {

// A bitmap keeps its pixels in one of three places, checked in order: an external TBitmap32, an
// owned TBitmap32, or the Dib vector. Ext wins over Own. With none of them the TPixels stays
// default.
TPixels TGdiObj::Pixels()
{
    TPixels p;
    if (Ext || Own) {
        gr32::TBitmap32* b = Ext ? Ext : Own.get();
        p.Bits = b->Bits();
        p.Width = b->Width();
        p.Height = b->Height();
        p.Stride = b->Width();
    } else if (!Dib.empty()) {
        p.Width = DibWidth;
        p.Height = DibHeight;
        // A bottom-up DIB starts Bits at the last row stored in memory and uses a negative stride.
        p.Stride = BottomUp ? -static_cast<ptrdiff_t>(DibWidth) : DibWidth;
        p.Bits = BottomUp ? Dib.data() + static_cast<size_t>(DibHeight - 1) * DibWidth : Dib.data();
    }
    return p;
}

namespace {

// Registers the object under a fresh handle in the shared table, which then owns it.
template <class H>
H AddObj(std::unique_ptr<TGdiObj> obj)
{
    HGDIOBJ h = NewHandle<HGDIOBJ>();
    S().Gdi[h] = std::move(obj);
    return static_cast<H>(h);
}

std::unique_ptr<TGdiObj> MakeObj(int type)
{
    auto o = std::make_unique<TGdiObj>();
    o->Type = type;
    return o;
}

LOGFONTW DefaultLogFont()
{
    LOGFONTW lf;
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    const char16_t face[] = u"Tahoma";
    // Copying the whole char16_t array also copies its terminating zero.
    std::copy(std::begin(face), std::end(face), lf.lfFaceName);
    return lf;
}

} // namespace

// Must run before NewDC, which reads entries of Stock. Stock objects are flagged so that
// DeleteObject keeps them and GdiObjectCount skips them.
void InitStock()
{
    auto& st = S();
    auto stock = [&](int index, std::unique_ptr<TGdiObj> o) {
        o->Stock = true;
        st.Stock[index] = AddObj<HGDIOBJ>(std::move(o));
    };
    auto brush = [&](int index, COLORREF c, bool null) {
        auto o = MakeObj(OBJ_BRUSH);
        o->Color = c;
        o->Null = null;
        stock(index, std::move(o));
    };
    auto pen = [&](int index, COLORREF c, bool null) {
        auto o = MakeObj(OBJ_PEN);
        o->Color = c;
        o->Null = null;
        o->PenStyle = null ? PS_NULL : PS_SOLID;
        stock(index, std::move(o));
    };
    brush(WHITE_BRUSH, 0xFFFFFF, false);
    brush(LTGRAY_BRUSH, 0xC0C0C0, false);
    brush(GRAY_BRUSH, 0x808080, false);
    brush(DKGRAY_BRUSH, 0x404040, false);
    brush(BLACK_BRUSH, 0x000000, false);
    brush(NULL_BRUSH, 0, true);
    pen(WHITE_PEN, 0xFFFFFF, false);
    pen(BLACK_PEN, 0x000000, false);
    pen(NULL_PEN, 0, true);
    // Both font slots get separate objects holding the same default font.
    for (int index : {SYSTEM_FONT, DEFAULT_GUI_FONT}) {
        auto o = MakeObj(OBJ_FONT);
        o->Font = DefaultLogFont();
        stock(index, std::move(o));
    }
    {
        // These carry no colour of their own; their colour comes from the DC's DCBrushColor and
        // DCPenColor at use.
        auto o = MakeObj(OBJ_BRUSH);
        o->DCColor = true;
        stock(DC_BRUSH, std::move(o));
        auto p = MakeObj(OBJ_PEN);
        p->DCColor = true;
        stock(DC_PEN, std::move(p));
    }
    // One brush per system colour index from 0 to COLOR_ENDCOLORS. Its colour is read through
    // GetSysColor at use, not at creation.
    for (int i = 0; i <= COLOR_ENDCOLORS; ++i) {
        auto o = MakeObj(OBJ_BRUSH);
        o->SysColor = i;
        o->Stock = true;
        st.SysBrushes[i] = AddObj<HBRUSH>(std::move(o));
    }
    // A 1×1 bitmap that every new memory DC starts with. Being stock, it can be selected into many
    // DCs at once.
    auto bmp = MakeObj(OBJ_BITMAP);
    bmp->Own = std::make_unique<gr32::TBitmap32>(1, 1);
    bmp->Stock = true;
    st.DefaultBitmap = AddObj<HGDIOBJ>(std::move(bmp));
}

TGdiObj* FindObj(HGDIOBJ h)
{
    // A null handle is never looked up.
    if (!h) return nullptr;
    auto& g = S().Gdi;
    auto it = g.find(h);
    return it == g.end() ? nullptr : it->second.get();
}

// Returns null for an unknown handle and also for a handle of a different type.
TGdiObj* FindObj(HGDIOBJ h, int type)
{
    TGdiObj* o = FindObj(h);
    return o && o->Type == type ? o : nullptr;
}

TDC* FindDC(HDC h)
{
    if (!h) return nullptr;
    auto& d = S().DCs;
    auto it = d.find(h);
    return it == d.end() ? nullptr : it->second.get();
}

// A new DC starts with the white brush, the black pen and the system font. Only memory DCs get the
// default bitmap.
HDC NewDC(TDCKind kind)
{
    auto& st = S();
    auto dc = std::make_unique<TDC>();
    dc->Handle = NewHandle<HDC>();
    dc->Kind = kind;
    dc->S.Brush = st.Stock[WHITE_BRUSH];
    dc->S.Pen = st.Stock[BLACK_PEN];
    dc->S.Font = st.Stock[SYSTEM_FONT];
    if (kind == TDCKind::Memory) dc->S.Bitmap = st.DefaultBitmap;
    HDC h = dc->Handle;
    st.DCs[h] = std::move(dc);
    return h;
}

// Unknown handles are ignored. The bitmap's link to this DC is cleared so it can be deleted or
// selected elsewhere, and a bitmap the DC owns is erased along with it.
void FreeDC(HDC h)
{
    auto& st = S();
    auto it = st.DCs.find(h);
    if (it == st.DCs.end()) return;
    TDC& dc = *it->second;
    if (TGdiObj* b = FindObj(dc.S.Bitmap, OBJ_BITMAP)) {
        if (b->SelectedIn == h) b->SelectedIn = nullptr;
        if (dc.OwnsBitmap) st.Gdi.erase(dc.S.Bitmap);
    }
    st.DCs.erase(it);
}

gr32::TColor32 ToColor32(COLORREF c)
{
    // The high byte of the COLORREF is dropped before conversion.
    return gr32::Color32(static_cast<gr32::TColor>(c & 0x00FFFFFF));
}

// Handle values from 1 to COLOR_ENDCOLORS+1 are read as a system colour index plus one, so the
// value 6 gives GetSysColor(5). After that come system-colour brushes, then DC brushes, then the
// brush's own colour. An unknown or null brush sets null and returns 0.
COLORREF BrushColor(TDC& dc, HBRUSH brush, bool& null)
{
    null = false;
    const auto v = reinterpret_cast<uintptr_t>(brush);
    if (v >= 1 && v <= COLOR_ENDCOLORS + 1) return GetSysColor(static_cast<int>(v - 1));
    TGdiObj* o = FindObj(brush, OBJ_BRUSH);
    if (!o || o->Null) {
        null = true;
        return 0;
    }
    if (o->SysColor >= 0) return GetSysColor(o->SysColor);
    if (o->DCColor) return dc.S.DCBrushColor;
    return o->Color;
}

// Resolves a DC to its pixels, the surface position of device point (0, 0), and the area it may
// touch.
bool ResolveTarget(TDC& dc, TTarget& t, bool withClip)
{
    switch (dc.Kind) {
    case TDCKind::Memory: {
        TGdiObj* b = FindObj(dc.S.Bitmap, OBJ_BITMAP);
        if (!b) return false;
        t.Px = b->Pixels();
        t.Origin = {};
        // A memory DC may touch its whole bitmap.
        t.Clip = TRegion(rtl::Rect(0, 0, t.Px.Width, t.Px.Height));
        break;
    }
    case TDCKind::Screen: {
        if (!dc.Snapshot) return false;
        t.Px = {dc.Snapshot->Bits(), dc.Snapshot->Width(), dc.Snapshot->Height(), dc.Snapshot->Width()};
        // A screen point (x, y) maps to surface point (x - SnapshotOrigin.X, y -
        // SnapshotOrigin.Y).
        t.Origin = {-dc.SnapshotOrigin.X, -dc.SnapshotOrigin.Y};
        t.Clip = TRegion(rtl::Rect(0, 0, t.Px.Width, t.Px.Height));
        break;
    }
    case TDCKind::Window: {
        TWnd* w = Find(dc.Wnd);
        TWnd* root = w ? Root(w) : nullptr;
        if (!root || !root->Surface) return false;
        auto& s = *root->Surface;
        t.Px = {s.Bits(), s.Width(), s.Height(), s.Width()};
        t.Origin = OffsetInRoot(w);
        // A client DC starts at the client rectangle, while a whole-window DC starts at the
        // window's top-left corner.
        if (!dc.WholeWindow) {
            t.Origin.X += w->Client.Left;
            t.Origin.Y += w->Client.Top;
        }
        t.Clip = VisibleRegion(w, dc.WholeWindow, dc.ClipChildren, dc.ClipSiblings);
        // Extra is held in device coordinates, so it is shifted onto the surface before being
        // intersected.
        if (dc.Extra) {
            TRegion e = *dc.Extra;
            e.Offset(t.Origin.X, t.Origin.Y);
            t.Clip.Intersect(e);
        }
        break;
    }
    }
    // The selected clip is also in device coordinates and is shifted the same way. Passing
    // withClip = false leaves it out.
    if (withClip && dc.S.Clip) {
        TRegion c = *dc.S.Clip;
        c.Offset(t.Origin.X, t.Origin.Y);
        t.Clip.Intersect(c);
    }
    return t.Px.Valid();
}

// Reads without the selected clip, so a blit can read any pixel of the source surface.
bool SourcePixels(TDC& dc, TPixels& px, TPoint& origin)
{
    TTarget t;
    if (!ResolveTarget(dc, t, false)) return false;
    px = t.Px;
    origin = t.Origin;
    return true;
}

} // namespace detail

// ---- DCs and objects -------------------------------------------------------------

HDC CreateCompatibleDC(HDC) { return NewDC(TDCKind::Memory); }

BOOL DeleteDC(HDC hdc)
{
    if (!FindDC(hdc)) return FALSE;
    FreeDC(hdc);
    return TRUE;
}

namespace {

// 2^28 = 268,435,456 pixels, which is 1 GiB at 4 bytes per pixel.
constexpr int64_t MaxBitmapPixels = int64_t(1) << 28;

bool SizeOk(int w, int h)
{
    // The product is taken in 64 bits so it cannot overflow. For example, 20000 × 20000 = 4e8 is
    // over the limit and is rejected.
    if (w < 0 || h < 0 || int64_t(w) * h > MaxBitmapPixels) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

} // namespace

HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    if (!SizeOk(width, height)) return nullptr;
    // A zero in either dimension gives a 1×1 bitmap; for example, 100×0 becomes 1×1.
    if (width == 0 || height == 0) width = height = 1;
    auto o = MakeObj(OBJ_BITMAP);
    o->Own = std::make_unique<gr32::TBitmap32>(width, height);
    return AddObj<HBITMAP>(std::move(o));
}

// The bits are copied only for a 32-bit count, as tightly packed rows of width × 4 bytes. Other
// depths give a blank bitmap, and the planes argument is ignored.
HBITMAP CreateBitmap(int width, int height, UINT, UINT bitCount, const void* bits)
{
    HBITMAP h = CreateCompatibleBitmap(nullptr, width, height);
    if (h && bits && bitCount == 32 && width > 0 && height > 0) {
        auto* b = FindObj(h)->Own.get();
        std::memcpy(b->Bits(), bits, static_cast<size_t>(width) * height * 4);
    }
    return h;
}

// Only 32-bit BI_RGB is accepted. A positive biHeight means bottom-up storage. The pixels start at
// zero, and *bits points into the object's Dib storage.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, void*, DWORD)
{
    if (bits) *bits = nullptr;
    if (!info) return nullptr;
    const auto& hdr = info->bmiHeader;
    const int w = hdr.biWidth;
    const int h = hdr.biHeight < 0 ? -hdr.biHeight : hdr.biHeight;
    if (hdr.biBitCount != 32 || hdr.biCompression != BI_RGB || w <= 0 || h <= 0 || !SizeOk(w, h)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto o = MakeObj(OBJ_BITMAP);
    o->Dib.assign(static_cast<size_t>(w) * h, 0);
    o->DibWidth = w;
    o->DibHeight = h;
    o->BottomUp = hdr.biHeight > 0;
    if (bits) *bits = o->Dib.data();
    return AddObj<HBITMAP>(std::move(o));
}

// Wraps the caller's bitmap without taking ownership; a null pointer throws.
HBITMAP CreateBitmap32Handle(gr32::TBitmap32* bitmap)
{
    if (!bitmap) throw rtl::EArgumentException("CreateBitmap32Handle needs a picture");
    auto o = MakeObj(OBJ_BITMAP);
    o->Ext = bitmap;
    return AddObj<HBITMAP>(std::move(o));
}

HDC CreateBitmap32DC(gr32::TBitmap32* bitmap)
{
    HBITMAP b = CreateBitmap32Handle(bitmap);
    HDC dc = NewDC(TDCKind::Memory);
    // OwnsBitmap is set only after SelectObject, because SelectObject refuses bitmaps once it is
    // set. From then on the DC keeps this bitmap, and FreeDC erases the wrapper.
    SelectObject(dc, b);
    FindDC(dc)->OwnsBitmap = true;
    return dc;
}

// An unknown handle gives an empty bitmap. Rows are copied through Row, so the stride sign is
// honoured and the output is always top-down.
gr32::TBitmap32 CopyBitmapPixels(HBITMAP bitmap)
{
    gr32::TBitmap32 out;
    TGdiObj* o = FindObj(bitmap, OBJ_BITMAP);
    if (!o) return out;
    TPixels p = o->Pixels();
    out.SetSize(p.Width, p.Height);
    for (int y = 0; y < p.Height; ++y) std::copy_n(p.Row(y), p.Width, out.ScanLine(y));
    return out;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj)
{
    TDC* dc = FindDC(hdc);
    TGdiObj* o = FindObj(obj);
    if (!dc || !o) return nullptr;
    HGDIOBJ old = nullptr;
    switch (o->Type) {
    case OBJ_BRUSH: old = dc->S.Brush; dc->S.Brush = obj; break;
    case OBJ_PEN: old = dc->S.Pen; dc->S.Pen = obj; break;
    case OBJ_FONT: old = dc->S.Font; dc->S.Font = obj; break;
    // Bitmaps go only into memory DCs. A non-stock bitmap already in another DC is refused, while
    // a stock bitmap may sit in many.
    case OBJ_BITMAP: {
        if (dc->Kind != TDCKind::Memory) return nullptr;
        if (o->SelectedIn && o->SelectedIn != hdc && !o->Stock) return nullptr;
        if (dc->OwnsBitmap) return nullptr; // a picture's own DC keeps its picture
        old = dc->S.Bitmap;
        // Clears the old bitmap's link before taking the new one, so the old one can be deleted or
        // selected elsewhere.
        if (TGdiObj* ob = FindObj(old, OBJ_BITMAP); ob && ob->SelectedIn == hdc) ob->SelectedIn = nullptr;
        if (!o->Stock) o->SelectedIn = hdc;
        dc->S.Bitmap = obj;
        break;
    }
    case OBJ_REGION:
        // A region becomes the clip, and its complexity code is returned in place of a handle.
        return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(SelectClipRgn(hdc, static_cast<HRGN>(obj))));
    default: return nullptr;
    }
    return old;
}

BOOL DeleteObject(HGDIOBJ obj)
{
    TGdiObj* o = FindObj(obj);
    if (!o) return FALSE;
    // Reports success for stock objects but keeps them.
    if (o->Stock) return TRUE;
    // Refuses a bitmap while a live DC still has it selected. A link to a DC that no longer exists
    // does not block deletion.
    if (o->Type == OBJ_BITMAP && o->SelectedIn && FindDC(o->SelectedIn)) return FALSE;
    S().Gdi.erase(obj);
    return TRUE;
}

HGDIOBJ GetStockObject(int index)
{
    if (index < 0 || index >= 20) return nullptr;
    return S().Stock[index];
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    TDC* dc = FindDC(hdc);
    if (!dc) return nullptr;
    switch (type) {
    case OBJ_BRUSH: return dc->S.Brush;
    case OBJ_PEN: return dc->S.Pen;
    case OBJ_FONT: return dc->S.Font;
    case OBJ_BITMAP: return dc->S.Bitmap;
    default: return nullptr;
    }
}

// Checks the GDI table first, then the DC table.
int GetObjectType(HGDIOBJ obj)
{
    if (TGdiObj* o = FindObj(obj)) return o->Type;
    if (TDC* dc = FindDC(reinterpret_cast<HDC>(obj))) return dc->Kind == TDCKind::Memory ? OBJ_MEMDC : OBJ_DC;
    return 0;
}

// A null out returns the size needed, and a buffer that is too small returns 0. bmBits is set only
// for DIB-backed bitmaps, at 4 bytes per pixel.
int GetObject(HGDIOBJ obj, int size, void* out)
{
    TGdiObj* o = FindObj(obj);
    if (!o) return 0;
    switch (o->Type) {
    case OBJ_BITMAP: {
        if (!out) return sizeof(BITMAP);
        if (size < static_cast<int>(sizeof(BITMAP))) return 0;
        TPixels p = o->Pixels();
        BITMAP bm;
        bm.bmWidth = p.Width;
        bm.bmHeight = p.Height;
        bm.bmWidthBytes = p.Width * 4;
        bm.bmBits = o->Dib.empty() ? nullptr : o->Dib.data();
        std::memcpy(out, &bm, sizeof bm);
        return sizeof(BITMAP);
    }
    case OBJ_FONT:
        if (!out) return sizeof(LOGFONTW);
        if (size < static_cast<int>(sizeof(LOGFONTW))) return 0;
        std::memcpy(out, &o->Font, sizeof(LOGFONTW));
        return sizeof(LOGFONTW);
    case OBJ_BRUSH: {
        if (!out) return sizeof(LOGBRUSH);
        if (size < static_cast<int>(sizeof(LOGBRUSH))) return 0;
        LOGBRUSH lb;
        lb.lbStyle = o->Null ? BS_NULL : BS_SOLID;
        lb.lbColor = o->SysColor >= 0 ? GetSysColor(o->SysColor) : o->Color;
        std::memcpy(out, &lb, sizeof lb);
        return sizeof(LOGBRUSH);
    }
    default: return 0;
    }
}

size_t GdiObjectCount()
{
    size_t n = 0;
    for (auto& [h, o] : S().Gdi)
        if (!o->Stock) ++n;
    return n;
}

size_t DCCount() { return S().DCs.size(); }

// ---- DC state --------------------------------------------------------------------

int SaveDC(HDC hdc)
{
    TDC* dc = FindDC(hdc);
    if (!dc) return 0;
    // Pushes a copy of the whole state and returns the new depth, which is 1 after the first save.
    dc->Saved.push_back(dc->S);
    return static_cast<int>(dc->Saved.size());
}

BOOL RestoreDC(HDC hdc, int level)
{
    TDC* dc = FindDC(hdc);
    if (!dc || level == 0) return FALSE;
    const int count = static_cast<int>(dc->Saved.size());
    // A positive level counts from the first save and a negative one from the newest. With 3
    // saves, level -1 gives index 2 and level 2 gives index 1. The restored entry and everything
    // after it are dropped.
    const int index = level > 0 ? level - 1 : count + level;
    if (index < 0 || index >= count) return FALSE;
    const HGDIOBJ oldBitmap = dc->S.Bitmap;
    dc->S = dc->Saved[static_cast<size_t>(index)];
    dc->Saved.resize(static_cast<size_t>(index));
    // A restore that changes the bitmap moves the SelectedIn links as SelectObject would.
    if (oldBitmap != dc->S.Bitmap) {
        if (TGdiObj* b = FindObj(oldBitmap, OBJ_BITMAP); b && b->SelectedIn == hdc) b->SelectedIn = nullptr;
        if (TGdiObj* b = FindObj(dc->S.Bitmap, OBJ_BITMAP); b && !b->Stock) b->SelectedIn = hdc;
    }
    return TRUE;
}

BOOL GetViewportOrgEx(HDC hdc, POINT* pt)
{
    TDC* dc = FindDC(hdc);
    if (!dc || !pt) return FALSE;
    *pt = dc->S.ViewportOrg;
    return TRUE;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old)
{
    TDC* dc = FindDC(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->S.ViewportOrg;
    dc->S.ViewportOrg = {x, y};
    return TRUE;
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old)
{
    TDC* dc = FindDC(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->S.ViewportOrg;
    dc->S.ViewportOrg.X += dx;
    dc->S.ViewportOrg.Y += dy;
    return TRUE;
}

BOOL GetWindowOrgEx(HDC hdc, POINT* pt)
{
    TDC* dc = FindDC(hdc);
    if (!dc || !pt) return FALSE;
    *pt = dc->S.WindowOrg;
    return TRUE;
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old)
{
    TDC* dc = FindDC(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->S.WindowOrg;
    dc->S.WindowOrg = {x, y};
    return TRUE;
}

BOOL GetDCOrgEx(HDC hdc, POINT* pt)
{
    TDC* dc = FindDC(hdc);
    if (!dc || !pt) return FALSE;
    *pt = {};
    // Memory and screen DCs report (0, 0).
    if (dc->Kind == TDCKind::Window) {
        if (TWnd* w = Find(dc->Wnd)) {
            *pt = ScreenOrigin(w);
            if (!dc->WholeWindow) { pt->X += w->Client.Left; pt->Y += w->Client.Top; }
        }
    }
    return TRUE;
}

// ---- Clipping --------------------------------------------------------------------

namespace {

TRect LogicalToDevice(const TDC& dc, TRect r)
{
    const int dx = dc.S.ViewportOrg.X - dc.S.WindowOrg.X, dy = dc.S.ViewportOrg.Y - dc.S.WindowOrg.Y;
    rtl::OffsetRect(r, dx, dy);
    return r;
}

// Everything the DC could draw on, in device coordinates (the selected clip ignored).
TRegion DeviceArea(TDC& dc)
{
    TTarget t;
    if (!ResolveTarget(dc, t, false)) return {};
    t.Clip.Offset(-t.Origin.X, -t.Origin.Y);
    return t.Clip;
}

int ClipComplexity(TDC& dc)
{
    TTarget t;
    // An unresolvable target counts as NULLREGION.
    if (!ResolveTarget(dc, t, true)) return NULLREGION;
    return t.Clip.Complexity();
}

} // namespace

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    TDC* dc = FindDC(hdc);
    if (!dc) return RGN_ERROR;
    const TRect r = LogicalToDevice(*dc, rtl::Rect(left, top, right, bottom));
    // With no clip yet, it starts from the whole device area, so the result is a real restriction.
    // The same holds for ExcludeClipRect and the combining modes of ExtSelectClipRgn.
    dc->S.Clip = dc->S.Clip ? dc->S.Clip->Intersected(r) : DeviceArea(*dc).Intersected(r);
    return ClipComplexity(*dc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    TDC* dc = FindDC(hdc);
    if (!dc) return RGN_ERROR;
    const TRect r = LogicalToDevice(*dc, rtl::Rect(left, top, right, bottom));
    dc->S.Clip = (dc->S.Clip ? *dc->S.Clip : DeviceArea(*dc)).Subtracted(r);
    return ClipComplexity(*dc);
}

int SelectClipRgn(HDC hdc, HRGN rgn)
{
    return ExtSelectClipRgn(hdc, rgn, RGN_COPY);
}

int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode)
{
    TDC* dc = FindDC(hdc);
    if (!dc || mode < RGN_AND || mode > RGN_COPY) return RGN_ERROR;
    // A null region is allowed only with RGN_COPY, where it removes the clip.
    if (!rgn) {
        if (mode != RGN_COPY) return RGN_ERROR;
        dc->S.Clip.reset();
        return ClipComplexity(*dc);
    }
    TGdiObj* o = FindObj(rgn, OBJ_REGION);
    if (!o) return RGN_ERROR;
    // The region's coordinates are used as device coordinates, without the viewport or window
    // origin.
    if (mode == RGN_COPY) dc->S.Clip = o->Rgn;
    else dc->S.Clip = TRegion::Combine(dc->S.Clip ? *dc->S.Clip : DeviceArea(*dc), o->Rgn, mode);
    return ClipComplexity(*dc);
}

int OffsetClipRgn(HDC hdc, int dx, int dy)
{
    TDC* dc = FindDC(hdc);
    if (!dc) return RGN_ERROR;
    // Does nothing when no clip is selected.
    if (dc->S.Clip) dc->S.Clip->Offset(dx, dy);
    return ClipComplexity(*dc);
}

int GetClipRgn(HDC hdc, HRGN rgn)
{
    TDC* dc = FindDC(hdc);
    TGdiObj* o = FindObj(rgn, OBJ_REGION);
    // Returns -1 on error, 0 when no clip is selected, and 1 after copying the clip into rgn.
    if (!dc || !o) return -1;
    if (!dc->S.Clip) return 0;
    o->Rgn = *dc->S.Clip;
    return 1;
}

int GetClipBox(HDC hdc, RECT* rect)
{
    TDC* dc = FindDC(hdc);
    if (!dc || !rect) return RGN_ERROR;
    TTarget t;
    if (!ResolveTarget(*dc, t, true)) {
        *rect = {};
        return NULLREGION;
    }
    TRect b = t.Clip.Bounds();
    // Maps the clip bounds back to logical coordinates by undoing the target origin and the
    // viewport and window offset.
    rtl::OffsetRect(b, -t.Origin.X - dc->S.ViewportOrg.X + dc->S.WindowOrg.X,
                    -t.Origin.Y - dc->S.ViewportOrg.Y + dc->S.WindowOrg.Y);
    *rect = b;
    return t.Clip.Complexity();
}

BOOL PtVisible(HDC hdc, int x, int y)
{
    TDC* dc = FindDC(hdc);
    TTarget t;
    if (!dc || !ResolveTarget(*dc, t, true)) return FALSE;
    const TRect p = LogicalToDevice(*dc, rtl::Rect(x, y, x + 1, y + 1));
    return t.Clip.Contains(p.Left + t.Origin.X, p.Top + t.Origin.Y);
}

// ---- Brushes and pens ------------------------------------------------------------

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto o = MakeObj(OBJ_BRUSH);
    o->Color = color & 0xFFFFFF;
    return AddObj<HBRUSH>(std::move(o));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb)
{
    if (!lb) return nullptr;
    auto o = MakeObj(OBJ_BRUSH);
    o->Color = lb->lbColor & 0xFFFFFF;
    o->Null = lb->lbStyle == BS_NULL;
    return AddObj<HBRUSH>(std::move(o));
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    auto o = MakeObj(OBJ_PEN);
    o->PenStyle = style;
    // Widths below 1 become 1. Drawing reads only the Null flag, the width and the colour, so any
    // other style draws solid.
    o->PenWidth = std::max(width, 1);
    o->Color = color & 0xFFFFFF;
    o->Null = style == PS_NULL;
    return AddObj<HPEN>(std::move(o));
}

COLORREF SetDCBrushColor(HDC hdc, COLORREF color)
{
    TDC* dc = FindDC(hdc);
    if (!dc) return CLR_INVALID;
    const COLORREF old = dc->S.DCBrushColor;
    // Only the DC_BRUSH stock object reads this colour, through BrushColor.
    dc->S.DCBrushColor = color & 0xFFFFFF;
    return old;
}

COLORREF SetDCPenColor(HDC hdc, COLORREF color)
{
    TDC* dc = FindDC(hdc);
    if (!dc) return CLR_INVALID;
    const COLORREF old = dc->S.DCPenColor;
    dc->S.DCPenColor = color & 0xFFFFFF;
    return old;
}

// ---- Regions ---------------------------------------------------------------------

namespace {

HRGN AddRegion(TRegion r)
{
    auto o = MakeObj(OBJ_REGION);
    o->Rgn = std::move(r);
    return AddObj<HRGN>(std::move(o));
}

// Sorts the corners so swapped edges still give a valid rectangle.
TRect Ordered(int l, int t, int r, int b)
{
    return rtl::Rect(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
}

} // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    return AddRegion(TRegion(Ordered(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    return rect ? CreateRectRgn(rect->Left, rect->Top, rect->Right, rect->Bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ew, int eh)
{
    return AddRegion(TRegion::RoundRect(left, top, right, bottom, ew, eh));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom)
{
    const TRect r = Ordered(left, top, right, bottom);
    return AddRegion(TRegion::Ellipse(r.Left, r.Top, r.Right, r.Bottom));
}

int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode)
{
    TGdiObj* d = FindObj(dst, OBJ_REGION);
    TGdiObj* a = FindObj(src1, OBJ_REGION);
    // RGN_COPY reads src1 only, so src2 may then be null. dst may be one of the sources, because
    // the result is built before it is assigned.
    TGdiObj* b = mode == RGN_COPY ? a : FindObj(src2, OBJ_REGION);
    if (!d || !a || !b || mode < RGN_AND || mode > RGN_COPY) return RGN_ERROR;
    d->Rgn = TRegion::Combine(a->Rgn, b->Rgn, mode);
    return d->Rgn.Complexity();
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom)
{
    TGdiObj* o = FindObj(rgn, OBJ_REGION);
    if (!o) return FALSE;
    o->Rgn = TRegion(Ordered(left, top, right, bottom));
    return TRUE;
}

int OffsetRgn(HRGN rgn, int dx, int dy)
{
    TGdiObj* o = FindObj(rgn, OBJ_REGION);
    if (!o) return RGN_ERROR;
    o->Rgn.Offset(dx, dy);
    return o->Rgn.Complexity();
}

BOOL PtInRegion(HRGN rgn, int x, int y)
{
    TGdiObj* o = FindObj(rgn, OBJ_REGION);
    return o && o->Rgn.Contains(x, y);
}

BOOL RectInRegion(HRGN rgn, const RECT* rect)
{
    TGdiObj* o = FindObj(rgn, OBJ_REGION);
    return o && rect && o->Rgn.Intersects(*rect);
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    TGdiObj* x = FindObj(a, OBJ_REGION);
    TGdiObj* y = FindObj(b, OBJ_REGION);
    return x && y && x->Rgn == y->Rgn;
}

int GetRgnBox(HRGN rgn, RECT* rect)
{
    TGdiObj* o = FindObj(rgn, OBJ_REGION);
    if (!o || !rect) return RGN_ERROR;
    *rect = o->Rgn.Bounds();
    return o->Rgn.Complexity();
}

} // namespace win
