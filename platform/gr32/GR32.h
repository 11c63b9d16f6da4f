// TBitmap32: the 32-bit picture every drawing routine of the project works on.
//
// Pixels are TColor32 values $AARRGGBB, alpha NOT premultiplied, rows top to bottom,
// so in memory each pixel reads B, G, R, A. A 0 x 0 picture is valid and empty.
// The one blend formula of the project lives in Blend.h; everything that blends
// (draw modes, fills, lines, the window system's AlphaBlend, text) goes through it.
//
// Decisions worth knowing when calling this:
// - Every drawing routine clips to the picture, including the forms without an S
//   suffix (FillRect, HorzLine, SetPixelT...). The suffixes keep the picture
//   library's names: S = clipped, T = blended with the colour's own alpha.
//   Pixel/SetPixel/ScanLine/PixelPtr are the only unchecked accesses.
// - Lines exclude their end point unless the caller passes includeEnd = true.
// - Draw combines by the SOURCE's DrawMode and MasterAlpha. dmOpaque copies all four
//   bytes; dmBlend uses BlendPixel. CombineMode is kept and copied with the other
//   properties, but both of its values combine with the one blend formula.
// - A stretched Draw samples only inside the (clipped) source rectangle, so a part
//   of a picture never bleeds its neighbours into the result. The pixel access mode
//   of a resampler matters where samples fall outside the source: the affine
//   Transform with the linear resampler.
// - OnChange fires after SetSize, Assign, property setters and every drawing
//   operation on the picture (not after single-pixel writes); inside
//   BeginUpdate/EndUpdate it fires once, at the outermost EndUpdate, if anything changed.
// - ContentStamp moves at every Changed() (inside an update too) and at every access
//   that can write pixels (the non-const Bits, ScanLine and PixelPtr, SetPixel), so a
//   cache can tell that a picture still holds what it saw without reading the pixels
//   again. Writes through a pointer taken before the stamp was read are not seen.
// - Lock/Unlock only count: everything runs on one thread.
#pragma once

#include "platform/base/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The toolkit's types the picture's toolkit members name (see TBitmap32 below).
namespace vcl {
class TFont;
class TCanvas;
class TStream;
} // namespace vcl
namespace win {
struct HDC__;
} // namespace win

