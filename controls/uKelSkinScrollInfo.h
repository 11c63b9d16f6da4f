// The one way a skinned bar follows a window's scroll information: the adapters of
// the tree list and of the rich-text editor both copy it with this.
//
// Decisions:
// - A disabled control disables the bar and leaves its range alone.
// - Vertically the bar shows while nPage < nMax + 1, horizontally while
//   nPage < nMax (a horizontal overflow of one pixel shows no bar); then
//   SetRange (0, nMax, nPos, nPage) and the bar is enabled. Otherwise, also when the
//   information cannot be read, the bar gets the empty range and is disabled.
#pragma once

#include "controls/uKelSkinScrollBar.h"

namespace kelskin {

// Kind is SB_VERT or SB_HORZ; nothing happens without a bar.
void CopyScrollInfoToBar(TKelSkinScrollBar* Bar, vcl::TWinControl* Control, int Kind);

} // namespace kelskin
