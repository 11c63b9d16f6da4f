// The integer colour arithmetic of the skin's hue, saturation and brightness shift.
//
// Colours are toolkit colours with red in the low byte ($BBGGRR); the routines split
// them into three bytes and join them again with the top byte cleared. All arithmetic
// is integer arithmetic truncating toward zero.
//
// Decisions:
// - Any value is accepted: the hue is reduced to one turn (0 and a full turn give the
//   same channels), and amounts far outside their ranges simply saturate, computed in
//   64 bits so nothing overflows.
// - A zero shift returns the colour unchanged; a grey keeps its value under any hue
//   and saturation.
// - The background-picture routines work over device contexts and blend with the
//   window system's AlphaBlend (constant alpha, no per-pixel alpha). Everything they
//   fade derives from FadeEdgeWidth: the corner's radius and the margins' ramps scale
//   with it, alpha is clamped to 0..255 rather than wrapped, and BlurPictureEdges
//   narrows the margins to the picture's size (a picture smaller than the edge width
//   fades over its whole extent). Sums run in 64 bits; an empty picture is left alone
//   and averages to black.
#pragma once

#include "platform/base/Types.h"
#include "platform/gr32/GR32.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/WinTypes.h"

#include <cstdint>

namespace kelskin {

// Width in pixels of the faded margins of a background picture.
inline int FadeEdgeWidth = 100;

void SwapInt(int& A, int& B);
// 0 when V < 0, 255 when V > 255.
void ClampByte(int& V);
void SetRGB(uint8_t& R, uint8_t& G, uint8_t& B, uint8_t RV, uint8_t GV, uint8_t BV);

// Moves the colour towards white (Amount > 0) or black (Amount < 0); +-255 reach them.
void ChangeLightness(uint8_t& R, uint8_t& G, uint8_t& B, int Amount);

// Rotates the hue by Hue degrees on a six-sector wheel (the largest and smallest
// channel keep their values, the middle one is recomputed) and changes the saturation
// around the lightness (Saturation in -255..255 steps).
void ChangeHueSaturation(uint8_t& R, uint8_t& G, uint8_t& B, int Hue, int Saturation);

// The skin's colour shift: Hue in degrees, Saturation and Brightness in percent. The
// brightness applies before a saturation increase and after a decrease (or none).
gr32::TColor ShiftColorHSB(gr32::TColor Color, int Hue, int Saturation, int Brightness);

// Fills (X, Y, X + W, Y + H) with Color (the DC's background colour is left at Color).
void FillSolidRect(win::HDC DC, int X, int Y, int W, int H, gr32::TColor Color);
// The EdgeWidth square ending at (X, Y) of DestDC: filled with Color, then SrcDC's
// pixels blended over it, fully at the square's top-left corner and fading radially to
// the fill at distance EdgeWidth - 1 and beyond. EdgeWidth <= 0 draws nothing.
void FadeCorner(win::HDC DestDC, win::HDC SrcDC, int X, int Y, gr32::TColor Color, int EdgeWidth);
inline void FadeCorner(win::HDC DestDC, win::HDC SrcDC, int X, int Y, gr32::TColor Color)
{
    FadeCorner(DestDC, SrcDC, X, Y, Color, FadeEdgeWidth);
}
// Blends the rows of R from SrcDC onto DestDC, the top row with TopPercent transparency
// moving linearly towards BottomPercent; returns the last row's alpha (255 for no rows).
uint8_t FadeRowsVertical(win::HDC DestDC, win::HDC SrcDC, const rtl::TRect& R, int TopPercent, int BottomPercent);
// Makes Bitmap 24-bit, returns its average colour and fades its right and bottom
// margins (FadeEdgeWidth wide, at most the picture's size) into that colour. The
// bottom margin mirrors the right one: its rows go from the picture at its top to the
// average at the bottom edge, as the columns do towards the right edge, so both meet
// the faded corner and the fill beyond without an edge. (Fading the bottom margin the
// other way, from the average back to the picture, left a band with a hard edge at
// both its top and its bottom.)
gr32::TColor BlurPictureEdges(vcl::TBitmap& Bitmap);

} // namespace kelskin