namespace gr32 {

using rtl::TPoint;
using rtl::TRect;

using TColor32 = uint32_t;
// The toolkit's colour: $00BBGGRR (red in the low byte). Negative values name a
// system colour whose index is the low byte (clBtnFace = $FF00000F).
using TColor = int32_t;

constexpr TColor32 clBlack32 = 0xFF000000;
constexpr TColor32 clWhite32 = 0xFFFFFFFF;
constexpr TColor32 clRed32 = 0xFFFF0000;
constexpr TColor32 clLime32 = 0xFF00FF00;
constexpr TColor32 clBlue32 = 0xFF0000FF;
constexpr TColor32 clTransparent32 = 0x00000000;

constexpr uint8_t AlphaComponent(TColor32 c) { return static_cast<uint8_t>(c >> 24); }
constexpr uint8_t RedComponent(TColor32 c) { return static_cast<uint8_t>(c >> 16); }
constexpr uint8_t GreenComponent(TColor32 c) { return static_cast<uint8_t>(c >> 8); }
constexpr uint8_t BlueComponent(TColor32 c) { return static_cast<uint8_t>(c); }
constexpr TColor32 Color32(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    return (TColor32(a) << 24) | (TColor32(r) << 16) | (TColor32(g) << 8) | b;
}
constexpr TColor32 SetAlpha(TColor32 c, uint8_t alpha) { return (c & 0x00FFFFFF) | (TColor32(alpha) << 24); }

// $AARRGGBB -> $00BBGGRR, alpha dropped.
constexpr TColor WinColor(TColor32 c)
{
    return static_cast<TColor>((c & 0x0000FF00) | ((c >> 16) & 0xFF) | ((c & 0xFF) << 16));
}

// An opaque TColor32 from a toolkit colour. System colours (negative values) are
// resolved through the system colour resolver; bits above the low 24 of a
// non-negative colour are ignored.
TColor32 Color32(TColor color);

// The system colour resolver returns $00BBGGRR for an index (COLOR_BTNFACE = 15 ...).
// The window system installs its own; an empty function restores the default table.
using TSysColorResolver = std::function<TColor(int index)>;
void SetSysColorResolver(TSysColorResolver resolver);
// The built-in table of the standard system colours; black for an unknown index.
TColor DefaultSysColor(int index);
// A toolkit colour with a system colour resolved ($00BBGGRR, never negative).
TColor ColorToRGB(TColor color);

// Byte-range HSL. Hue runs 0..255 round the colour circle: 0 red, 85 green, 170 blue.
// Lightness is (max + min) / 2 rounded half up; saturation is the chroma relative to
// the largest chroma that lightness allows. The conversions are exact inverses for
// greys and the primaries; other colours come back within a step or two.
void RGBtoHSL(TColor32 rgb, uint8_t& h, uint8_t& s, uint8_t& l);
// The result is opaque.
TColor32 HSLtoRGB(uint8_t h, uint8_t s, uint8_t l);

enum TDrawMode { dmOpaque, dmBlend };
enum TCombineMode { cmBlend, cmMerge };
enum TWrapMode { wmClamp, wmRepeat, wmMirror };
// Where a resampler samples outside the source: pamUnsafe and pamSafe clamp to the
// source (we never read outside a buffer), pamWrap follows the source's WrapMode,
// pamTransparentEdge takes the nearest edge pixel's colour with alpha 0 so edges
// fade out smoothly without darkening.
enum TPixelAccessMode { pamUnsafe, pamSafe, pamWrap, pamTransparentEdge };

struct TFloatPoint {
    double X = 0;
    double Y = 0;
    friend bool operator==(const TFloatPoint&, const TFloatPoint&) = default;
};

struct TFloatRect {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
    double Width() const { return Right - Left; }
    double Height() const { return Bottom - Top; }
    friend bool operator==(const TFloatRect&, const TFloatRect&) = default;
};

constexpr TFloatRect FloatRect(double l, double t, double r, double b) { return {l, t, r, b}; }
constexpr TFloatRect FloatRect(const TRect& r) { return {double(r.Left), double(r.Top), double(r.Right), double(r.Bottom)}; }

// A resampler decides how a picture is sampled when it is drawn at another size.
// Stored resources name it by class name, so each kind has a fixed one.
class TCustomResampler {
public:
    virtual ~TCustomResampler() = default;
    virtual const char* ClassName() const = 0;
    virtual std::unique_ptr<TCustomResampler> Clone() const = 0;
    TPixelAccessMode PixelAccessMode = pamSafe;
};

class TNearestResampler final : public TCustomResampler {
public:
    const char* ClassName() const override { return "TNearestResampler"; }
    std::unique_ptr<TCustomResampler> Clone() const override { return std::make_unique<TNearestResampler>(*this); }
};

// Bilinear: a horizontal interpolation of the two source rows, then a vertical one
// between them, each through BlendWeighted with the fraction as weight (0..255).
class TLinearResampler final : public TCustomResampler {
public:
    const char* ClassName() const override { return "TLinearResampler"; }
    std::unique_ptr<TCustomResampler> Clone() const override { return std::make_unique<TLinearResampler>(*this); }
};

// A resampler from its class name (ASCII case ignored). Unknown names raise EConvertError.
std::unique_ptr<TCustomResampler> CreateResampler(std::string_view className);

// Holds the toolkit's part of a picture (its font and canvas), made on first use by
// the toolkit members. A copy of a picture starts without one.
struct TToolkitPart;
class TToolkitHolder {
public:
    TToolkitHolder() = default;
    TToolkitHolder(const TToolkitHolder&) {}
    TToolkitHolder& operator=(const TToolkitHolder&) { return *this; }
    ~TToolkitHolder()
    {
        if (Part) Free(Part);
    }
    TToolkitPart* Part = nullptr;
    void (*Free)(TToolkitPart*) = nullptr;
};

// The most pixels one picture may hold (1 GB, a 16384 x 16384 picture): far above any
// screen or skin, low enough that a size from a corrupt setting fails before a
// machine starts swapping.
constexpr int64_t kMaxBitmapPixels = int64_t(1) << 28;

class TBitmap32 {
public:
    TBitmap32();
    TBitmap32(int width, int height);
    // Copies size, pixels and properties (Assign); OnChange is not copied.
    TBitmap32(const TBitmap32& other);
    TBitmap32& operator=(const TBitmap32& other);
    virtual ~TBitmap32();

