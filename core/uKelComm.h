// The library's common drawing module: the two-colour gradient, the nine-part
// stretch, the alpha bitmap of layered menus, and the routines that make new pictures
// out of a skin picture (stretched copies, rows and columns, two fixed sides and a
// middle, stretches that keep both ends, a centred crop).
//
// Decisions:
// - DrawGradient draws into a 32-bit picture. The canvas form (a TCanvas and a
//   rectangle) wraps it: it fills a picture of the rectangle's size and copies it onto
//   the canvas's device context at the rectangle's top-left corner (a plain copy, so
//   the canvas's origin and clip apply). Pixels are written opaque; the picture is clipped, so a rectangle partly outside
//   costs only its visible pixels. An extent of 0 counts as 1 (Left = Right draws one
//   column); a negative extent draws nothing. The 8.24 fixed-point channel arithmetic
//   wraps in unsigned 32 bits, which is what makes descending gradients come out right.
// - DrawNinePart never mirrors: a piece whose source or destination rectangle has no
//   area (a destination smaller than the picture's fixed parts) is skipped, and the
//   inner rectangle is clamped into the source picture first.
// - Opaque pieces are a device-style stretch copy (gr32::StretchCopy: nearest, all four
//   bytes replaced); blended pieces are TBitmap32::Draw with the source's resampler and
//   draw mode.
// - The cutting routines hand out std::unique_ptr pictures that the caller owns; the
//   source picture is never changed. Every new picture takes the source's properties
//   first (CopyPropertiesTo), so blended pictures stay blended. A part count below 1
//   raises EArgumentOutOfRangeException before the target array is touched.
// - GetSkinInstallPath takes the registry value's name: the programs differ in it
//   ("Path", or "Path21" in KelSkinDemo), and the picture store knows which to ask for.
#pragma once

#include "core/uKelSkinIntf.h"
#include "platform/gr32/Transforms.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Graphics.h"

#include <memory>

