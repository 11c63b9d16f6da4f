/*
 * Holds a PNG picture as expanded 8-bit B, G, R rows plus an optional alpha plane, and converts
 * between that form, 32-bit bitmaps and PNG files through the codec. LoadFromData walks the chunks
 * to find where the file ends, decodes it into a TBitmap32 and splits that into the two buffers.
 * SaveToStream joins the buffers back into a TBitmap32 and encodes it; for an RGB picture with a
 * transparent colour it splices a tRNS chunk into the encoder's output. FHeader's colour type
 * decides whether FAlpha is filled: types 4 and 6 have it, and the others keep it empty and may
 * carry FTransparentColor instead. The methods that change pixels or transparency call Changed
 * once they have done so.
 */
#include "platform/vcl/PngImage.h"

#include "platform/codecs/Codecs.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace vcl {

namespace {

// The bytes a PNG file starts with; PngLength gives up on data that does not begin with them.
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// PNG chunk lengths and CRCs are big-endian; p must have 4 readable bytes.
uint32_t BigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void PutBigEndian32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// Bytes from the signature to the end of IEND; 0 when the chunk walk does not reach
// IEND (the decoder then sees everything and says what is wrong).
size_t PngLength(std::span<const uint8_t> data)
{
    if (data.size() < sizeof kSignature || std::memcmp(data.data(), kSignature, sizeof kSignature) != 0)
        return 0;
    // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so it takes 12
    // bytes beyond its length; e.g. IHDR (length 13) moves pos from 8 to 33, and an IEND (length
    // 0) right after it gives 45.
    size_t pos = sizeof kSignature;
    while (data.size() - pos >= 12) {
        const uint32_t length = BigEndian32(data.data() + pos);
        // The loop keeps at least 12 bytes after pos, so the subtraction cannot wrap; a length
        // above 2^31-1 or a chunk running past the data stops the walk.
        if (length > 0x7FFFFFFFu || data.size() - pos - 12 < length) return 0;
        const bool iend = std::memcmp(data.data() + pos + 4, "IEND", 4) == 0;
        // pos moves before the IEND test so the result includes IEND's CRC.
        pos += 12 + size_t(length);
        if (iend) return pos;
    }
    return 0;
}

// The CRC-32 that PNG chunks carry, computed bit by bit without a table; 0u - (crc & 1u) is all
// ones only when the low bit is set, so the polynomial is XORed in only then.
uint32_t Crc32(const uint8_t* p, size_t n)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// An RGB file gets its transparent colour as a tRNS chunk right after IHDR.
void InsertRgbTransparency(std::vector<uint8_t>& file, gr32::TColor colour)
{
    // Signature 8, then IHDR's length 4, type 4, 13 data bytes and CRC 4 give 33, the place right
    // after IHDR; the IHDR type is checked at offset 12.
    constexpr size_t afterHeader = 8 + 4 + 4 + 13 + 4;
    if (file.size() < afterHeader || std::memcmp(file.data() + 12, "IHDR", 4) != 0)
        throw EInvalidGraphic("Cannot encode PNG picture: unexpected encoder output");
    // Length 6, type, six data bytes and CRC make 18 bytes; the data is red, green and blue as
    // 16-bit big-endian samples, so at 8 bits each high byte stays 0 and bytes 9, 11 and 13 take
    // the values.
    std::array<uint8_t, 4 + 4 + 6 + 4> chunk{};
    PutBigEndian32(chunk.data(), 6);
    std::memcpy(chunk.data() + 4, "tRNS", 4);
    // colour is $00BBGGRR, so its low byte is red.
    const uint8_t rgb[3] = {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16)};
    for (int i = 0; i < 3; ++i) chunk[size_t(8 + 2 * i + 1)] = rgb[i];
    // The CRC covers type and data (10 bytes from offset 4) but not the length, and goes at offset
    // 14.
    PutBigEndian32(chunk.data() + 14, Crc32(chunk.data() + 4, 4 + 6));
    file.insert(file.begin() + afterHeader, chunk.begin(), chunk.end());
}

// The bit depths PNG allows per colour type; e.g. a palette at 16 bits or RGB at 4 bits gives
// false.
bool ValidBitDepth(unsigned colorType, unsigned bitDepth)
{
    switch (colorType) {
    case COLOR_GRAYSCALE: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    case COLOR_RGB:
    case COLOR_GRAYSCALEALPHA:
    case COLOR_RGBALPHA: return bitDepth == 8 || bitDepth == 16;
    case COLOR_PALETTE: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    default: return false;
    }
}

