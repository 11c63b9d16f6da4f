// JPEG through libjpeg-turbo, read from and written to memory.
//
// libjpeg reports errors through error_exit, which longjmps back here. As with PNG,
// the functions that call setjmp hold only plain C data and no C++ object with a
// destructor lives in a frame a longjmp crosses; errors become exceptions after the
// C-level step has returned.
#include "platform/codecs/CodecsInternal.h"

#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace codecs {

namespace {

constexpr const char* kFormat = "JPEG";
// A progressive file can demand one pass per scan; real files have about ten.
constexpr int kMaxScans = 256;

struct JpegError {
    jpeg_error_mgr pub; // first, so the library's pointer converts back
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    err->pub.format_message(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings are recoverable corruption and are let through, except the image data
// ending early (the file, or the scan at a marker): a truncated file is an error,
// not a grey picture, and it cannot make us decode a huge picture from a few bytes.
void JpegEmitMessage(j_common_ptr cinfo, int level)
{
    if (level < 0 && (cinfo->err->msg_code == JWRN_JPEG_EOF || cinfo->err->msg_code == JWRN_HIT_MARKER))
        JpegErrorExit(cinfo);
    if (level < 0)
        ++cinfo->err->num_warnings;
}

void JpegOutputMessage(j_common_ptr) {}

void JpegProgress(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) {
        auto* err = reinterpret_cast<JpegError*>(cinfo->err);
        std::snprintf(err->message, sizeof err->message, "more than %d scans", kMaxScans);
        std::longjmp(err->jump, 1);
    }
}

void InitError(JpegError* err)
{
    jpeg_std_error(&err->pub);
    err->pub.error_exit = JpegErrorExit;
    err->pub.emit_message = JpegEmitMessage;
    err->pub.output_message = JpegOutputMessage;
    err->message[0] = 0;
}

// ---- reading ----------------------------------------------------------------------

struct JpegReadContext {
    jpeg_decompress_struct cinfo;
    JpegError err;
    jpeg_progress_mgr progress;
    bool created;
    bool cmyk;
    bool inverted; // Adobe CMYK is stored inverted
};

bool ReadJpegHeader(JpegReadContext* ctx, const uint8_t* data, size_t size, long maxMemory)
{
    ctx->cinfo.err = &ctx->err.pub;
    InitError(&ctx->err);
    if (setjmp(ctx->err.jump))
        return false;
    jpeg_create_decompress(&ctx->cinfo);
    ctx->created = true;
    ctx->cinfo.mem->max_memory_to_use = maxMemory;
    ctx->progress.progress_monitor = JpegProgress;
    ctx->cinfo.progress = &ctx->progress;
    jpeg_mem_src(&ctx->cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&ctx->cinfo, TRUE);
    const J_COLOR_SPACE space = ctx->cinfo.jpeg_color_space;
    ctx->cmyk = space == JCS_CMYK || space == JCS_YCCK;
    ctx->inverted = ctx->cmyk && ctx->cinfo.saw_Adobe_marker;
    ctx->cinfo.out_color_space = ctx->cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    return true;
}

// Writes B,G,R,A rows; CMYK arrives in the same four bytes and is converted here.
// The decoded rows, kept in blocks of about a megabyte as they come: a file that
// claims a huge picture and ends early costs only the rows it really held.
struct JpegRows {
    size_t RowBytes = 0;
    size_t RowsPerBlock = 1;
    std::vector<std::vector<uint8_t>> Blocks;
    uint8_t* Row(size_t y)
    {
        const size_t block = y / RowsPerBlock;
        if (block == Blocks.size()) Blocks.emplace_back(RowBytes * RowsPerBlock);
        return Blocks[block].data() + (y % RowsPerBlock) * RowBytes;
    }
};

bool ReadJpegPixels(JpegReadContext* ctx, JpegRows& rows)
{
    if (setjmp(ctx->err.jump))
        return false;
    jpeg_start_decompress(&ctx->cinfo);
    if (ctx->cinfo.output_components != 4 || ctx->cinfo.output_width != ctx->cinfo.image_width ||
        ctx->cinfo.output_height != ctx->cinfo.image_height) {
        std::snprintf(ctx->err.message, sizeof ctx->err.message, "unexpected output layout");
        jpeg_abort_decompress(&ctx->cinfo);
        return false;
    }
    while (ctx->cinfo.output_scanline < ctx->cinfo.output_height) {
        uint8_t* row = rows.Row(ctx->cinfo.output_scanline);
        if (jpeg_read_scanlines(&ctx->cinfo, &row, 1) != 1) {
            std::snprintf(ctx->err.message, sizeof ctx->err.message, "image data ended early");
            return false;
        }
        if (ctx->cmyk) {
            for (JDIMENSION x = 0; x < ctx->cinfo.output_width; ++x, row += 4) {
                unsigned c = row[0], m = row[1], y = row[2], k = row[3];
                if (!ctx->inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    y = 255 - y;
                    k = 255 - k;
                }
                row[0] = uint8_t((y * k + 127) / 255);
                row[1] = uint8_t((m * k + 127) / 255);
                row[2] = uint8_t((c * k + 127) / 255);
                row[3] = 255;
            }
        }
    }
    jpeg_finish_decompress(&ctx->cinfo);
    return true;
}

struct JpegReadGuard {
    JpegReadContext& ctx;
    ~JpegReadGuard()
    {
        if (ctx.created)
            jpeg_destroy_decompress(&ctx.cinfo);
    }
};

// ---- writing ----------------------------------------------------------------------

struct JpegWriteContext {
    jpeg_compress_struct cinfo;
    JpegError err;
    bool created;
    unsigned char* buffer; // allocated by the library's memory destination
    unsigned long size;
};

bool WriteJpeg(JpegWriteContext* ctx, const gr32::TBitmap32* picture, int quality)
{
    ctx->cinfo.err = &ctx->err.pub;
    InitError(&ctx->err);
    if (setjmp(ctx->err.jump))
        return false;
    jpeg_create_compress(&ctx->cinfo);
    ctx->created = true;
    jpeg_mem_dest(&ctx->cinfo, &ctx->buffer, &ctx->size);
    ctx->cinfo.image_width = JDIMENSION(picture->Width());
    ctx->cinfo.image_height = JDIMENSION(picture->Height());
    ctx->cinfo.input_components = 4;
    ctx->cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&ctx->cinfo);
    jpeg_set_quality(&ctx->cinfo, quality, TRUE);
    jpeg_start_compress(&ctx->cinfo, TRUE);
    while (ctx->cinfo.next_scanline < ctx->cinfo.image_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(
            const_cast<gr32::TColor32*>(picture->ScanLine(int(ctx->cinfo.next_scanline))));
        jpeg_write_scanlines(&ctx->cinfo, &row, 1);
    }
    jpeg_finish_compress(&ctx->cinfo);
    return true;
}

struct JpegWriteGuard {
    JpegWriteContext& ctx;
    ~JpegWriteGuard()
    {
        if (ctx.created)
            jpeg_destroy_compress(&ctx.cinfo);
        std::free(ctx.buffer);
    }
};

} // namespace

