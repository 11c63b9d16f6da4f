// The library's built-in pictures, painted procedurally.
//
// BuiltinPictures(edition) returns the built-in list of one program in resource
// order: ZumList 93 items, KelSkinDemo 79 (no KelSkinSpin_highlight_down111 and no
// userheadtemp heads), KelSearchDemo 78 (also no KelSkinToolbtn). Every picture has
// its fixed size and draw mode (KelSkinTabDown and the thirteen userheadtemp heads
// are opaque, everything else blended); pixels are straight-alpha $AARRGGBB.
//
// The painting is deterministic: the same build gives the same pixels on every run
// (no clock, no random seed, no threads; float arithmetic in one fixed order).
//
// Strips keep the frame layout of the controls that cut them: frames of equal size
// side by side (stacked for KelSkinBrower_up/down), in the state order those controls
// index. BuiltinLayout() reports it. Choices where no control fixes the layout:
// - KelSkinCheckBox, KelSkinRadiobtn: 4 frames of 17 x 17: unchecked, unchecked hot,
//   checked, checked hot.
// - KelSkinButton: 5 frames of 68 x 27: normal, hot, pressed, disabled, default
//   (the normal face with a focus ring).
// - KelSkinColor_tabs: 360 x 40, nine colour swatches of 40 x 40.
// - KelSkinSwitch_on/off: 3 frames of 34 x 17: normal, hot, disabled.
// - KelSkinTips_close: 3 frames of 18 x 18, KelSkinToolbtn: 3 frames of 29 x 29,
//   KelSkinSpin_highlight_down111: 4 frames of 17 x 17 (normal, hot, pressed, disabled).
// Nine-part pictures are cut by the drawing helpers into thirds, so their corners,
// rounded edges and borders stay inside the outer thirds and the middle third is
// uniform along the stretched direction.
//
// The programs' own files (Res/, Skin/) will be painted by siblings of this file.
#pragma once

#include "platform/gr32/GR32.h"

#include <string>
#include <string_view>
#include <vector>

namespace kelart {

enum class TEdition { ZumList, KelSkinDemo, KelSearchDemo };

struct TArtItem {
    std::string ResID;
    bool Blend = true;          // dmBlend; false = dmOpaque (the picture's DrawMode agrees)
    gr32::TBitmap32 Picture;
};

std::vector<TArtItem> BuiltinPictures(TEdition edition);

struct TStripLayout {
    int Count = 1;        // frames in the picture; 1 for a single picture
    bool Stacked = false; // frames top to bottom instead of left to right
};

// The frame layout of a built-in picture (Count 1 for unknown identifiers).
TStripLayout BuiltinLayout(std::string_view resID);

} // namespace kelart