    // Resizes and clears every pixel to 0 (transparent black). Negative sizes count as 0.
    // A size past kMaxBitmapPixels, or one the machine cannot allocate, raises
    // EOutOfMemory and leaves the picture as it was: size, pixels and all.
    void SetSize(int width, int height);
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Empty() const { return FWidth == 0 || FHeight == 0; }
    TRect BoundsRect() const { return {0, 0, FWidth, FHeight}; }
    TRect ClipRect() const { return BoundsRect(); }

    // Direct access. Rows are contiguous: the stride is Width() pixels.
    TColor32* Bits()
    {
        ++FContentStamp;
        return FBits.data();
    }
    const TColor32* Bits() const { return FBits.data(); }
    TColor32* ScanLine(int y)
    {
        ++FContentStamp;
        return FBits.data() + static_cast<size_t>(y) * FWidth;
    }
    const TColor32* ScanLine(int y) const { return FBits.data() + static_cast<size_t>(y) * FWidth; }
    TColor32* PixelPtr(int x, int y) { return ScanLine(y) + x; }
    const TColor32* PixelPtr(int x, int y) const { return ScanLine(y) + x; }

    // Unchecked pixel access (Pixel) and the clipped forms (PixelS: outside reads
    // OuterColor, outside writes do nothing). T blends with the colour's alpha.
    TColor32 Pixel(int x, int y) const { return *PixelPtr(x, y); }
    void SetPixel(int x, int y, TColor32 c) { *PixelPtr(x, y) = c; }
    bool InPicture(int x, int y) const { return x >= 0 && y >= 0 && x < FWidth && y < FHeight; }
    TColor32 PixelS(int x, int y) const { return InPicture(x, y) ? Pixel(x, y) : FOuterColor; }
    void SetPixelS(int x, int y, TColor32 c) { if (InPicture(x, y)) SetPixel(x, y, c); }
    void SetPixelT(int x, int y, TColor32 c) { SetPixelTS(x, y, c); }
    void SetPixelTS(int x, int y, TColor32 c);

    void Clear() { Clear(0); }
    void Clear(TColor32 fillColor);

    // Size, pixels and properties. Assigning a picture to itself does nothing.
    void Assign(const TBitmap32& source);
    // Takes SOURCE's size and pixels without copying them; SOURCE is left 0 x 0 and
    // this picture keeps its own properties. OnChange fires once here, none there.
    void TakePixels(TBitmap32& source);
    // DrawMode, CombineMode, MasterAlpha, OuterColor, WrapMode and a copy of the resampler.
    void CopyPropertiesTo(TBitmap32& dest) const;

    TDrawMode DrawMode() const { return FDrawMode; }
    void SetDrawMode(TDrawMode value);
    TCombineMode CombineMode() const { return FCombineMode; }
    void SetCombineMode(TCombineMode value);
    uint32_t MasterAlpha() const { return FMasterAlpha; }
    // 0..255; larger values raise EInvalidOperation.
    void SetMasterAlpha(uint32_t value);
    TColor32 OuterColor() const { return FOuterColor; }
    void SetOuterColor(TColor32 value);
    TWrapMode WrapMode() const { return FWrapMode; }
    void SetWrapMode(TWrapMode value);

    TCustomResampler& Resampler() { return *FResampler; }
    const TCustomResampler& Resampler() const { return *FResampler; }
    // A null resampler restores the nearest one.
    void SetResampler(std::unique_ptr<TCustomResampler> resampler);
    template <class R> R& SetResampler()
    {
        auto r = std::make_unique<R>();
        R& ref = *r;
        SetResampler(std::move(r));
        return ref;
    }
    std::string ResamplerClassName() const { return FResampler->ClassName(); }
    // Unknown names raise EConvertError and keep the current resampler.
    void SetResamplerClassName(std::string_view name);

    // Change notification: OnChange(*this) once per change, or once at the outermost
    // EndUpdate when something changed inside. EndUpdate without BeginUpdate raises
    // EInvalidOperation.
    std::function<void(TBitmap32& sender)> OnChange;
    void BeginUpdate() { ++FUpdateCount; }
    // Differs from any earlier value once the pixels may have changed (see above).
    uint64_t ContentStamp() const { return FContentStamp; }
    void EndUpdate();
    void Changed();
    int UpdateCount() const { return FUpdateCount; }
    void Lock() { ++FLockCount; }
    // Unlock without Lock raises EInvalidOperation.
    void Unlock();
    int LockCount() const { return FLockCount; }

