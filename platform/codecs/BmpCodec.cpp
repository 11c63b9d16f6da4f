// Our own BMP reader and writer: uncompressed 24- and 32-bit pictures, either row order.
#include "platform/codecs/CodecsInternal.h"

#include <cstring>

namespace codecs {

namespace {

constexpr const char* kFormat = "BMP";
// File header: signature, file size, reserved, pixel data offset at byte 10.
constexpr size_t kFileHeaderSize = 14;
// Size of the basic info header; larger header versions extend it, and this reader reads only its
// first fields and the masks.
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_BITFIELDS = 3;

// All header fields are little-endian.
uint32_t ReadU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// Signed, so a negative height can mark top-down rows.
int32_t ReadI32(const uint8_t* p) { return static_cast<int32_t>(ReadU32(p)); }

void PutU32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
void PutU16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// Bytes per stored row: rows are padded to a multiple of 4 bytes.
int64_t RowStride(int64_t width, int bitCount) { return (width * bitCount + 31) / 32 * 4; }

} // namespace

// Every header field and the extent of the pixel data are checked before the picture is allocated;
// pixels go into a local picture that reaches out only through CommitPicture at the end, so out is
// unchanged when decoding raises. Allocation failures become a decode error naming the file.
void DecodeBmp(std::span<const uint8_t> data, gr32::TBitmap32& out, TBmpInfo* info, std::string_view name)
try {
    using detail::DecodeError;
    const uint8_t* p = data.data();
    const size_t size = data.size();
    if (size < 2 || p[0] != 'B' || p[1] != 'M')
        DecodeError(kFormat, name, "not a BMP file (no \"BM\" signature)");
    // 14 + 4 bytes are needed to read the info header's size field.
    if (size < kFileHeaderSize + 4)
        DecodeError(kFormat, name, "file too short for its headers");
    const uint32_t headerSize = ReadU32(p + kFileHeaderSize);
    if (headerSize < kInfoHeaderSize)
        DecodeError(kFormat, name, "unsupported header size " + std::to_string(headerSize));
    // size is at least 18 here, so the subtraction cannot wrap.
    if (headerSize > size - kFileHeaderSize)
        DecodeError(kFormat, name, "file too short for its headers");
    const uint8_t* h = p + kFileHeaderSize;
    const int64_t width = ReadI32(h + 4);
    const int64_t rawHeight = ReadI32(h + 8);
    const uint16_t planes = ReadU16(h + 12);
    const int bitCount = ReadU16(h + 14);
    const uint32_t compression = ReadU32(h + 16);
    const bool topDown = rawHeight < 0;
    // Held in int64_t, so negating INT32_MIN gives 2147483648 instead of overflowing;
    // CheckDimensions then rejects it.
    const int64_t height = topDown ? -rawHeight : rawHeight;

    if (planes != 1)
        DecodeError(kFormat, name, "invalid plane count " + std::to_string(planes));
    if (bitCount != 24 && bitCount != 32)
        DecodeError(kFormat, name, "unsupported bit depth " + std::to_string(bitCount) + " (24 or 32 only)");
    // Bit fields are accepted only at 32 bits.
    if (compression != BI_RGB && !(compression == BI_BITFIELDS && bitCount == 32))
        DecodeError(kFormat, name, "unsupported compression " + std::to_string(compression));
    size_t headersEnd = kFileHeaderSize + headerSize;
    if (compression == BI_BITFIELDS) {
        // A 40-byte header is followed by three masks; later headers hold four inside.
        const uint8_t* masks = h + kInfoHeaderSize;
        // After a 40-byte header the three 4-byte masks follow it, so the headers end 12 bytes
        // later.
        if (headerSize == kInfoHeaderSize) {
            if (size < headersEnd + 12)
                DecodeError(kFormat, name, "file too short for its colour masks");
            headersEnd += 12;
        } else if (headerSize < kInfoHeaderSize + 12) {
            DecodeError(kFormat, name, "unsupported header size " + std::to_string(headerSize));
        }
        // The alpha mask exists only in headers of 56 bytes or more; 0 stands for none.
        const uint32_t alphaMask = headerSize >= kInfoHeaderSize + 16 ? ReadU32(masks + 12) : 0;
        // Only masks that match the byte layout of plain 32-bit rows are accepted, so the pixel
        // loop reads them without applying masks.
        if (ReadU32(masks) != 0x00FF0000 || ReadU32(masks + 4) != 0x0000FF00 || ReadU32(masks + 8) != 0x000000FF ||
            (alphaMask != 0 && alphaMask != 0xFF000000))
            DecodeError(kFormat, name, "unsupported colour masks");
    }
    detail::CheckDimensions(kFormat, name, width, height);

    const uint32_t offBits = ReadU32(p + 10);
    if (offBits < headersEnd)
        DecodeError(kFormat, name, "pixel data offset " + std::to_string(offBits) + " lies inside the headers");
    // With offBits at most size, available below is never negative.
    if (offBits > size)
        DecodeError(kFormat, name, "pixel data offset " + std::to_string(offBits) + " lies past the end of the file");
    // Every row must be in the file before anything is allocated for it.
    const int64_t stride = RowStride(width, bitCount);
    const int64_t available = int64_t(size - offBits);
    // The last row needs no padding: width 3 at 24 bits has stride (72 + 31) / 32 * 4 = 12 and a
    // last row of 9 bytes, so 2 rows need 21 bytes.
    const int64_t lastRowBytes = width * (bitCount / 8);
    if ((height - 1) * stride + lastRowBytes > available)
        DecodeError(kFormat, name, "pixel data truncated (" + std::to_string(available) + " bytes for " +
                                       std::to_string(width) + " x " + std::to_string(height) + ")");

    gr32::TBitmap32 picture(static_cast<int>(width), static_cast<int>(height));
    const uint8_t* pixels = p + offBits;
    bool anyAlpha = false;
    for (int64_t row = 0; row < height; ++row) {
        const uint8_t* src = pixels + row * stride;
        // Bottom-up files store the bottom row first: file row 0 goes to scan line height - 1.
        gr32::TColor32* dst = picture.ScanLine(static_cast<int>(topDown ? row : height - 1 - row));
        if (bitCount == 24) {
            for (int64_t x = 0; x < width; ++x, src += 3)
                dst[x] = gr32::Color32(src[2], src[1], src[0]);
        } else {
            for (int64_t x = 0; x < width; ++x, src += 4) {
                dst[x] = gr32::Color32(src[2], src[1], src[0], src[3]);
                anyAlpha |= src[3] != 0;
            }
        }
    }
    // A 32-bit file whose fourth bytes are all zero is read as having no alpha: every pixel gets
    // 0xFF in its top byte.
    if (bitCount == 32 && !anyAlpha) {
        gr32::TColor32* bits = picture.Bits();
        for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i)
            bits[i] |= 0xFF000000;
    }
    // Charges the pixel budget and moves the pixels into out.
    detail::CommitPicture(out, picture);
    if (info)
        *info = TBmpInfo{static_cast<int>(width), static_cast<int>(height), bitCount, topDown, bitCount == 32 && anyAlpha};
} catch (const std::bad_alloc&) {
    detail::OutOfMemory(kFormat, name);
} catch (const rtl::EOutOfMemory&) {
    detail::OutOfMemory(kFormat, name);
}

