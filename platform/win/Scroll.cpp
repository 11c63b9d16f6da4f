// Scroll information kept per window, and handed to scroll-bar controls for SB_CTL
// (see WinUser.h and ScrollBar.h).
#include "platform/win/Internal.h"
#include "platform/win/ScrollBar.h"

#include <algorithm>
#include <cstdint>

namespace win {

using namespace detail;

namespace {

TScrollData* Bar(HWND hwnd, int nBar)
{
    TWnd* w = Find(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (nBar != SB_HORZ && nBar != SB_VERT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return &w->Scroll[nBar];
}

} // namespace

namespace detail {

// The page no larger than the range, the position inside what the page leaves.
// Computed in 64 bits: a range of the whole int span has 2^32 positions.
void StoreScrollInfo(TScrollData& d, const SCROLLINFO& si)
{
    if (si.fMask & SIF_RANGE) {
        d.Min = si.nMin;
        d.Max = si.nMax;
    }
    if (si.fMask & SIF_PAGE) d.Page = si.nPage;
    if (si.fMask & SIF_POS) d.Pos = si.nPos;
    d.Set = true;
    if (d.Max < d.Min) d.Max = d.Min;
    const int64_t span = int64_t(d.Max) - d.Min + 1;
    if (int64_t(d.Page) > span) d.Page = static_cast<UINT>(span);
    const int64_t top = int64_t(d.Max) - std::max<int64_t>(int64_t(d.Page) - 1, 0);
    d.Pos = static_cast<int>(std::clamp<int64_t>(d.Pos, d.Min, std::max<int64_t>(top, d.Min)));
}

void ReadScrollInfo(const TScrollData& d, SCROLLINFO& si, int trackPos)
{
    if (si.fMask & SIF_RANGE) {
        si.nMin = d.Min;
        si.nMax = d.Max;
    }
    if (si.fMask & SIF_PAGE) si.nPage = d.Page;
    if (si.fMask & SIF_POS) si.nPos = d.Pos;
    if (si.fMask & SIF_TRACKPOS) si.nTrackPos = trackPos;
}

} // namespace detail

int SetScrollInfo(HWND hwnd, int nBar, const SCROLLINFO* lpsi, BOOL redraw)
{
    if (nBar == SB_CTL)
        return lpsi && Find(hwnd) ? static_cast<int>(SendMessage(hwnd, SBM_SETSCROLLINFO, WPARAM(redraw), LPARAM(lpsi))) : 0;
    TScrollData* d = Bar(hwnd, nBar);
    if (!d || !lpsi) return 0;
    StoreScrollInfo(*d, *lpsi);
    return d->Pos;
}

BOOL GetScrollInfo(HWND hwnd, int nBar, SCROLLINFO* lpsi)
{
    if (nBar == SB_CTL)
        return lpsi && Find(hwnd) ? static_cast<BOOL>(SendMessage(hwnd, SBM_GETSCROLLINFO, 0, LPARAM(lpsi))) : FALSE;
    TScrollData* d = Bar(hwnd, nBar);
    if (!d || !lpsi) return FALSE;
    const DWORD style = Find(hwnd)->Style;
    if (!d->Set && !(style & (nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) return FALSE;
    ReadScrollInfo(*d, *lpsi, d->Pos);
    return TRUE;
}

int SetScrollPos(HWND hwnd, int nBar, int nPos, BOOL redraw)
{
    if (nBar == SB_CTL) return Find(hwnd) ? static_cast<int>(SendMessage(hwnd, SBM_SETPOS, WPARAM(nPos), redraw)) : 0;
    TScrollData* d = Bar(hwnd, nBar);
    if (!d) return 0;
    const int old = d->Pos;
    SCROLLINFO si;
    si.fMask = SIF_POS;
    si.nPos = nPos;
    SetScrollInfo(hwnd, nBar, &si, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int nBar)
{
    SCROLLINFO si;
    si.fMask = SIF_POS;
    return GetScrollInfo(hwnd, nBar, &si) ? si.nPos : 0;
}

} // namespace win
