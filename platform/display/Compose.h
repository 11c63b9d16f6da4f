// Composition of layers: what every display shows of the window system's top-level
// windows, by one rule. The headless desktop composes its screen with it, the window
// system reads the screen through it (a DC of the whole screen), and a real display
// shapes its windows by the same parts and saves what its windows show with it.
//
// A layer shows the parts of its region (the whole window without one) that its
// surface has pixels for; within them a pixel whose RGB is the colour key does not
// show, and the others cover what lies below, are blended with the constant alpha, or
// blended by their own straight alpha scaled by the constant one (TLayerBlend).
// Minimised layers and layers without a surface show nothing.
#pragma once

#include "platform/display/Display.h"

#include <vector>

namespace display {

// The parts of a layer that can show, in window coordinates (origin at Bounds'
// top-left): its region's rectangles, or the whole window without one, cut to the
// pixels its surface has. Disjoint when the region's rectangles are.
std::vector<TRect> ShownParts(const TLayer& layer);

// Composes the current layers (EnumLayers) bottom to top over `background` into a
// picture of `area` (screen coordinates). The result is opaque.
gr32::TBitmap32 ComposeLayers(const TRect& area, gr32::TColor32 background);

} // namespace display