    // Drawing SOURCE onto this picture, combined by source's DrawMode and MasterAlpha,
    // clipped to both pictures. Different sizes stretch with source's resampler.
    // Drawing a picture onto itself works as if from a copy.
    void Draw(int dstX, int dstY, const TBitmap32& source);
    void Draw(int dstX, int dstY, const TRect& srcRect, const TBitmap32& source);
    void Draw(const TRect& dstRect, const TRect& srcRect, const TBitmap32& source);

    // The same, with this picture as the source.
    void DrawTo(TBitmap32& dst) const { dst.Draw(0, 0, *this); }
    void DrawTo(TBitmap32& dst, int dstX, int dstY) const { dst.Draw(dstX, dstY, *this); }
    void DrawTo(TBitmap32& dst, int dstX, int dstY, const TRect& srcRect) const { dst.Draw(dstX, dstY, srcRect, *this); }
    void DrawTo(TBitmap32& dst, const TRect& dstRect) const { dst.Draw(dstRect, BoundsRect(), *this); }
    void DrawTo(TBitmap32& dst, const TRect& dstRect, const TRect& srcRect) const { dst.Draw(dstRect, srcRect, *this); }
    // DrawTo onto a device context comes with the window system.

    // Fills. FillRect/FillRectS copy the colour; FillRectT/FillRectTS blend it with
    // its own alpha. Rectangles are half-open and clipped.
    void FillRect(int x1, int y1, int x2, int y2, TColor32 value) { FillRectS(x1, y1, x2, y2, value); }
    void FillRectS(int x1, int y1, int x2, int y2, TColor32 value);
    void FillRectS(const TRect& r, TColor32 value) { FillRectS(r.Left, r.Top, r.Right, r.Bottom, value); }
    void FillRectT(int x1, int y1, int x2, int y2, TColor32 value) { FillRectTS(x1, y1, x2, y2, value); }
    void FillRectTS(int x1, int y1, int x2, int y2, TColor32 value);
    void FillRectTS(const TRect& r, TColor32 value) { FillRectTS(r.Left, r.Top, r.Right, r.Bottom, value); }
    // The one-pixel outline just inside the half-open rectangle; each pixel is touched once.
    void FrameRectS(int x1, int y1, int x2, int y2, TColor32 value);
    void FrameRectS(const TRect& r, TColor32 value) { FrameRectS(r.Left, r.Top, r.Right, r.Bottom, value); }
    void FrameRectTS(int x1, int y1, int x2, int y2, TColor32 value);
    void FrameRectTS(const TRect& r, TColor32 value) { FrameRectTS(r.Left, r.Top, r.Right, r.Bottom, value); }

    // Lines from the first point towards the second; the second is drawn only with
    // includeEnd. Either direction works. All forms clip.
    void HorzLine(int x1, int y, int x2, TColor32 value, bool includeEnd = false) { HorzLineS(x1, y, x2, value, includeEnd); }
    void HorzLineS(int x1, int y, int x2, TColor32 value, bool includeEnd = false);
    void HorzLineT(int x1, int y, int x2, TColor32 value, bool includeEnd = false) { HorzLineTS(x1, y, x2, value, includeEnd); }
    void HorzLineTS(int x1, int y, int x2, TColor32 value, bool includeEnd = false);
    void VertLine(int x, int y1, int y2, TColor32 value, bool includeEnd = false) { VertLineS(x, y1, y2, value, includeEnd); }
    void VertLineS(int x, int y1, int y2, TColor32 value, bool includeEnd = false);
    void VertLineT(int x, int y1, int y2, TColor32 value, bool includeEnd = false) { VertLineTS(x, y1, y2, value, includeEnd); }
    void VertLineTS(int x, int y1, int y2, TColor32 value, bool includeEnd = false);
    // General lines step along the longer axis; the other coordinate is rounded half up.
    void Line(int x1, int y1, int x2, int y2, TColor32 value, bool includeEnd = false) { LineS(x1, y1, x2, y2, value, includeEnd); }
    void LineS(int x1, int y1, int x2, int y2, TColor32 value, bool includeEnd = false);
    void LineT(int x1, int y1, int x2, int y2, TColor32 value, bool includeEnd = false) { LineTS(x1, y1, x2, y2, value, includeEnd); }
    void LineTS(int x1, int y1, int x2, int y2, TColor32 value, bool includeEnd = false);

