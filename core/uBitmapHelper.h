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
// - The background-picture routines that work over device contexts (FillSolidRect,
//   FadeCorner, FadeRowsVertical, BlurPictureEdges) come with the window system's
//   device contexts; FadeEdgeWidth, the width of their faded margins, is here already.
#pragma once

#include "platform/gr32/GR32.h"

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

} // namespace kelskin