// False for an empty bitmap.
bool AnyTranslucent(const gr32::TBitmap32& pixels)
{
    const size_t n = size_t(pixels.Width()) * size_t(pixels.Height());
    return std::any_of(pixels.Bits(), pixels.Bits() + n,
                       [](gr32::TColor32 c) { return gr32::AlphaComponent(c) != 255; });
}

// B, G, R per pixel and, when asked, the alpha bytes.
void SplitPixels(const gr32::TBitmap32& pixels, bool withAlpha, std::vector<uint8_t>& rgb,
                 std::vector<uint8_t>& alpha)
{
    // rgb follows Bits' row-major order, which is FRGB's layout; alpha is emptied when not asked
    // for, so pictures without an alpha channel keep FAlpha empty.
    const size_t n = size_t(pixels.Width()) * size_t(pixels.Height());
    rgb.resize(n * 3);
    alpha.resize(withAlpha ? n : 0);
    const gr32::TColor32* src = pixels.Bits();
    for (size_t i = 0; i < n; ++i) {
        rgb[i * 3] = gr32::BlueComponent(src[i]);
        rgb[i * 3 + 1] = gr32::GreenComponent(src[i]);
        rgb[i * 3 + 2] = gr32::RedComponent(src[i]);
        if (withAlpha) alpha[i] = gr32::AlphaComponent(src[i]);
    }
}

} // namespace

bool TPngImage::CanLoadFromData(std::span<const uint8_t> Data)
{
    return codecs::DetectFormat(Data) == codecs::TPictureFormat::Png;
}

void TPngImage::CreateBlank(unsigned ColorType, unsigned BitDepth, int AWidth, int AHeight)
{
    // Every check runs before any member changes.
    if (!ValidBitDepth(ColorType, BitDepth))
        throw EInvalidGraphic("PNG colour type " + std::to_string(ColorType) + " with bit depth " +
                              std::to_string(BitDepth) + " is not valid");
    if (AWidth < 1 || AHeight < 1)
        throw EInvalidGraphic("PNG picture size " + std::to_string(AWidth) + " x " + std::to_string(AHeight) +
                              " is not valid");
    CheckPictureSize(AWidth, AHeight, "PNG picture");
    const size_t n = size_t(AWidth) * size_t(AHeight);
    // Both buffers first, so a failed allocation leaves the picture as it was.
    std::vector<uint8_t> rgb(n * 3, 0);
    // Only types 4 and 6 get an alpha plane, all zero, so such a fresh picture is fully
    // transparent.
    const bool withAlpha = ColorType == COLOR_GRAYSCALEALPHA || ColorType == COLOR_RGBALPHA;
    std::vector<uint8_t> alpha(withAlpha ? n : 0, 0);
    FRGB = std::move(rgb);
    FAlpha = std::move(alpha);
    // Samples are held at 8 bits, so BitDepth only records what was asked; InterlaceMethod is not
    // touched here.
    FHeader.Width = AWidth;
    FHeader.Height = AHeight;
    FHeader.ColorType = uint8_t(ColorType);
    FHeader.BitDepth = uint8_t(BitDepth);
    FHeader.CompressionMethod = 0;
    FHeader.FilterMethod = 0;
    FHasTransparentColor = false;
    FTransparentColor = 0;
    Changed(this);
}

bool TPngImage::IsTransparentPixel(const uint8_t* bgr) const
{
    // A pixel is stored B, G, R while the colour is $00BBGGRR, so red is compared with bgr[2];
    // e.g. $0000FF matches the bytes 00 00 FF.
    return FHasTransparentColor && bgr[2] == uint8_t(FTransparentColor) &&
           bgr[1] == uint8_t(FTransparentColor >> 8) && bgr[0] == uint8_t(FTransparentColor >> 16);
}

void TPngImage::CreateAlpha()
{
    // Types 4 and 6 already have alpha; nothing changes and Changed is not called.
    if (HasAlphaChannel()) return;
    const size_t n = size_t(FHeader.Width) * size_t(FHeader.Height);
    std::vector<uint8_t> alpha(n);
    // The alpha is taken from the transparent colour before it is cleared below.
    for (size_t i = 0; i < n; ++i) alpha[i] = IsTransparentPixel(&FRGB[i * 3]) ? 0 : 255;
    switch (FHeader.ColorType) {
    case COLOR_GRAYSCALE:
        FHeader.ColorType = COLOR_GRAYSCALEALPHA;
        // max keeps 16 at 16 and raises 1, 2 or 4 to 8; the default branch is RGB.
        FHeader.BitDepth = std::max<uint8_t>(FHeader.BitDepth, 8);
        break;
    case COLOR_PALETTE:
        FHeader.ColorType = COLOR_RGBALPHA;
        FHeader.BitDepth = 8;
        break;
    default:
        FHeader.ColorType = COLOR_RGBALPHA;
        FHeader.BitDepth = std::max<uint8_t>(FHeader.BitDepth, 8);
        break;
    }
    FAlpha = std::move(alpha);
    FHasTransparentColor = false;
    FTransparentColor = 0;
    Changed(this);
}