namespace kelskin {

using gr32::TColor;

// A linear gradient from Color1 to Color2 over rectangle R of Dest (left to right
// when Horizontal, else top to bottom). System colours (negative values) are resolved.
void DrawGradient(gr32::TBitmap32& Dest, TColor Color1, TColor Color2, bool Horizontal, const rtl::TRect& R);
// The same gradient onto a canvas (its device context); nothing for a negative extent.
void DrawGradient(vcl::TCanvas& Canvas, TColor Color1, TColor Color2, bool Horizontal, const rtl::TRect& R);

// Nine-part stretch of Src over the whole of Dest: corners unscaled, top and bottom
// edges stretched horizontally, left and right edges vertically, the centre both
// ways. Inner is the centre in source coordinates.
void DrawNinePart(const gr32::TBitmap32& Src, gr32::TBitmap32& Dest, const rtl::TRect& Inner, bool Opaque);

// Prepares Bitmap for a layered menu window: 32 bits a pixel, device-independent, the
// palette ignored, every pixel black with alpha Alpha.
void MakeAlphaBitmap(vcl::TBitmap& Bitmap, uint8_t Alpha);

// Copies rectangle Src of Image to (0, 0) of Dest the way the picture strip cuts its
// frames: one translation applied eight times by gr32::Transform (blended pictures
// converge on their own colour and alpha). T is cleared and set up again, so one
// transformation object can serve many parts.
void CutImagePart(const gr32::TBitmap32& Image, const rtl::TRect& Src, gr32::TBitmap32& Dest,
                  gr32::TAffineTransformation& T);

// A new picture of Width x Height filled by DrawAutoStretch (opaque); nil for nil Image.
std::unique_ptr<TKelSkinImage> StretchImage(const TKelSkinImage* Image, int Width, int Height);

// Count rows of height (height div Count), or Count columns of width (width div
// Count); a remainder is in no part. The previous content of Parts is freed first; a
// nil Image leaves it empty.
void SplitImageRows(const TKelSkinImage* Image, int Count, TDynKelSkinImage& Parts);
void SplitImageColumns(const TKelSkinImage* Image, int Count, TDynKelSkinImage& Parts);

// Left and right parts of SideWidth and the middle between them, all of full height;
// thirds (SplitImageColumns with 3) when SideWidth <= 0 or SideWidth >= width div 3.
// The previous content of Parts is freed first; a nil Image leaves it empty.
void SplitImageSides(const TKelSkinImage* Image, int SideWidth, TDynKelSkinImage& Parts);

// The picture at height NewHeight, keeping the top and bottom thirds and stretching the
// middle one; unfilled for NewHeight <= 0.
std::unique_ptr<TKelSkinImage> StretchImageHeight(const TKelSkinImage& Image, int NewHeight);

// The picture at width NewWidth, keeping the left and right parts (SideWidth wide, or
// thirds when SideWidth is 0) and stretching the middle; unfilled for NewWidth <= 0.
std::unique_ptr<TKelSkinImage> StretchImageWidth(const TKelSkinImage& Image, int NewWidth, int SideWidth);

// The band of Height rows centred vertically, Width columns from the left; a full copy
// when the band does not fit into the picture.
std::unique_ptr<TKelSkinImage> CropImageMiddle(const TKelSkinImage& Image, int Height, int Width);

// ---- Text, blur and rectangle helpers ----------------------------------------------
// Decisions:
// - BoxBlur takes every row through ScanLine(y) (rows may lie in either order in
//   memory), so a picture of one row or one column blurs like any other. A radius of 0
//   or less leaves the picture untouched, colour included; so does an empty picture.
// - DrawTextGlow mixes the glow in with its own arithmetic, not the blend formula:
//   glow + ((background - glow) x m) >> 8 per colour byte, m the blurred mask; so even
//   where the mask stayed white a background brighter than the glow darkens by one.
//   A rectangle without area draws nothing.
// - The blurred mask depends only on the text, the font, the format and the size of
//   the rectangle; the last few masks are kept, so drawing the same caption again
//   costs only the mixing.

// Red is the lowest byte, green the next, blue the third; system colours unresolved.
void ColorToRGBBytes(TColor Color, uint8_t& R, uint8_t& G, uint8_t& B);
inline int RectWidth(const rtl::TRect& R) { return R.Right - R.Left; }
inline int RectHeight(const rtl::TRect& R) { return R.Bottom - R.Top; }
inline int GetRectWidth(const rtl::TRect& R) { return R.Right - R.Left; }
inline int GetRectHeight(const rtl::TRect& R) { return R.Bottom - R.Top; }
inline void OffsetRectBy(rtl::TRect& R, int DX, int DY)
{
    R.Left += DX;
    R.Right += DX;
    R.Top += DY;
    R.Bottom += DY;
}

// Color (system colours resolved) at constant opacity Alpha over R of DC.
void AlphaFillRect(win::HDC DC, const rtl::TRect& R, TColor Color, uint8_t Alpha);

// In-place box blur of a 24-bit bitmap (a 32-bit one blurs its colour bytes alike):
// Passes horizontal passes, then Passes + 1 vertical ones (the window clamped to the
// edge pixels, each output the integer mean of 2 x Radius + 1 samples), then every
// pixel turned grey ((R + G + B) div 3).
void BoxBlur(vcl::TBitmap& Bitmap, int Radius, int Passes);

// The soft glow of Text (laid out in R with Format, in the canvas's font) in GlowColor
// over what the canvas holds at R. The text itself is not drawn: the caller draws it
// over the glow. A blank text draws nothing.
void DrawTextGlow(vcl::TCanvas& Canvas, const rtl::TRect& R, const rtl::String& Text, TColor GlowColor,
                  unsigned Format);

// DrawTextW on DC; returns its result (the text's height).
int DrawTextWide(win::HDC DC, const rtl::String& Text, rtl::TRect& R, unsigned Format);
// The extent DT_CALCRECT gives, line breaks counted: the widest line, all lines' height.
int GetTextWidth(win::HDC DC, const rtl::String& Text);
int GetTextHeight(win::HDC DC, const rtl::String& Text);

// The library's install folder: the string value ValueName of the registry key
// Software\KelSkin (HKEY_CURRENT_USER, opened read-only, never created) with a trailing
// path delimiter added when missing; the empty string when the key or the value does
// not exist or the value is empty (never a lone delimiter, which would name the file
// system's root as the install folder). The key is closed in every case.
rtl::String GetSkinInstallPath(const rtl::String& ValueName = u"Path");

} // namespace kelskin
