// A skinned bar following a window's scroll information (see uKelSkinScrollInfo.h).
#include "controls/uKelSkinScrollInfo.h"

#include <cstdint>

namespace kelskin {

using namespace win;

// The bar mirrors the control's native scroll state for the given Kind, so it is called again
// whenever that state may have changed.
void CopyScrollInfoToBar(TKelSkinScrollBar* Bar, vcl::TWinControl* Control, int Kind)
{
    if (!Bar) return;
    if (!Control->Enabled()) {
        Bar->SetEnabled(false);
        return;
    }
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
    const bool read = Control->HandleAllocated() && GetScrollInfo(Control->Handle(), Kind, &si);
    // Computed in 64 bits so nMax + 1 cannot overflow. With nMax 100 and nPage 100, the vertical
    // limit 101 shows a bar, but the horizontal limit 100 does not.
    const int64_t limit = Kind == SB_VERT ? int64_t(si.nMax) + 1 : int64_t(si.nMax);
    if (read && int64_t(si.nPage) < limit) {
        Bar->SetRange(0, si.nMax, si.nPos, static_cast<int>(si.nPage));
        // Enabled is set only when it differs from the wanted state.
        if (!Bar->Enabled()) Bar->SetEnabled(true);
    } else {
        Bar->SetRange(0, 0, 0, 0);
        if (Bar->Enabled()) Bar->SetEnabled(false);
    }
}

} // namespace kelskin