void TPngImage::RemoveTransparency()
{
    // With no alpha plane and no transparent colour there is nothing to drop and Changed is
    // skipped.
    if (HasAlphaChannel()) {
        FAlpha.clear();
        FHeader.ColorType = FHeader.ColorType == COLOR_GRAYSCALEALPHA ? COLOR_GRAYSCALE : COLOR_RGB;
    } else if (!FHasTransparentColor) {
        return;
    }
    FHasTransparentColor = false;
    FTransparentColor = 0;
    Changed(this);
}

TPNGTransparencyMode TPngImage::TransparencyMode() const
{
    if (HasAlphaChannel()) return ptmPartial;
    return FHasTransparentColor ? ptmBit : ptmNone;
}

void TPngImage::SetTransparentColor(gr32::TColor Value)
{
    if (HasAlphaChannel())
        throw EInvalidGraphic("A PNG picture with an alpha channel has no transparent colour");
    // ColorToRGB resolves a system colour; the mask keeps only the three colour bytes
    // IsTransparentPixel compares.
    FTransparentColor = gr32::ColorToRGB(Value) & 0xFFFFFF;
    FHasTransparentColor = true;
    Changed(this);
}

void TPngImage::CheckRow(int y) const
{
    // An empty picture has Height 0, so every row raises.
    if (y < 0 || y >= FHeader.Height)
        throw EInvalidGraphic("Scan line index out of range (" + std::to_string(y) + ")");
}

uint8_t* TPngImage::Scanline(int y)
{
    CheckRow(y);
    // Row y starts y x Width x 3 bytes in; e.g. Width 10 and y 2 give 60.
    return FRGB.data() + size_t(y) * size_t(FHeader.Width) * 3;
}

const uint8_t* TPngImage::Scanline(int y) const
{
    CheckRow(y);
    return FRGB.data() + size_t(y) * size_t(FHeader.Width) * 3;
}

uint8_t* TPngImage::AlphaScanline(int y)
{
    CheckRow(y);
    // Returns null rather than raising when there is no alpha plane; AssignToBitmap32 and
    // SaveToStream test it per row.
    return FAlpha.empty() ? nullptr : FAlpha.data() + size_t(y) * size_t(FHeader.Width);
}

const uint8_t* TPngImage::AlphaScanline(int y) const
{
    CheckRow(y);
    return FAlpha.empty() ? nullptr : FAlpha.data() + size_t(y) * size_t(FHeader.Width);
}

void TPngImage::SetInterlaceMethod(uint8_t Value)
{
    if (Value > 1) throw EInvalidGraphic("PNG interlace method " + std::to_string(Value) + " is not 0 or 1");
    FHeader.InterlaceMethod = Value;
}

void TPngImage::SetCompressionLevel(int Value)
{
    if (Value < 0 || Value > 9)
        throw EInvalidGraphic("PNG compression level " + std::to_string(Value) + " is not 0..9");
    FCompressionLevel = Value;
}

void TPngImage::CopyFrom(const TPngImage& Source)
{
    // The whole header is copied, so here InterlaceMethod follows Source.
    FHeader = Source.FHeader;
    FRGB = Source.FRGB;
    FAlpha = Source.FAlpha;
    FHasTransparentColor = Source.FHasTransparentColor;
    FTransparentColor = Source.FTransparentColor;
    FCompressionLevel = Source.FCompressionLevel;
    Changed(this);
}

void TPngImage::TakePixels(const gr32::TBitmap32& Pixels, bool WithAlpha)
{
    // Size check and split happen before any member changes; header fields not set below, such as
    // InterlaceMethod, keep their values.
    CheckPictureSize(Pixels.Width(), Pixels.Height(), "PNG picture");
    std::vector<uint8_t> rgb, alpha;
    SplitPixels(Pixels, WithAlpha, rgb, alpha);
    FHeader.Width = Pixels.Width();
    FHeader.Height = Pixels.Height();
    FHeader.BitDepth = 8;
    FHeader.ColorType = WithAlpha ? COLOR_RGBALPHA : COLOR_RGB;
    FRGB = std::move(rgb);
    FAlpha = std::move(alpha);
    FHasTransparentColor = false;
    FTransparentColor = 0;
    Changed(this);
}