void DecodeJpeg(std::span<const uint8_t> data, gr32::TBitmap32& out, TJpegInfo* info, std::string_view name)
try {
    if (DetectFormat(data) != TPictureFormat::Jpeg)
        detail::DecodeError(kFormat, name, "not a JPEG file (no start-of-image marker)");
    JpegReadContext ctx{};
    JpegReadGuard guard{ctx};
    // Room for the library's own buffers (a progressive file keeps every coefficient:
    // 2 bytes per sample, up to 4 components) at the largest picture allowed.
    const long maxMemory = long(std::min<int64_t>(MaxDecodePixels() * 8 + (int64_t(64) << 20), LONG_MAX));
    if (!ReadJpegHeader(&ctx, data.data(), data.size(), maxMemory))
        detail::DecodeError(kFormat, name, ctx.err.message);
    detail::CheckDimensions(kFormat, name, ctx.cinfo.image_width, ctx.cinfo.image_height);
    // Now that the size is known, the library's own buffers (a progressive file keeps
    // every coefficient) may take 64 MB plus the decoded picture's bytes, no more; a
    // file that would need more is refused ("backing store not supported"). Its
    // buffers go at the end of the decode, before the rows are joined into the picture.
    ctx.cinfo.mem->max_memory_to_use = long(std::min<int64_t>(
        (int64_t(64) << 20) + int64_t(ctx.cinfo.image_width) * ctx.cinfo.image_height * 4, LONG_MAX));

    JpegRows rows;
    rows.RowBytes = size_t(ctx.cinfo.image_width) * 4;
    rows.RowsPerBlock = std::max<size_t>(1, (size_t(1) << 20) / rows.RowBytes);
    if (!ReadJpegPixels(&ctx, rows))
        detail::DecodeError(kFormat, name, ctx.err.message);
    // Into one picture, each block let go once copied.
    gr32::TBitmap32 picture(int(ctx.cinfo.image_width), int(ctx.cinfo.image_height));
    for (size_t b = 0; b < rows.Blocks.size(); ++b) {
        const size_t first = b * rows.RowsPerBlock;
        const size_t count = std::min(rows.RowsPerBlock, size_t(picture.Height()) - first);
        std::memcpy(picture.ScanLine(int(first)), rows.Blocks[b].data(), count * rows.RowBytes);
        std::vector<uint8_t>().swap(rows.Blocks[b]);
    }

    detail::CommitPicture(out, picture);
    if (info)
        *info = TJpegInfo{picture.Width(), picture.Height(), ctx.cinfo.jpeg_color_space == JCS_GRAYSCALE,
                          ctx.cinfo.progressive_mode != 0};
} catch (const std::bad_alloc&) {
    detail::OutOfMemory(kFormat, name);
} catch (const rtl::EOutOfMemory&) {
    detail::OutOfMemory(kFormat, name);
}

std::vector<uint8_t> EncodeJpeg(const gr32::TBitmap32& picture, int quality)
{
    if (quality < 1 || quality > 100)
        detail::EncodeError(kFormat, "quality " + std::to_string(quality) + " is not 1..100");
    if (picture.Empty())
        detail::EncodeError(kFormat, "the picture is empty");
    JpegWriteContext ctx{};
    JpegWriteGuard guard{ctx};
    if (!WriteJpeg(&ctx, &picture, quality))
        detail::EncodeError(kFormat, ctx.err.message);
    return std::vector<uint8_t>(ctx.buffer, ctx.buffer + ctx.size);
}

} // namespace codecs
