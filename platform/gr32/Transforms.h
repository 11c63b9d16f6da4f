// Affine transformation of a picture: translation and scaling.
//
// TAffineTransformation maps source coordinates to destination coordinates:
//   x' = A x + B y + C,  y' = D x + E y + F.
// Each operation applies after those before it (Translate then Scale scales the
// translation too). SrcRect is the part of the source that is transformed.
//
// Transform(dst, src, t) visits the destination pixels inside the transformed bounds,
// maps each pixel centre back into the source and draws it when it lands inside
// SrcRect (and the source), combining by the source's DrawMode and MasterAlpha.
// Nearest takes the pixel under the mapped centre, so an integer translation copies
// pixels exactly. Linear interpolates between the four nearest centres like a
// stretched Draw; neighbours outside SrcRect follow the resampler's PixelAccessMode.
#pragma once

#include "GR32.h"

namespace gr32 {

class TAffineTransformation {
public:
    TAffineTransformation() = default;

    // The transformed part of the source, in source pixels.
    TFloatRect SrcRect;

    // Back to the identity (SrcRect is kept).
    void Clear();
    void Translate(double dx, double dy);
    void Scale(double factor) { Scale(factor, factor); }
    void Scale(double sx, double sy);

    TFloatPoint Transform(const TFloatPoint& p) const;
    // The source point that maps to p. A singular transformation raises EInvalidOperation.
    TFloatPoint ReverseTransform(const TFloatPoint& p) const;
    // The smallest rectangle holding the transformed SrcRect (or r).
    TFloatRect GetTransformedBounds() const { return GetTransformedBounds(SrcRect); }
    TFloatRect GetTransformedBounds(const TFloatRect& r) const;
    bool Singular() const { return A * E - B * D == 0; }

    double A = 1, B = 0, C = 0;
    double D = 0, E = 1, F = 0;
};

// Draws src onto dst through t. A singular transformation or an empty SrcRect draws nothing.
void Transform(TBitmap32& dst, const TBitmap32& src, const TAffineTransformation& t);
// The same with src sampled by Sampler (its kind and PixelAccessMode) and combined by
// Mode (and src's MasterAlpha) in place of src's own resampler and draw mode, so a
// caller needs no copy of src to sample it another way.
void Transform(TBitmap32& dst, const TBitmap32& src, const TAffineTransformation& t, const TCustomResampler& Sampler,
               TDrawMode Mode);

} // namespace gr32
