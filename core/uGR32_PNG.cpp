#include "core/uGR32_PNG.h"

#include "platform/vcl/Graphics.h"

namespace kelskin {

namespace {

void TakePng(gr32::TBitmap32& DestBitmap, const vcl::TPngImage& png, bool& HasAlpha)
{
    const int w = png.Width();
    const int h = png.Height();
    gr32::TBitmap32 pixels(w, h);
    for (int y = 0; y < h; ++y) {
        const uint8_t* bgr = png.Scanline(y);
        gr32::TColor32* row = pixels.ScanLine(y);
        for (int x = 0; x < w; ++x, bgr += 3) row[x] = gr32::Color32(bgr[2], bgr[1], bgr[0]);
    }

    bool hasAlpha = false;
    switch (png.TransparencyMode()) {
    case vcl::ptmNone:
        break;
    case vcl::ptmBit: {
        const gr32::TColor32 key = gr32::Color32(png.TransparentColor());
        gr32::TColor32* p = pixels.Bits();
        for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i)
            if (p[i] == key) p[i] = gr32::SetAlpha(p[i], 0);
        hasAlpha = true;
        break;
    }
    case vcl::ptmPartial:
        for (int y = 0; y < h; ++y) {
            const uint8_t* alpha = png.AlphaScanline(y);
            if (!alpha) break;
            gr32::TColor32* row = pixels.ScanLine(y);
            for (int x = 0; x < w; ++x) row[x] = gr32::SetAlpha(row[x], alpha[x]);
            hasAlpha = true;
        }
        break;
    }

    DestBitmap.BeginUpdate();
    DestBitmap.SetSize(w, h);
    std::copy(pixels.Bits(), pixels.Bits() + size_t(w) * size_t(h), DestBitmap.Bits());
    DestBitmap.EndUpdate();
    HasAlpha = hasAlpha;
}

} // namespace

void LoadPngFromStream(gr32::TBitmap32& DestBitmap, vcl::TStream* SrcStream, bool& HasAlpha)
{
    vcl::TPngImage png;
    png.LoadFromStream(SrcStream);
    TakePng(DestBitmap, png, HasAlpha);
}

void LoadPngFromFile(gr32::TBitmap32& DestBitmap, const rtl::String& Filename, bool& HasAlpha)
{
    // From the file, so that every error names it.
    vcl::TPngImage png;
    png.LoadFromFile(Filename);
    TakePng(DestBitmap, png, HasAlpha);
}

std::unique_ptr<vcl::TPngImage> Bitmap32ToPngImage(const gr32::TBitmap32& Src, bool Paletted, bool Transparent,
                                                   uint8_t InterlaceMethod, uint8_t CompressionLevel,
                                                   gr32::TColor TransparentColor)
{
    try {
        auto png = std::make_unique<vcl::TPngImage>();
        {
            vcl::TBitmap bitmap;
            bitmap.Assign(Src, vcl::pf32bit);
            if (Paletted) bitmap.SetPixelFormat(vcl::pf8bit);
            png->SetInterlaceMethod(InterlaceMethod);
            png->SetCompressionLevel(CompressionLevel);
            png->Assign(&bitmap);
        }
        if (Transparent) {
            if (png->Header().ColorType == vcl::COLOR_PALETTE) {
                if (png->TransparencyMode() == vcl::ptmNone) png->CreateAlpha();
                if (png->TransparencyMode() == vcl::ptmBit) png->SetTransparentColor(TransparentColor);
            }
            if (png->Header().ColorType == vcl::COLOR_GRAYSCALE || png->Header().ColorType == vcl::COLOR_RGB)
                png->CreateAlpha();
            const uint8_t type = png->Header().ColorType;
            if (type == vcl::COLOR_GRAYSCALEALPHA || type == vcl::COLOR_RGBALPHA) {
                const int w = std::min(png->Header().Width, Src.Width());
                const int h = std::min(png->Header().Height, Src.Height());
                for (int y = 0; y < h; ++y) {
                    uint8_t* alpha = png->AlphaScanline(y);
                    const gr32::TColor32* row = Src.ScanLine(y);
                    for (int x = 0; x < w; ++x) alpha[x] = gr32::AlphaComponent(row[x]);
                }
            }
        }
        return png;
    } catch (...) {
        return nullptr;
    }
}

void Bitmap32ToPng(const gr32::TBitmap32& Src, std::unique_ptr<vcl::TPngImage>& DestPng)
{
    DestPng = Bitmap32ToPngImage(Src, false, true, 0, 9, 0);
}

} // namespace kelskin