void TPngImage::Assign(TPersistent* Source)
{
    if (Source == this) return;
    if (auto* png = dynamic_cast<TPngImage*>(Source)) {
        CopyFrom(*png);
    } else if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
        // A TBitmap gives opaque pixels at pf24bit and for an all-zero alpha, so its
        // alpha survives only where it says something.
        gr32::TBitmap32 pixels;
        graphic->AssignToBitmap32(pixels);
        TakePixels(pixels, AnyTranslucent(pixels));
    } else {
        // Anything that is not a graphic goes to the base class.
        TGraphic::Assign(Source);
    }
}

void TPngImage::AssignToBitmap32(gr32::TBitmap32& Dest) const
{
    const int w = FHeader.Width;
    // Stored B, G, R bytes are passed to Color32 in reverse; without an alpha plane the
    // transparent colour gets alpha 0 and every other pixel 255.
    FillBitmap32(Dest, w, FHeader.Height, [&](int y, gr32::TColor32* row) {
        const uint8_t* rgb = Scanline(y);
        const uint8_t* alpha = AlphaScanline(y);
        for (int x = 0; x < w; ++x, rgb += 3) {
            const uint8_t a = alpha ? alpha[x] : IsTransparentPixel(rgb) ? 0 : 255;
            row[x] = gr32::Color32(rgb[2], rgb[1], rgb[0], a);
        }
    });
}

void TPngImage::SaveToStream(TStream* Stream)
{
    if (!Stream) throw EStreamError("No stream to save to");
    // withAlpha follows the colour type, not the pixels, so a type 6 picture whose alpha is all
    // 255 is still written with alpha.
    const bool withAlpha = HasAlphaChannel();
    gr32::TBitmap32 pixels;
    const int w = FHeader.Width;
    FillBitmap32(pixels, w, FHeader.Height, [&](int y, gr32::TColor32* row) {
        const uint8_t* rgb = Scanline(y);
        const uint8_t* alpha = AlphaScanline(y);
        for (int x = 0; x < w; ++x, rgb += 3) row[x] = gr32::Color32(rgb[2], rgb[1], rgb[0], alpha ? alpha[x] : 255);
    });
    std::vector<uint8_t> file = codecs::EncodePng(pixels, FCompressionLevel, withAlpha);
    // Only RGB output needs the splice; SetTransparentColor refuses pictures that have an alpha
    // channel.
    if (!withAlpha && FHasTransparentColor) InsertRgbTransparency(file, FTransparentColor);
    Stream->WriteBuffer(file.data(), int64_t(file.size()));
}

size_t TPngImage::LoadFromData(std::span<const uint8_t> Data, std::string_view Name)
{
    // When IEND is found only those bytes are decoded and the returned count tells the caller
    // where the file ended; otherwise the whole span goes to the decoder and, if it decodes,
    // counts as read.
    const size_t length = PngLength(Data);
    gr32::TBitmap32 pixels;
    codecs::TPngInfo info;
    codecs::DecodePng(length ? Data.first(length) : Data, pixels, &info, Name);

    // Header and buffers are built in locals, so a decoder raise leaves every member as it was.
    TChunkIHDR header;
    header.Width = info.Width;
    header.Height = info.Height;
    header.BitDepth = uint8_t(info.BitDepth);
    header.ColorType = uint8_t(info.ColorType);
    header.InterlaceMethod = info.Interlaced ? 1 : 0;
    // A palette with several alpha levels cannot be held as type 3 with one transparent colour, so
    // it is recorded as 8-bit type 6 with its alpha.
    if (info.ColorType == codecs::PNG_COLOR_PALETTE && info.Transparency == codecs::TPngTransparency::Partial) {
        header.ColorType = COLOR_RGBALPHA;
        header.BitDepth = 8;
    }
    const bool withAlpha = header.ColorType == COLOR_GRAYSCALEALPHA || header.ColorType == COLOR_RGBALPHA;

    std::vector<uint8_t> rgb, alpha;
    SplitPixels(pixels, withAlpha, rgb, alpha);

    FHeader = header;
    FRGB = std::move(rgb);
    FAlpha = std::move(alpha);
    FHasTransparentColor = info.Transparency == codecs::TPngTransparency::Bit;
    // Masked like SetTransparentColor's value so IsTransparentPixel compares only colour bytes.
    FTransparentColor = FHasTransparentColor ? info.TransparentColor & 0xFFFFFF : 0;
    Changed(this);
    return length ? length : Data.size();
}

} // namespace vcl
