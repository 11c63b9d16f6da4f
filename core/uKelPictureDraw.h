// Drawing a skin picture into a 32-bit picture: the automatic nine-part stretch by
// thirds, drawing by fill type, tiling from an offset, scaling to cover, and a hue,
// saturation and lightness shift of a whole picture. Nothing here keeps state or
// takes ownership of its arguments.
//
// Decisions:
// - An empty picture tiles, covers and stretches nothing (no loop over a destination
//   with a 1 x 1 stand-in).
// - DrawTiledAt holds the destination's Lock and update bracket for the whole loop,
//   released also when drawing raises, so listeners see one change. It draws only the
//   tiles of the loop that land in the destination, and narrow tiles a band at a
//   time (a row of tiles copied into one strip, drawn once per tile row): the same
//   pixels with long rows instead of many short ones.
// - DrawScaledCover samples with a linear resampler whose edges fade out
//   (pamTransparentEdge) given to the transformation, not set on the source, so the
//   source keeps its own resampler and fires no change: other users of a shared store
//   picture keep drawing as they did. An empty source or destination, or a scale that
//   is not a positive finite number, draws nothing. Only the part of the scaled picture
//   that lands in the destination is computed, so a large ExtraScale costs no more than
//   the destination. The scaled part is made on a blank picture and copied over Dest;
//   when it covers all of Dest it is made in Dest itself, cleared first (the same
//   pixels, without a second picture and a copy).
// - AdjustBitmapHSL walks the pixels once, without allocating, eight or sixteen at a
//   time in vector lanes that repeat the byte-range conversions' integer arithmetic
//   exactly (tests compare them with the scalar conversions on every colour); every
//   pixel leaves opaque.
// - RoundFloatRect rounds halves to even and saturates at the integer range (NaN
//   counts as 0), so far-off or broken coordinates never overflow.
#pragma once

#include "core/uKelSkinIntf.h"

namespace kelskin {

// DrawNinePart with the middle thirds of Image as the centre; a dimension in which
// Image already has Dest's size is taken over unscaled.
void DrawAutoStretch(const TKelSkinImage& Image, gr32::TBitmap32& Dest, bool Opaque);

// ftNormal: at (0, 0); ftTile: DrawTiled; ftAutoStretch: DrawAutoStretch blended;
// ftCenter: centred, cropped on both sides when larger. The picture's draw mode decides
// blending.
void DrawByFillType(const TKelSkinImage& Image, gr32::TBitmap32& Dest, TKelPngFillType FillType);

// Tiles Image over Dest starting at (OffsetX, OffsetY); nothing left of or above the
// offset.
void DrawTiledAt(const gr32::TBitmap32& Image, gr32::TBitmap32& Dest, int OffsetX, int OffsetY);
inline void DrawTiled(const gr32::TBitmap32& Image, gr32::TBitmap32& Dest) { DrawTiledAt(Image, Dest, 0, 0); }

// Scales Source uniformly (by the larger of the two axis ratios plus ExtraScale) so it
// covers Dest, centred; the overflow is cropped equally on both sides.
void DrawScaledCover(const gr32::TBitmap32& Source, gr32::TBitmap32& Dest, float ExtraScale);
// The same with Source combined by Mode in place of its own draw mode.
void DrawScaledCover(const gr32::TBitmap32& Source, gr32::TBitmap32& Dest, float ExtraScale, gr32::TDrawMode Mode);

// Shifts every pixel's byte-range hue (wrapping), saturation (DSat > 0 adds, else
// scales by DSat percent) and lightness, clamped, and makes it opaque.
void AdjustBitmapHSL(gr32::TBitmap32& Bitmap, int DHue, int DSat, int DLight);
// Dest becomes Source (size, properties) with the shift applied, in one pass over the
// pixels instead of a copy and a pass.
void AdjustBitmapHSL(const gr32::TBitmap32& Source, gr32::TBitmap32& Dest, int DHue, int DSat, int DLight);

// Each coordinate rounded, halves to even (returned rather than through an out
// parameter).
rtl::TRect RoundFloatRect(const gr32::TFloatRect& R);

} // namespace kelskin
