// Scroll information kept per window (see WinUser.h).
#include "platform/win/Internal.h"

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

// The page no larger than the range, the position inside what the page leaves.
// Computed in 64 bits: a range of the whole int span has 2^32 positions.
void Normalise(TScrollData& d)
{
    if (d.Max < d.Min) d.Max = d.Min;
    const int64_t span = int64_t(d.Max) - d.Min + 1;
    if (int64_t(d.Page) > span) d.Page = static_cast<UINT>(span);
    const int64_t top = int64_t(d.Max) - std::max<int64_t>(int64_t(d.Page) - 1, 0);
    d.Pos = static_cast<int>(std::clamp<int64_t>(d.Pos, d.Min, std::max<int64_t>(top, d.Min)));
}

} // namespace

int SetScrollInfo(HWND hwnd, int nBar, const SCROLLINFO* lpsi, BOOL redraw)
{
    (void)redraw;
    TScrollData* d = Bar(hwnd, nBar);
    if (!d || !lpsi) return 0;
    if (lpsi->fMask & SIF_RANGE) {
        d->Min = lpsi->nMin;
        d->Max = lpsi->nMax;
    }
    if (lpsi->fMask & SIF_PAGE) d->Page = lpsi->nPage;
    if (lpsi->fMask & SIF_POS) d->Pos = lpsi->nPos;
    d->Set = true;
    Normalise(*d);
    return d->Pos;
}

BOOL GetScrollInfo(HWND hwnd, int nBar, SCROLLINFO* lpsi)
{
    TScrollData* d = Bar(hwnd, nBar);
    if (!d || !lpsi) return FALSE;
    const DWORD style = Find(hwnd)->Style;
    if (!d->Set && !(style & (nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) return FALSE;
    if (lpsi->fMask & SIF_RANGE) {
        lpsi->nMin = d->Min;
        lpsi->nMax = d->Max;
    }
    if (lpsi->fMask & SIF_PAGE) lpsi->nPage = d->Page;
    if (lpsi->fMask & SIF_POS) lpsi->nPos = d->Pos;
    if (lpsi->fMask & SIF_TRACKPOS) lpsi->nTrackPos = d->Pos;
    return TRUE;
}

int SetScrollPos(HWND hwnd, int nBar, int nPos, BOOL redraw)
{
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
