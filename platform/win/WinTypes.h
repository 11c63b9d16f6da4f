// Basic types of the window system: handles, message parameters, the structures
// messages carry, and the toolkit's message record.
//
// - RECT, POINT and SIZE are rtl::TRect, rtl::TPoint and rtl::TSize (Left/Top/Right/
//   Bottom, X/Y, cx/cy), so rectangles pass between layers unchanged. RECT is half-open.
// - Handles are opaque pointer-sized tokens. They are never reused during a process's
//   life: a handle of a destroyed window or deleted object stays invalid for good.
//   Every GDI object handle (HBRUSH, HPEN, HFONT, HBITMAP, HRGN) converts implicitly to
//   HGDIOBJ; the reverse needs a static_cast, as with the typed handles of the system
//   we stand in for.
// - WPARAM, LPARAM and LRESULT are pointer-sized. Coordinates packed into an lParam are
//   signed 16-bit halves (GET_X_LPARAM / GET_Y_LPARAM).
// - Strings are UTF-16 (LPCWSTR = const char16_t*).
#pragma once

#include "platform/base/Types.h"

#include <cstdint>

namespace win {

using POINT = rtl::TPoint;
using RECT = rtl::TRect;
using SIZE = rtl::TSize;
using LPPOINT = POINT*;
using LPRECT = RECT*;

using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LCID = DWORD;
using UINT = uint32_t;
using LONG = int32_t;
using HRESULT = LONG;
using ULONG = uint32_t;
using ATOM = uint16_t;
using COLORREF = uint32_t; // $00BBGGRR
using WCHAR = char16_t;
using LPCWSTR = const char16_t*;
using LPWSTR = char16_t*;
using LPCSTR = const char*;
using LPVOID = void*;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using UINT_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

// BOOL is a plain int, so a BOOL holding 2 is true in a condition yet compares unequal to TRUE.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Opaque handles. The structs are tags, never instantiated.
struct HWND__ {};
// HDC__ does not derive from HGDIOBJ__, so a device context is not a GDI object here: passing an
// HDC to SelectObject or DeleteObject does not compile without a cast.
struct HDC__ {};
struct HMENU__ {};
struct HHOOK__ {};
struct HKEY__ {};
struct HMONITOR__ {};
struct HINSTANCE__ {};
struct HICON__ {};
// The common base of the five GDI object tags below. Pointer-to-derived converts to
// pointer-to-base, which is what lets HBRUSH, HPEN, HFONT, HBITMAP and HRGN pass as HGDIOBJ while
// the other handles cannot.
struct HGDIOBJ__ {};
struct HBRUSH__ : HGDIOBJ__ {};
struct HPEN__ : HGDIOBJ__ {};
struct HFONT__ : HGDIOBJ__ {};
struct HBITMAP__ : HGDIOBJ__ {};
struct HRGN__ : HGDIOBJ__ {};
// Like HDC__, an input-method context stands outside the GDI object family, so it cannot be handed
// to a GDI call by mistake.
struct HIMC__ {};

using HWND = HWND__*;
using HDC = HDC__*;
using HMENU = HMENU__*;
using HHOOK = HHOOK__*;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using HMONITOR = HMONITOR__*;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
using HICON = HICON__*;
using HCURSOR = HICON;
using HGDIOBJ = HGDIOBJ__*;
using HBRUSH = HBRUSH__*;
using HPEN = HPEN__*;
using HFONT = HFONT__*;
using HBITMAP = HBITMAP__*;
using HRGN = HRGN__*;
using HANDLE = void*;
using HGLOBAL = HANDLE;
using HIMC = HIMC__*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using HOOKPROC = LRESULT (*)(int code, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT msg, UINT_PTR id, DWORD time);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
using FARPROC = void (*)();

// Packing helpers. The coordinate extractors sign-extend 16-bit halves.
constexpr WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
// Takes bits 16 to 31 only; on a 64-bit uintptr_t the upper 32 bits are dropped.
// HIWORD(0x12345678) is 0x1234.
constexpr WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(uintptr_t v) { return static_cast<BYTE>(v & 0xFF); }
// Both halves are unsigned, so nothing sign-extends: MAKELONG(0x5678, 0x1234) is 0x12345678.
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return DWORD(lo) | (DWORD(hi) << 16); }
// Each int is cut to 16 bits before packing. MAKELPARAM(-1, 2) gives 0x0002FFFF, a positive
// LPARAM, because MAKELONG yields a DWORD that widens with zeros.
constexpr LPARAM MAKELPARAM(int lo, int hi) { return static_cast<LPARAM>(MAKELONG(WORD(lo), WORD(hi))); }
constexpr WPARAM MAKEWPARAM(int lo, int hi) { return static_cast<WPARAM>(MAKELONG(WORD(lo), WORD(hi))); }
constexpr LRESULT MAKELRESULT(int lo, int hi) { return static_cast<LRESULT>(MAKELONG(WORD(lo), WORD(hi))); }
// The int16_t cast restores the sign that MAKELPARAM dropped: low word 0xFFFF gives -1, where
// LOWORD alone gives 65535. A coordinate outside -32768..32767 wraps and does not survive the
// round trip.
constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(l))); }
constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(l))); }
// The high word of wParam, read as signed: 0xFF88 gives -120.
constexpr int GET_WHEEL_DELTA_WPARAM(WPARAM w) { return static_cast<int16_t>(HIWORD(w)); }
// Red sits in the low byte. RGB(0x12, 0x34, 0x56) is 0x00563412, and bits 24 to 31 stay zero.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16); }
// Each extractor truncates to one byte, so any value in bits 24 to 31 of the COLORREF is ignored.
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>(c >> 8); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>(c >> 16); }
// Carries an integer id in a pointer-typed argument. It is never dereferenced as text, so only
// IS_INTRESOURCE can tell it apart from a real string.
inline LPCWSTR MAKEINTRESOURCE(uintptr_t id) { return reinterpret_cast<LPCWSTR>(id); }
// True when every bit above the low 16 is zero, so ids must stay below 0x10000. A nullptr also
// counts as an id.
inline bool IS_INTRESOURCE(LPCWSTR p) { return (reinterpret_cast<uintptr_t>(p) >> 16) == 0; }

