// TPngImage: the toolkit's PNG class over the PNG codec.
//
// The picture is held expanded: Scanline(y) is always Width() x 3 bytes B, G, R and,
// when the picture has an alpha channel (colour types 4 and 6), AlphaScanline(y) is
// Width() bytes; otherwise AlphaScanline returns null. Header() reports the colour
// type, bit depth and interlace method of the file (or of CreateBlank); samples are
// held at 8 bits whatever the bit depth says (16-bit samples keep their high byte).
//
// Decisions:
// - Loading decodes from the stream's current position and leaves the stream just
//   after the IEND chunk; it never rewinds. A failed load raises EInvalidGraphic and
//   leaves the image and the stream position as they were.
// - A paletted picture whose tRNS gives several alpha levels is expanded on loading to
//   colour type 6 at 8 bits, so its alpha reaches AlphaScanline and TransparencyMode
//   is ptmPartial. A palette with exactly one fully transparent entry stays colour
//   type 3 with ptmBit and that entry's colour as TransparentColor.
// - TransparencyMode: ptmPartial with an alpha channel, ptmBit with a transparent
//   colour (tRNS on a grey, RGB or palette picture), else ptmNone.
// - CreateAlpha turns types 0, 2 and 3 into 4, 6 and 6 (bit depth 8 for the palette
//   and for grey below 8 bits); alpha is 255 except on pixels of the transparent
//   colour, which become 0, so the picture looks the same. Types 4 and 6 are kept.
// - Saving writes what the PNG encoder writes: 8-bit RGBA (type 6) when the picture
//   has an alpha channel, else 8-bit RGB (type 2) with a tRNS chunk for a transparent
//   colour. Grey and palette pictures are written as RGB with the same look; the
//   interlace method is kept in the header but the file is written without interlace.
// - Assign from a TBitmap or another graphic: type 6 with the alpha when some pixel is
//   not opaque, else type 2 (a pf24bit bitmap, or a pf32bit one whose alpha bytes are
//   all 255 or all 0, the latter being a bitmap drawn without alpha). InterlaceMethod
//   and CompressionLevel keep the values set before the Assign.
#pragma once

#include "platform/vcl/Graphics.h"

#include <cstdint>
#include <vector>

namespace vcl {

constexpr uint8_t COLOR_GRAYSCALE = 0;
constexpr uint8_t COLOR_RGB = 2;
constexpr uint8_t COLOR_PALETTE = 3;
constexpr uint8_t COLOR_GRAYSCALEALPHA = 4;
constexpr uint8_t COLOR_RGBALPHA = 6;

enum TPNGTransparencyMode { ptmNone, ptmBit, ptmPartial };

// The image header as the file's IHDR chunk has it.
struct TChunkIHDR {
    int Width = 0;
    int Height = 0;
    uint8_t BitDepth = 0;
    uint8_t ColorType = 0;
    uint8_t CompressionMethod = 0;
    uint8_t FilterMethod = 0;
    uint8_t InterlaceMethod = 0;
};

class TPngImage : public TGraphic {
public:
    static constexpr const char16_t* StaticClassName = u"TPngImage";
    static bool CanLoadFromData(std::span<const uint8_t> Data);

    TPngImage() = default;

    TGraphicClass GraphicClass() const override { return GraphicClassOf<TPngImage>(); }
    bool Empty() const override { return FHeader.Width == 0 || FHeader.Height == 0; }
    int Width() const override { return FHeader.Width; }
    int Height() const override { return FHeader.Height; }
    const TChunkIHDR& Header() const { return FHeader; }

    // A new black picture (alpha 0 for types 4 and 6) without transparency.
    // ColorType 0, 2, 3, 4 or 6 with a bit depth the PNG format allows for it, sides of
    // at least 1: anything else raises EInvalidGraphic and keeps the picture.
    void CreateBlank(unsigned ColorType, unsigned BitDepth, int AWidth, int AHeight);
    void CreateAlpha();
    // Drops the alpha channel (6 -> 2, 4 -> 0) or the transparent colour; colours stay.
    void RemoveTransparency();

    TPNGTransparencyMode TransparencyMode() const;
    bool Transparent() const override { return TransparencyMode() != ptmNone; }
    // The transparent colour as $00BBGGRR; 0 unless the mode is ptmBit.
    gr32::TColor TransparentColor() const { return FHasTransparentColor ? FTransparentColor : 0; }
    // Makes pixels of this colour transparent (ptmBit). A system colour is resolved.
    // A picture with an alpha channel raises EInvalidGraphic.
    void SetTransparentColor(gr32::TColor Value);

    // Row y (0 = top): Width() x B, G, R. Raises EInvalidGraphic outside 0..Height()-1.
    uint8_t* Scanline(int y);
    const uint8_t* Scanline(int y) const;
    // Row y of the alpha channel, null when the picture has none.
    uint8_t* AlphaScanline(int y);
    const uint8_t* AlphaScanline(int y) const;

    // 0 (none) or 1 (Adam7); other values raise EInvalidGraphic.
    uint8_t InterlaceMethod() const { return FHeader.InterlaceMethod; }
    void SetInterlaceMethod(uint8_t Value);
    // 0..9 (default 7); other values raise EInvalidGraphic.
    int CompressionLevel() const { return FCompressionLevel; }
    void SetCompressionLevel(int Value);

    // TPngImage, TBitmap, any other graphic.
    void Assign(TPersistent* Source) override;
    void AssignToBitmap32(gr32::TBitmap32& Dest) const override;
    void SaveToStream(TStream* Stream) override;

protected:
    size_t LoadFromData(std::span<const uint8_t> Data, std::string_view Name) override;

private:
    bool HasAlphaChannel() const
    {
        return FHeader.ColorType == COLOR_GRAYSCALEALPHA || FHeader.ColorType == COLOR_RGBALPHA;
    }
    bool IsTransparentPixel(const uint8_t* bgr) const;
    void CheckRow(int y) const;
    void CopyFrom(const TPngImage& Source);
    // Takes the size and pixels of a 32-bit picture: type 6 with its alpha, or type 2.
    void TakePixels(const gr32::TBitmap32& Pixels, bool WithAlpha);

    TChunkIHDR FHeader;
    std::vector<uint8_t> FRGB;   // B, G, R per pixel, rows top to bottom
    std::vector<uint8_t> FAlpha; // one byte per pixel with an alpha channel, else empty
    bool FHasTransparentColor = false;
    gr32::TColor FTransparentColor = 0;
    int FCompressionLevel = 7;
};

} // namespace vcl
