// Device contexts, GDI objects, drawing and regions.
//
// A DC draws onto 32-bit pixels: a window's surface (GetDC, GetWindowDC, BeginPaint),
// a memory bitmap selected into a memory DC (CreateCompatibleDC), or a TBitmap32 of
// the caller (CreateBitmap32DC in WinSystem.h). Coordinates pass logical -> device by
// the viewport and window origins (device = logical - window origin + viewport
// origin), and device -> surface by the DC's origin on its surface. The clip region
// selected into a DC is in device coordinates; what a drawing call may touch is that
// clip inside the DC's visible region.
//
// Pixels: GDI drawing (FillRect, Rectangle, lines, text, ExtTextOut's background)
// leaves the pixels it touches opaque (alpha 255). BitBlt and StretchBlt (nearest
// neighbour) copy all four channels. AlphaBlend blends with the project's one formula
// (gr32::BlendPixel / BlendWeighted): AC_SRC_ALPHA weights by the source's straight
// alpha scaled by SourceConstantAlpha, without it by SourceConstantAlpha alone; the
// source rectangle must lie inside the source surface, else it fails.
//
// Bitmaps are always 32 bits per pixel. CreateDIBSection honours the row order asked
// for (biHeight > 0: bottom-up rows in the returned memory).
#pragma once

#include "platform/win/WinConst.h"
#include "platform/win/WinTypes.h"

namespace win {

// ---- Device contexts -------------------------------------------------------------
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
// CreateDC("DISPLAY") gives a DC on a snapshot of the whole screen, as GetDC(nullptr)
// does; any other driver fails (nullptr). DeleteDC frees it.
HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const void* initData);
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
inline HDC CreateDC(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const void* initData)
{
    return CreateDCW(driver, device, output, initData);
}
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);
// 32-bit only; *bits receives the pixel memory, valid while the bitmap lives.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, void* section, DWORD offset);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
BOOL DeleteObject(HGDIOBJ obj);
HGDIOBJ GetStockObject(int index);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
int GetObjectType(HGDIOBJ obj);
int GetObject(HGDIOBJ obj, int size, void* out);

// Returns the new level (1, 2, ...) or 0.
int SaveDC(HDC hdc);
// level > 0: back to that saved state; level < 0: that many states back.
BOOL RestoreDC(HDC hdc, int level);
BOOL GetViewportOrgEx(HDC hdc, POINT* pt);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old);
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old);
BOOL GetWindowOrgEx(HDC hdc, POINT* pt);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old);
BOOL GetDCOrgEx(HDC hdc, POINT* pt);

// Clipping. The results are region types (NULLREGION, SIMPLEREGION, COMPLEXREGION)
// or RGN_ERROR. Rectangles are logical; regions are device coordinates.
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int SelectClipRgn(HDC hdc, HRGN rgn);
int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode);
int OffsetClipRgn(HDC hdc, int dx, int dy);
// 1 and a copy in rgn when a clip region is selected, 0 when none, -1 on error.
int GetClipRgn(HDC hdc, HRGN rgn);
// The bounding box of what can be drawn, in logical coordinates.
int GetClipBox(HDC hdc, RECT* rect);
BOOL PtVisible(HDC hdc, int x, int y);

// ---- Brushes and pens ------------------------------------------------------------
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
HPEN CreatePen(int style, int width, COLORREF color);
COLORREF SetDCBrushColor(HDC hdc, COLORREF color);
COLORREF SetDCPenColor(HDC hdc, COLORREF color);

// ---- Drawing ---------------------------------------------------------------------
// The brush may be a real brush or (HBRUSH)(COLOR_x + 1).
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush);
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
// The outline with the selected pen, the inside with the selected brush; the right
// and bottom edges lie at right - 1 and bottom - 1.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL MoveToEx(HDC hdc, int x, int y, POINT* old);
// Draws from the current position up to, not including, (x, y).
BOOL LineTo(HDC hdc, int x, int y);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
// CLR_INVALID outside the surface.
COLORREF GetPixel(HDC hdc, int x, int y);
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                DWORD rop);
BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                BLENDFUNCTION blend);

// ---- Text ------------------------------------------------------------------------
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);

// Fonts go to the text engine: lfFaceName (substituted there when missing; the test
// font "KelTestFont" is exact), lfHeight (< 0 em height, > 0 cell height, 0 default),
// lfWeight >= 600 bold, lfItalic, lfUnderline, lfStrikeOut. The stock fonts are Tahoma
// with height -11.
HFONT CreateFontIndirect(const LOGFONTW* lf);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName);
// count -1: up to the terminating 0. Width: the sum of the advances; height: the
// font's cell height.
BOOL GetTextExtentPoint32(HDC hdc, LPCWSTR text, int count, SIZE* size);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm);
// The text's cell placed at (x, y) by the text alignment (TA_LEFT/TA_CENTER/TA_RIGHT,
// TA_TOP/TA_BASELINE/TA_BOTTOM); with the OPAQUE background mode the cell is first
// filled with the background colour.
BOOL TextOut(HDC hdc, int x, int y, LPCWSTR text, int count);
// ETO_OPAQUE fills rect with the background colour (also for an empty text);
// ETO_CLIPPED keeps the text inside rect. Per-character spacing (dx) is not supported
// and ignored.
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const int* dx);
// The text engine's layout (see platform/text/DrawText.h), in the selected font and the
// text colour; with the OPAQUE background mode each line's cell is filled with the
// background colour first. DT_CALCRECT measures only and updates rect. Returns the
// height of the text, 0 on failure.
int DrawText(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format);
inline int DrawTextW(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format)
{
    return DrawText(hdc, text, count, rect, format);
}

// ---- Regions ---------------------------------------------------------------------
// Rectangles are half-open. See Region.h for CreateRoundRectRgn's corner rule.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ew, int eh);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
// dst may be one of the sources. Returns the result's type or RGN_ERROR.
int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
int OffsetRgn(HRGN rgn, int dx, int dy);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT* rect);
BOOL EqualRgn(HRGN a, HRGN b);
int GetRgnBox(HRGN rgn, RECT* rect);

} // namespace win