// Always writes a 40-byte header with BI_RGB and no masks; at 32 bits the alpha goes in each
// pixel's fourth byte.
std::vector<uint8_t> EncodeBmp(const gr32::TBitmap32& picture, int bitCount, bool topDown)
{
    if (bitCount != 24 && bitCount != 32)
        detail::EncodeError(kFormat, "unsupported bit depth " + std::to_string(bitCount) + " (24 or 32 only)");
    if (picture.Empty())
        detail::EncodeError(kFormat, "the picture is empty");
    const int width = picture.Width();
    const int height = picture.Height();
    // Width 3 gives 12 bytes either way: no padding at 32 bits, 3 padding bytes at 24.
    const size_t stride = size_t(RowStride(width, bitCount));
    const size_t imageSize = stride * size_t(height);
    const size_t offBits = kFileHeaderSize + kInfoHeaderSize;
    // The file size field holds only 32 bits.
    if (offBits + imageSize > 0xFFFFFFFFu)
        detail::EncodeError(kFormat, "the picture is too large for a BMP file");
    // Zero-filled, so row padding and the header fields not set below stay zero.
    std::vector<uint8_t> file(offBits + imageSize, 0);
    uint8_t* p = file.data();
    p[0] = 'B';
    p[1] = 'M';
    PutU32(p + 2, uint32_t(file.size()));
    PutU32(p + 10, uint32_t(offBits));
    uint8_t* h = p + kFileHeaderSize;
    PutU32(h, kInfoHeaderSize);
    PutU32(h + 4, uint32_t(width));
    // A negative height marks top-down rows; the cast keeps its two's complement bits.
    PutU32(h + 8, uint32_t(topDown ? -height : height));
    PutU16(h + 12, 1);
    PutU16(h + 14, uint16_t(bitCount));
    PutU32(h + 16, BI_RGB);
    PutU32(h + 20, uint32_t(imageSize));
    PutU32(h + 24, 3780); // 96 dpi in pixels per metre
    PutU32(h + 28, 3780);
    for (int row = 0; row < height; ++row) {
        // Each row starts at its own stride offset, so padding bytes left by the previous row are
        // skipped.
        uint8_t* dst = p + offBits + size_t(row) * stride;
        // Bottom-up output writes the picture's last scan line as file row 0.
        const gr32::TColor32* src = picture.ScanLine(topDown ? row : height - 1 - row);
        for (int x = 0; x < width; ++x) {
            const gr32::TColor32 c = src[x];
            *dst++ = gr32::BlueComponent(c);
            *dst++ = gr32::GreenComponent(c);
            *dst++ = gr32::RedComponent(c);
            if (bitCount == 32)
                *dst++ = gr32::AlphaComponent(c);
        }
    }
    return file;
}

} // namespace codecs
