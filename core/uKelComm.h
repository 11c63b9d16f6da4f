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
// Rows From..To (clamped to 0..NewHeight) of that picture, pixel for pixel, without
// building the rest: a part far longer than what shows costs only what shows.
std::unique_ptr<TKelSkinImage> StretchImageHeightPart(const TKelSkinImage& Image, int NewHeight, int From, int To);

// The picture at width NewWidth, keeping the left and right parts (SideWidth wide, or
// thirds when SideWidth is 0) and stretching the middle; unfilled for NewWidth <= 0.
std::unique_ptr<TKelSkinImage> StretchImageWidth(const TKelSkinImage& Image, int NewWidth, int SideWidth);
// Columns From..To (clamped to 0..NewWidth) of that picture, pixel for pixel.
std::unique_ptr<TKelSkinImage> StretchImageWidthPart(const TKelSkinImage& Image, int NewWidth, int SideWidth,
                                                     int From, int To);

// The band of Height rows centred vertically, Width columns from the left; a full copy
// when the band does not fit into the picture.
std::unique_ptr<TKelSkinImage> CropImageMiddle(const TKelSkinImage& Image, int Height, int Width);

// ---- Nine-part resize of PNG pictures -----------------------------------------------
// A PNG picture resized by cutting it into a 3 x 3 grid: corners kept, edge pieces
// repeated along their edge, the centre repeated over the middle. Pieces are tiled,
// never stretched, so a patterned edge keeps its pattern at every size. The chat
// bubbles are made this way from one small picture per message.
//
// Decisions:
// - Every write is clipped to the destination: a result smaller than its corners
//   shows the corners cut off (the later piece wins where two overlap) and nothing
//   is written outside either picture. A negative destination origin is raised to 0
//   and the piece is repeated from its top-left corner there.
// - The repeating routines work on 8-bit colour-with-alpha pictures only (colour type
//   6); anything else raises EInvalidGraphic, since other types have no alpha row.
// - CopyPngRect checks the rectangle it really reads: X, Y >= 0 and Dest's size from
//   (X, Y) inside Src, as well as (X, Y, Width, Height); alpha is copied when both
//   pictures have an alpha channel.
// - Cut lines outside the source, or crossed (left beyond right, top beyond bottom),
//   fall back to thirds. A piece without area stays nil in TPngPieces and is skipped.
// - A result Width or Height below 1 raises EInvalidGraphic (CreateBlank's rule),
//   before anything is cut.

// Copies Dest's size of Src from (X, Y) into Dest's top-left corner. Raises
// "Invalid position/size" unless that rectangle, and (X, Y, Width, Height), lie inside
// Src.
void CopyPngRect(const vcl::TPngImage& Src, int X, int Y, vcl::TPngImage& Dest, int Height, int Width);
// CopyPngRect of the rest of Src from (X, Y).
void CopyPngRegion(const vcl::TPngImage& Src, vcl::TPngImage& Dest, int X, int Y);
// Fills (X, Y) .. (X + Width, Y + Height) of Dest, clipped to Dest, with Src repeated
// from its top-left corner. Nothing for Height or Width below 1.
void TilePngRect(const vcl::TPngImage& Src, vcl::TPngImage& Dest, int X, int Height, int Width, int Y);
// The nine pieces by thirds (the remainder goes to the last row and column); the
// previous content of Pieces is freed first.
void SplitPngNine(const vcl::TPngImage& Src, TPngPieces& Pieces);
// Src resized to Width x Height, cut at x = Cols.Left and Cols.Right and at
// y = Rows.Top and Rows.Bottom; a new picture of Src's colour type that the caller owns.
std::unique_ptr<vcl::TPngImage> StretchPngNinePart(const vcl::TPngImage& Src, int Width, int Height,
                                                   const rtl::TRect& Rows, const rtl::TRect& Cols);

// ---- Text, blur and rectangle helpers ----------------------------------------------
// Decisions:
// - BoxBlur takes every row through ScanLine(y) (rows may lie in either order in
//   memory), so a picture of one row or one column blurs like any other. A radius of 0
//   or less leaves the picture untouched, colour included; so does an empty picture.
// - DrawTextGlow mixes the glow in with its own arithmetic, not the blend formula:
//   glow + ((background - glow) x m) >> 8 per colour byte, m the blurred mask; so even
//   where the mask stayed white a background brighter than the glow darkens by one.
//   A rectangle without area draws nothing.
// - The glow's mask is blurred with 4 passes, 2 in the control-gallery edition (whose
//   halo is blended 2 x BlurRadius times); see GlowMaskPasses.
// - The blurred mask depends only on the text, the font, the format, the size of the
//   rectangle and the edition's passes; the last few masks are kept, so drawing the
//   same caption again costs only the mixing.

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
// over the glow. A blank text draws nothing. Passes is how often the halo is blended
// (TKelLightClass::GlowPasses); 0 or less draws nothing, and the passes stop early once
// one changes no pixel (the blend has reached its fixed point), so the picture is the
// one every further pass would give.
void DrawTextGlow(vcl::TCanvas& Canvas, const rtl::TRect& R, const rtl::String& Text, TColor GlowColor,
                  unsigned Format, int Passes = 1);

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
// The string value ValueName of the key KeyPath under HKEY_CURRENT_USER (opened with
// KEY_READ, never created, closed again); empty when the key or the value is missing.
rtl::String ReadCurrentUserString(const rtl::String& KeyPath, const rtl::String& ValueName);

} // namespace kelskin
