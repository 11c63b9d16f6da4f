// PNG through libpng, read from and written to memory.
//
// libpng reports errors by longjmp. Every function that calls setjmp below holds
// only plain C data (the context structs), and no C++ object with a destructor
// lives in a frame that a longjmp crosses; errors become exceptions only after the
// C-level step has returned its failure.
#include "platform/codecs/CodecsInternal.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace codecs {

namespace {

constexpr const char* kFormat = "PNG";
// Deflate never expands more than this per input byte; a header claiming more raw
// image data than the whole file could inflate to is a lie.
constexpr int64_t kDeflateMaxRatio = 1032;
constexpr int64_t kDecodedSlack = int64_t(64) << 20;

// ---- reading ----------------------------------------------------------------------

struct PngReadContext {
    const uint8_t* data;
    size_t size;
    size_t pos;
    png_structp png;
    png_infop info;
    char message[256];
    // Header, filled by ReadPngHeader.
    png_uint_32 width;
    png_uint_32 height;
    int bitDepth;
    int colorType;
    int interlace;
    TPngTransparency transparency;
    gr32::TColor transparentColor;
    size_t rowBytes;
};

void SetMessage(PngReadContext* ctx, const char* text)
{
    std::strncpy(ctx->message, text ? text : "unknown error", sizeof ctx->message - 1);
    ctx->message[sizeof ctx->message - 1] = 0;
}

void PngReadError(png_structp png, png_const_charp message)
{
    SetMessage(static_cast<PngReadContext*>(png_get_error_ptr(png)), message);
    png_longjmp(png, 1);
}

void PngIgnoreWarning(png_structp, png_const_charp) {}

void PngReadData(png_structp png, png_bytep out, size_t length)
{
    auto* ctx = static_cast<PngReadContext*>(png_get_io_ptr(png));
    if (length > ctx->size - ctx->pos)
        png_error(png, "unexpected end of data");
    std::memcpy(out, ctx->data + ctx->pos, length);
    ctx->pos += length;
}

uint8_t ScaleSample(unsigned value, int bitDepth)
{
    if (bitDepth == 16)
        return uint8_t(value >> 8);
    if (bitDepth == 8)
        return uint8_t(value);
    const unsigned maxValue = (1u << bitDepth) - 1;
    return uint8_t((value & maxValue) * 255 / maxValue);
}

gr32::TColor RGBToColor(uint8_t r, uint8_t g, uint8_t b) { return gr32::TColor(r | g << 8 | b << 16); }

// Transparency as the toolkit's PNG class reports it; called after png_read_info.
void ReadTransparency(PngReadContext* ctx)
{
    ctx->transparency = TPngTransparency::None;
    ctx->transparentColor = 0;
    if (ctx->colorType & PNG_COLOR_MASK_ALPHA) {
        ctx->transparency = TPngTransparency::Partial;
        return;
    }
    png_bytep alpha = nullptr;
    int count = 0;
    png_color_16p colour = nullptr;
    if (!png_get_valid(ctx->png, ctx->info, PNG_INFO_tRNS) ||
        !png_get_tRNS(ctx->png, ctx->info, &alpha, &count, &colour))
        return;
    if (ctx->colorType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp palette = nullptr;
        int paletteSize = 0;
        png_get_PLTE(ctx->png, ctx->info, &palette, &paletteSize);
        int clear = -1;
        int clearCount = 0;
        bool partial = false;
        for (int i = 0; i < count && alpha; ++i) {
            if (alpha[i] == 0) {
                clear = i;
                ++clearCount;
            } else if (alpha[i] != 255) {
                partial = true;
            }
        }
        if (partial || clearCount > 1)
            ctx->transparency = TPngTransparency::Partial;
        else if (clearCount == 1) {
            ctx->transparency = TPngTransparency::Bit;
            if (palette && clear < paletteSize)
                ctx->transparentColor = RGBToColor(palette[clear].red, palette[clear].green, palette[clear].blue);
        }
        return;
    }
    if (!colour)
        return;
    ctx->transparency = TPngTransparency::Bit;
    if (ctx->colorType == PNG_COLOR_TYPE_GRAY) {
        const uint8_t v = ScaleSample(colour->gray, ctx->bitDepth);
        ctx->transparentColor = RGBToColor(v, v, v);
    } else {
        ctx->transparentColor = RGBToColor(ScaleSample(colour->red, ctx->bitDepth),
                                           ScaleSample(colour->green, ctx->bitDepth),
                                           ScaleSample(colour->blue, ctx->bitDepth));
    }
}

// Creates the libpng structs, reads the header and sets up the conversion to
// 8-bit B,G,R,A. On failure ctx->message says why.
bool ReadPngHeader(PngReadContext* ctx, std::string_view name)
{
    ctx->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, ctx, PngReadError, PngIgnoreWarning);
    if (!ctx->png) {
        SetMessage(ctx, "out of memory");
        return false;
    }
    ctx->info = png_create_info_struct(ctx->png);
    if (!ctx->info) {
        SetMessage(ctx, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(ctx->png)))
        return false;
    png_set_read_fn(ctx->png, ctx, PngReadData);
    // Our own size check names the size; libpng's would say only "Invalid IHDR data".
    png_set_user_limits(ctx->png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // Mutated inputs would almost never get past the checksums otherwise.
    png_set_crc_action(ctx->png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_set_option(ctx->png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(ctx->png, ctx->info);
    png_get_IHDR(ctx->png, ctx->info, &ctx->width, &ctx->height, &ctx->bitDepth, &ctx->colorType, &ctx->interlace,
                 nullptr, nullptr);
    // Before libpng sizes its row buffers from the header (not from inside libpng, so
    // raising is safe here).
    detail::CheckDimensions(kFormat, name, ctx->width, ctx->height);
    ReadTransparency(ctx);

    png_set_expand(ctx->png); // palette -> RGB, grey < 8 bits -> 8 bits, tRNS -> alpha
    png_set_strip_16(ctx->png);
    png_set_gray_to_rgb(ctx->png);
    png_set_add_alpha(ctx->png, 0xFFFF, PNG_FILLER_AFTER);
    png_set_bgr(ctx->png);
    png_set_interlace_handling(ctx->png);
    png_read_update_info(ctx->png, ctx->info);
    ctx->rowBytes = png_get_rowbytes(ctx->png, ctx->info);
    return true;
}

bool ReadPngPixels(PngReadContext* ctx, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(ctx->png)))
        return false;
    png_read_image(ctx->png, rows);
    png_read_end(ctx->png, nullptr);
    return true;
}

struct PngReadGuard {
    PngReadContext& ctx;
    ~PngReadGuard()
    {
        if (ctx.png)
            png_destroy_read_struct(&ctx.png, ctx.info ? &ctx.info : nullptr, nullptr);
    }
};

// ---- writing ----------------------------------------------------------------------

struct PngWriteContext {
    png_structp png;
    png_infop info;
    uint8_t* buffer; // malloc'ed: grown from inside libpng, where nothing may throw
    size_t size;
    size_t capacity;
    char message[256];
};

void PngWriteError(png_structp png, png_const_charp message)
{
    auto* ctx = static_cast<PngWriteContext*>(png_get_error_ptr(png));
    std::strncpy(ctx->message, message ? message : "unknown error", sizeof ctx->message - 1);
    ctx->message[sizeof ctx->message - 1] = 0;
    png_longjmp(png, 1);
}

void PngWriteData(png_structp png, png_bytep data, size_t length)
{
    auto* ctx = static_cast<PngWriteContext*>(png_get_io_ptr(png));
    if (length > ctx->capacity - ctx->size) {
        size_t capacity = std::max<size_t>(ctx->capacity * 2, 4096);
        while (capacity - ctx->size < length)
            capacity *= 2;
        auto* grown = static_cast<uint8_t*>(std::realloc(ctx->buffer, capacity));
        if (!grown)
            png_error(png, "out of memory");
        ctx->buffer = grown;
        ctx->capacity = capacity;
    }
    std::memcpy(ctx->buffer + ctx->size, data, length);
    ctx->size += length;
}

void PngFlush(png_structp) {}

bool WritePng(PngWriteContext* ctx, png_uint_32 width, png_uint_32 height, int level, bool withAlpha,
              png_bytepp rows)
{
    ctx->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, ctx, PngWriteError, PngIgnoreWarning);
    if (!ctx->png)
        return false;
    ctx->info = png_create_info_struct(ctx->png);
    if (!ctx->info)
        return false;
    if (setjmp(png_jmpbuf(ctx->png)))
        return false;
    png_set_write_fn(ctx->png, ctx, PngWriteData, PngFlush);
    png_set_compression_level(ctx->png, level);
    png_set_IHDR(ctx->png, ctx->info, width, height, 8, withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(ctx->png, ctx->info);
    png_set_bgr(ctx->png);
    if (!withAlpha)
        png_set_filler(ctx->png, 0, PNG_FILLER_AFTER); // drops the fourth byte of each pixel
    png_write_image(ctx->png, rows);
    png_write_end(ctx->png, ctx->info);
    return true;
}

struct PngWriteGuard {
    PngWriteContext& ctx;
    ~PngWriteGuard()
    {
        if (ctx.png)
            png_destroy_write_struct(&ctx.png, ctx.info ? &ctx.info : nullptr);
        std::free(ctx.buffer);
    }
};

} // namespace