// The toolkit's message record (what a control's WindowProc and message handlers see).
struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;

    // These accessors split a field into unsigned 16-bit halves without sign extension. For an
    // LParam packed as (-1, 2), LParamLo() is 0xFFFF, so signed coordinates need GET_X_LPARAM and
    // GET_Y_LPARAM instead.
    WORD WParamLo() const { return LOWORD(WParam); }
    WORD WParamHi() const { return HIWORD(WParam); }
    // LParam and Result are signed, so they are cast to uintptr_t first. The conversion is modular
    // and keeps the bit pattern of a negative value.
    WORD LParamLo() const { return LOWORD(static_cast<uintptr_t>(LParam)); }
    WORD LParamHi() const { return HIWORD(static_cast<uintptr_t>(LParam)); }
    WORD ResultLo() const { return LOWORD(static_cast<uintptr_t>(Result)); }
    WORD ResultHi() const { return HIWORD(static_cast<uintptr_t>(Result)); }
};

// Every field has a member default, so a declared MSG starts zeroed; pt takes rtl::TPoint's own
// default.
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};
using LPMSG = MSG*;

struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    LPCWSTR lpszMenuName = nullptr;
    LPCWSTR lpszClassName = nullptr;
};

// The size comes before the position (cy, cx, y, x). Brace initialisation in x, y, cx, cy order
// would swap the values, so set these fields by name.
struct CREATESTRUCT {
    LPVOID lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    LONG style = 0;
    LPCWSTR lpszName = nullptr;
    LPCWSTR lpszClass = nullptr;
    DWORD dwExStyle = 0;
};

struct WINDOWPOS {
    HWND hwnd = nullptr;
    HWND hwndInsertAfter = nullptr;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
};

struct SCROLLINFO {
    // The size fields in these structures default to the structure's own sizeof, so a
    // default-constructed value needs no further setup.
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

struct NCCALCSIZE_PARAMS {
    RECT rgrc[3];
    WINDOWPOS* lppos = nullptr;
};

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

struct STYLESTRUCT {
    DWORD styleOld = 0;
    DWORD styleNew = 0;
};

struct CWPSTRUCT {
    LPARAM lParam = 0;
    WPARAM wParam = 0;
    UINT message = 0;
    HWND hwnd = nullptr;
};

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;
    BOOL fRestore = FALSE;
    BOOL fIncUpdate = FALSE;
    BYTE rgbReserved[32] = {};
};

struct WINDOWPLACEMENT {
    UINT length = sizeof(WINDOWPLACEMENT);
    UINT flags = 0;
    UINT showCmd = 0;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};

struct BLENDFUNCTION {
    BYTE BlendOp = 0;          // AC_SRC_OVER
    BYTE BlendFlags = 0;
    // According to the AlphaBlend rule in WinGdi.h, without AC_SRC_ALPHA the weight is this value
    // alone. At the default of 255, a default BLENDFUNCTION weights the source fully.
    BYTE SourceConstantAlpha = 255;
    BYTE AlphaFormat = 0;      // 0 or AC_SRC_ALPHA
};

struct MONITORINFO {
    DWORD cbSize = sizeof(MONITORINFO);
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags = 0;         // MONITORINFOF_PRIMARY
};

