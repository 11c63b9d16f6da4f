// TJPEGImage: the toolkit's JPEG class over the JPEG codec.
//
// Decisions:
// - Loading keeps the file's bytes; saving writes them back unchanged as long as the
//   picture came from a file or stream, so a load/save round trip loses nothing.
//   A picture that came from Assign is encoded at CompressionQuality when saved.
// - The decoded picture is opaque (JPEG has no alpha); Assign drops any alpha.
// - Loading consumes the rest of the stream: JPEG data does not tell its own length
//   without being decoded.
#pragma once

#include "platform/vcl/Graphics.h"

namespace vcl {

class TJPEGImage : public TGraphic {
public:
    static constexpr const char16_t* StaticClassName = u"TJPEGImage";
    static bool CanLoadFromData(std::span<const uint8_t> Data);

    TJPEGImage() = default;

    TGraphicClass GraphicClass() const override { return GraphicClassOf<TJPEGImage>(); }
    bool Empty() const override { return FPicture.Empty(); }
    int Width() const override { return FPicture.Width(); }
    int Height() const override { return FPicture.Height(); }

    // 1..100 (default 90), used when the picture is encoded; other values raise
    // EInvalidGraphic.
    int CompressionQuality() const { return FCompressionQuality; }
    void SetCompressionQuality(int Value);
    // What the loaded file says; false for a picture that came from Assign.
    bool Grayscale() const { return FGrayscale; }
    bool ProgressiveEncoding() const { return FProgressive; }

    // TJPEGImage, TBitmap, any other graphic.
    void Assign(TPersistent* Source) override;
    void AssignToBitmap32(gr32::TBitmap32& Dest) const override;
    // The loaded bytes, or the picture encoded at CompressionQuality. Raises
    // EInvalidGraphic for an empty picture.
    void SaveToStream(TStream* Stream) override;

protected:
    size_t LoadFromData(std::span<const uint8_t> Data, std::string_view Name) override;

private:
    gr32::TBitmap32 FPicture;
    TBytes FData; // the loaded file, empty once the picture came from elsewhere
    int FCompressionQuality = 90;
    bool FGrayscale = false;
    bool FProgressive = false;
};

} // namespace vcl