    // ---- Toolkit members -------------------------------------------------------
    // Text, canvas and loading need the text engine, the window system and the
    // toolkit, which all sit above this library. So they are declared here with
    // forward-declared types and defined in platform/vcl/GR32Members.cpp, part of
    // kel_vcl: a program that calls any of them links kel_vcl (every program does).
    // Their state (font, canvas, DC) lives in a TToolkitHolder made on first use and
    // freed with the picture; a copy of a picture does not share it.
    //
    // The font (Tahoma 8 pt, black unless set) is the canvas's font: one object.
    vcl::TFont* Font();
    void SetFont(vcl::TFont* value);
    // Text at (x, y) (the top-left of its cell) in the font's colour, antialiased
    // glyphs blended into the pixels; what lies outside the picture is clipped.
    void Textout(int x, int y, const std::u16string& text);
    // Laid out by the text engine's DrawText with the DT_ flags (alignment, prefix,
    // single line, word break, ellipsis; DT_CALCRECT only measures into rect).
    void Textout(TRect& rect, unsigned flags, const std::u16string& text);
    void Textout(const TRect& rect, unsigned flags, const std::u16string& text);
    // Measure in the font; they need no pixels, so they work on a 0 x 0 picture.
    int TextWidth(const std::u16string& text);
    int TextHeight(const std::u16string& text);
    rtl::TSize TextExtent(const std::u16string& text);
    // Text whose pixels take colour's alpha as well (the alpha channel blends like the
    // colours); aaLevel is kept for the picture library's signature (the text engine
    // always antialiases).
    void RenderText(int x, int y, const std::u16string& text, int aaLevel, TColor32 colour);
    // A canvas / device context drawing on these very pixels (the window system's
    // CreateBitmap32DC), made on demand; both live as long as the picture.
    vcl::TCanvas* Canvas();
    win::HDC__* Handle();
    // BMP by content whatever the name (alpha kept when a 32-bit file has any);
    // PNG, JPEG and GIF through the toolkit's graphics classes, made opaque (alpha
    // 255). Failures raise and leave the picture as it was.
    void LoadFromFile(const std::u16string& fileName);
    void LoadFromStream(vcl::TStream* stream);
    // From the module's resource table (RT_BITMAP, then RT_RCDATA).
    void LoadFromResourceName(const std::u16string& resName);

private:
    void DrawChecked(const TRect& dstRect, const TRect& srcRect, const TBitmap32& source);
    void HorzSpan(int x1, int x2, int y, TColor32 value, bool blend);
    void VertSpan(int x, int y1, int y2, TColor32 value, bool blend);
    void AxisLine(bool horizontal, int fixed, int from, int to, TColor32 value, bool includeEnd, bool blend);
    void LineImpl(int x1, int y1, int x2, int y2, TColor32 value, bool includeEnd, bool blend);

    int FWidth = 0;
    int FHeight = 0;
    std::vector<TColor32> FBits;
    TDrawMode FDrawMode = dmOpaque;
    TCombineMode FCombineMode = cmBlend;
    uint32_t FMasterAlpha = 255;
    TColor32 FOuterColor = 0;
    TWrapMode FWrapMode = wmClamp;
    std::unique_ptr<TCustomResampler> FResampler;
    int FUpdateCount = 0;
    uint64_t FContentStamp = 0;
    int FLockCount = 0;
    bool FModified = false;
    // Last, so the toolkit's part (a DC on the pixels) goes before the pixels.
    TToolkitHolder FToolkit;
};

// A device-style stretch copy: nearest sampling, all four bytes copied, no blending,
// whatever the source's draw mode. A negative width or height on one side mirrors
// that axis, as a device stretch does. Clipped to both pictures; empty sizes copy nothing.
void StretchCopy(TBitmap32& dst, int dstX, int dstY, int dstW, int dstH,
                 const TBitmap32& src, int srcX, int srcY, int srcW, int srcH);
inline void StretchCopy(TBitmap32& dst, const TRect& dstRect, const TBitmap32& src, const TRect& srcRect)
{
    StretchCopy(dst, dstRect.Left, dstRect.Top, dstRect.Width(), dstRect.Height(),
                src, srcRect.Left, srcRect.Top, srcRect.Width(), srcRect.Height());
}

} // namespace gr32