void DecodePng(std::span<const uint8_t> data, gr32::TBitmap32& out, TPngInfo* info, std::string_view name)
try {
    if (DetectFormat(data) != TPictureFormat::Png)
        detail::DecodeError(kFormat, name, "not a PNG file (bad signature)");
    PngReadContext ctx{};
    ctx.data = data.data();
    ctx.size = data.size();
    PngReadGuard guard{ctx};
    if (!ReadPngHeader(&ctx, name))
        detail::DecodeError(kFormat, name, ctx.message);
    // The file must be able to hold what it claims. Counted at the 32 bits per pixel
    // the picture decodes to (a 1-bit picture is 32 times its packed data), scaled by
    // deflate's best ratio over 8-bit samples; pictures up to 64 MB decoded pass.
    const int64_t decodedBytes = int64_t(ctx.width) * ctx.height * 4;
    if (decodedBytes > 4 * kDeflateMaxRatio * int64_t(data.size()) + kDecodedSlack)
        detail::DecodeError(kFormat, name, "the file is too short for a " + std::to_string(ctx.width) + " x " +
                                               std::to_string(ctx.height) + " picture");
    if (ctx.rowBytes != size_t(ctx.width) * 4)
        detail::DecodeError(kFormat, name, "unexpected row layout after conversion");

    gr32::TBitmap32 picture(int(ctx.width), int(ctx.height));
    std::vector<png_bytep> rows(ctx.height);
    for (png_uint_32 y = 0; y < ctx.height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(picture.ScanLine(int(y)));
    if (!ReadPngPixels(&ctx, rows.data()))
        detail::DecodeError(kFormat, name, ctx.message);

    detail::CommitPicture(out, picture);
    if (info)
        *info = TPngInfo{int(ctx.width), int(ctx.height), ctx.colorType, ctx.bitDepth,
                         ctx.interlace != PNG_INTERLACE_NONE, ctx.transparency, ctx.transparentColor};
} catch (const std::bad_alloc&) {
    detail::OutOfMemory(kFormat, name);
} catch (const rtl::EOutOfMemory&) {
    detail::OutOfMemory(kFormat, name);
}

std::vector<uint8_t> EncodePng(const gr32::TBitmap32& picture, int compressionLevel, bool withAlpha)
{
    if (compressionLevel < 0 || compressionLevel > 9)
        detail::EncodeError(kFormat, "compression level " + std::to_string(compressionLevel) + " is not 0..9");
    if (picture.Empty())
        detail::EncodeError(kFormat, "the picture is empty");
    std::vector<png_bytep> rows(size_t(picture.Height()));
    for (int y = 0; y < picture.Height(); ++y)
        rows[size_t(y)] = reinterpret_cast<png_bytep>(const_cast<gr32::TColor32*>(picture.ScanLine(y)));
    PngWriteContext ctx{};
    PngWriteGuard guard{ctx};
    if (!WritePng(&ctx, png_uint_32(picture.Width()), png_uint_32(picture.Height()), compressionLevel, withAlpha,
                  rows.data()))
        detail::EncodeError(kFormat, ctx.message[0] ? ctx.message : "out of memory");
    return std::vector<uint8_t>(ctx.buffer, ctx.buffer + ctx.size);
}

} // namespace codecs