struct OSVERSIONINFO {
    DWORD dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 0;
    WCHAR szCSDVersion[128] = {};
};

struct BITMAPINFOHEADER {
    DWORD biSize = sizeof(BITMAPINFOHEADER);
    LONG biWidth = 0;
    LONG biHeight = 0;         // negative: rows top to bottom
    WORD biPlanes = 1;
    // The default of 0 must be set to 32 before CreateDIBSection, which takes 32-bit bitmaps only.
    WORD biBitCount = 0;
    DWORD biCompression = 0;   // BI_RGB
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};

struct RGBQUAD {
    BYTE rgbBlue = 0, rgbGreen = 0, rgbRed = 0, rgbReserved = 0;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 1;
    // Bitmaps here are always 32 bits, so each pixel takes four bytes.
    WORD bmBitsPixel = 32;
    LPVOID bmBits = nullptr;
};

struct LOGBRUSH {
    UINT lbStyle = 0;
    COLORREF lbColor = 0;
    ULONG_PTR lbHatch = 0;
};

// Both LOGFONT forms share this size, but it counts UTF-16 units in LOGFONTW and bytes in
// LOGFONTA. A face name of double-byte characters therefore keeps about half as many characters
// after LogFontToAnsi, which cuts it between characters so that no lead byte is left without its
// trail byte.
constexpr int LF_FACESIZE = 32;

struct LOGFONTW {
    LONG lfHeight = 0;         // negative: character height in pixels; positive: cell height
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    // With the default of 0, the font is not bold; the text engine turns bold on at 600 and above.
    LONG lfWeight = 0;         // FW_NORMAL 400, FW_BOLD 700
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    WCHAR lfFaceName[LF_FACESIZE] = {};
};
using LOGFONT = LOGFONTW;

struct TEXTMETRICW {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    LONG tmDigitizedAspectX = 96;
    LONG tmDigitizedAspectY = 96;
    WCHAR tmFirstChar = 32;
    WCHAR tmLastChar = 0xFFFF;
    WCHAR tmDefaultChar = 0x25A1;
    WCHAR tmBreakChar = 32;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = 0;
};
using TEXTMETRIC = TEXTMETRICW;

struct DRAWTEXTPARAMS {
    UINT cbSize = sizeof(DRAWTEXTPARAMS);
    int iTabLength = 0;
    int iLeftMargin = 0;
    int iRightMargin = 0;
    UINT uiLengthDrawn = 0;
};

struct TRACKMOUSEEVENT {
    DWORD cbSize = sizeof(TRACKMOUSEEVENT);
    DWORD dwFlags = 0;         // TME_LEAVE, TME_NONCLIENT, TME_CANCEL, TME_QUERY
    HWND hwndTrack = nullptr;
    DWORD dwHoverTime = 0;
};

// ---- Menus -----------------------------------------------------------------------
struct MENUITEMINFO {
    UINT cbSize = sizeof(MENUITEMINFO);
    UINT fMask = 0;            // MIIM_ bits: which fields count
    UINT fType = 0;            // MFT_ bits
    UINT fState = 0;           // MFS_ bits
    UINT wID = 0;
    HMENU hSubMenu = nullptr;
    HBITMAP hbmpChecked = nullptr;
    HBITMAP hbmpUnchecked = nullptr;
    ULONG_PTR dwItemData = 0;
    LPWSTR dwTypeData = nullptr;
    UINT cch = 0;
    HBITMAP hbmpItem = nullptr;
};
using MENUITEMINFOW = MENUITEMINFO;

struct MEASUREITEMSTRUCT {
    UINT CtlType = 0;          // ODT_MENU
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemWidth = 0;
    UINT itemHeight = 0;
    ULONG_PTR itemData = 0;
};

struct DRAWITEMSTRUCT {
    UINT CtlType = 0;          // ODT_MENU
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;       // ODA_
    UINT itemState = 0;        // ODS_
    // HMENU__ and HWND__ are unrelated tags, so storing a menu here needs a reinterpret_cast, and
    // so does reading it back.
    HWND hwndItem = nullptr;   // for menus: the HMENU
    HDC hDC = nullptr;
    RECT rcItem;
    ULONG_PTR itemData = 0;
};

struct TPMPARAMS {
    UINT cbSize = sizeof(TPMPARAMS);
    RECT rcExclude;
};

// ---- Input method ----------------------------------------------------------------
struct COMPOSITIONFORM {
    DWORD dwStyle = 0;         // CFS_
    POINT ptCurrentPos;
    RECT rcArea;
};

// The same layout as LOGFONTW except that the face name is bytes in a code page. LogFontToAnsi and
// LogFontToWide (WinNls.h) convert between the two forms, and every other field is carried over as
// it is.
struct LOGFONTA {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};
};

} // namespace win
