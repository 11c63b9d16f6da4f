#include "core/uKelComm.h"

#include "core/uKelPictureDraw.h"
#include "platform/gr32/Blend.h"
#include "platform/gr32/BlendRow.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace kelskin {

using gr32::TBitmap32;
using gr32::TColor32;
using rtl::TRect;

// ---- Gradient --------------------------------------------------------------------

void DrawGradient(TBitmap32& Dest, TColor Color1, TColor Color2, bool Horizontal, const TRect& R)
{
    int64_t w = int64_t(R.Right) - R.Left, h = int64_t(R.Bottom) - R.Top;
    if (w < 0 || h < 0) return;
    if (w == 0) w = 1;
    if (h == 0) h = 1;
    const int64_t n = Horizontal ? w : h;
    // 8.24 fixed point; every product wraps in 32 bits, so a falling channel comes out
    // as its complement and the low byte of the sum is the wanted value.
    const uint32_t step = uint32_t(rtl::Round(16777216.0 / double(n)));
    const uint32_t c1 = uint32_t(gr32::ColorToRGB(Color1)), c2 = uint32_t(gr32::ColorToRGB(Color2));
    uint32_t base[3], delta[3];
    for (int k = 0; k < 3; ++k) {
        base[k] = (c1 >> (8 * k)) & 0xFF;
        delta[k] = step * (((c2 >> (8 * k)) & 0xFF) - base[k]);
    }
    auto colourAt = [&](int64_t position) {
        const uint32_t i = uint32_t(position);
        uint32_t ch[3];
        for (int k = 0; k < 3; ++k) ch[k] = (base[k] + ((delta[k] * i) >> 24)) & 0xFF;
        return gr32::Color32(uint8_t(ch[0]), uint8_t(ch[1]), uint8_t(ch[2]));
    };

    const int64_t x0 = std::max<int64_t>(R.Left, 0), x1 = std::min<int64_t>(R.Left + w, Dest.Width());
    const int64_t y0 = std::max<int64_t>(R.Top, 0), y1 = std::min<int64_t>(R.Top + h, Dest.Height());
    if (x0 >= x1 || y0 >= y1) return;
    const size_t count = size_t(x1 - x0);
    if (Horizontal) {
        TColor32* first = Dest.PixelPtr(int(x0), int(y0));
        for (int64_t x = x0; x < x1; ++x) first[x - x0] = colourAt(x - R.Left);
        for (int64_t y = y0 + 1; y < y1; ++y)
            std::memcpy(Dest.PixelPtr(int(x0), int(y)), first, count * sizeof(TColor32));
    } else {
        for (int64_t y = y0; y < y1; ++y) {
            TColor32* row = Dest.PixelPtr(int(x0), int(y));
            std::fill(row, row + count, colourAt(y - R.Top));
        }
    }
    Dest.Changed();
}

void DrawGradient(vcl::TCanvas& Canvas, TColor Color1, TColor Color2, bool Horizontal, const TRect& R)
{
    int64_t w = int64_t(R.Right) - R.Left, h = int64_t(R.Bottom) - R.Top;
    if (w < 0 || h < 0) return;
    w = std::max<int64_t>(w, 1);
    h = std::max<int64_t>(h, 1);
    vcl::CheckPictureSize(int(std::min<int64_t>(w, INT32_MAX)), int(std::min<int64_t>(h, INT32_MAX)), "gradient");
    TBitmap32 strip;
    strip.SetSize(int(w), int(h));
    DrawGradient(strip, Color1, Color2, Horizontal, TRect{0, 0, int(w), int(h)});
    win::HDC src = win::CreateBitmap32DC(&strip);
    win::BitBlt(Canvas.Handle(), R.Left, R.Top, int(w), int(h), src, 0, 0, win::SRCCOPY);
    win::DeleteDC(src);
}

// ---- Nine-part stretch -----------------------------------------------------------

void DrawNinePart(const TBitmap32& Src, TBitmap32& Dest, const TRect& Inner, bool Opaque)
{
    if (Src.Empty() || Dest.Empty()) return;
    const int sw = Src.Width(), sh = Src.Height(), dw = Dest.Width(), dh = Dest.Height();
    const int L = std::clamp(Inner.Left, 0, sw), R = std::clamp(Inner.Right, L, sw);
    const int T = std::clamp(Inner.Top, 0, sh), B = std::clamp(Inner.Bottom, T, sh);
    // The right column and bottom row keep their source sizes, anchored at the far edges.
    const int R2 = dw - (sw - R), B2 = dh - (sh - B);
    const struct { TRect src, dst; } pieces[9] = {
        {{L, T, R, B}, {L, T, R2, B2}},        // centre
        {{0, T, L, B}, {0, T, L, B2}},         // left edge
        {{L, 0, R, T}, {L, 0, R2, T}},         // top edge
        {{R, T, sw, B}, {R2, T, dw, B2}},      // right edge
        {{L, B, R, sh}, {L, B2, R2, dh}},      // bottom edge
        {{0, 0, L, T}, {0, 0, L, T}},          // top-left corner
        {{R, 0, sw, T}, {R2, 0, dw, T}},       // top-right corner
        {{0, B, L, sh}, {0, B2, L, dh}},       // bottom-left corner
        {{R, B, sw, sh}, {R2, B2, dw, dh}},    // bottom-right corner
    };
    for (const auto& p : pieces) {
        if (rtl::IsRectEmpty(p.src) || rtl::IsRectEmpty(p.dst)) continue;
        if (Opaque) gr32::StretchCopy(Dest, p.dst, Src, p.src);
        else Dest.Draw(p.dst, p.src, Src);
    }
}

void MakeAlphaBitmap(vcl::TBitmap& Bitmap, uint8_t Alpha)
{
    Bitmap.SetPixelFormat(vcl::pf32bit);
    Bitmap.SetHandleType(vcl::bmDIB);
    Bitmap.SetIgnorePalette(true);
    const uint32_t pixel = uint32_t(Alpha) << 24; // B, G, R = 0 in memory order
    for (int y = 0; y < Bitmap.Height(); ++y) {
        uint8_t* row = Bitmap.ScanLine(y);
        for (int x = 0; x < Bitmap.Width(); ++x) std::memcpy(row + 4 * x, &pixel, 4);
    }
}

// ---- Cutting and stretching ------------------------------------------------------

namespace {

std::unique_ptr<TKelSkinImage> NewImageLike(const TBitmap32& Image, int Width, int Height)
{
    auto result = std::make_unique<TKelSkinImage>();
    Image.CopyPropertiesTo(*result);
    result->SetSize(Width, Height);
    return result;
}

void CheckCount(int Count)
{
    if (Count < 1) throw rtl::EArgumentOutOfRangeException("A picture cannot be split into fewer than one part");
}

// New pictures cut from the given rectangles of Image, in order.
void CutParts(const TKelSkinImage& Image, const TRect* rects, int count, TDynKelSkinImage& Parts)
{
    Parts.resize(size_t(count));
    gr32::TAffineTransformation t;
    for (int i = 0; i < count; ++i) {
        Parts[size_t(i)] = NewImageLike(Image, rects[i].Width(), rects[i].Height());
        CutImagePart(Image, rects[i], *Parts[size_t(i)], t);
    }
}

// Equal slices along one axis; a remainder is in no part.
void SplitEqual(const TKelSkinImage* Image, int Count, bool rows, TDynKelSkinImage& Parts)
{
    CheckCount(Count);
    FreeImageArray(Parts);
    if (!Image) return;
    const int w = Image->Width(), h = Image->Height();
    std::vector<TRect> rects(static_cast<size_t>(Count));
    for (int i = 0; i < Count; ++i) {
        if (rows) {
            const int ph = h / Count;
            rects[size_t(i)] = {0, i * ph, w, i * ph + ph};
        } else {
            const int pw = w / Count;
            rects[size_t(i)] = {i * pw, 0, i * pw + pw, h};
        }
    }
    CutParts(*Image, rects.data(), Count, Parts);
}

// A device-style stretch copy of the whole of Src into DstRect: replaces the pixels,
// alpha included. An empty rectangle copies nothing (never a mirror).
void DeviceCopy(TBitmap32& Dest, const TRect& DstRect, const TBitmap32& Src)
{
    if (rtl::IsRectEmpty(DstRect)) return;
    gr32::StretchCopy(Dest, DstRect, Src, Src.BoundsRect());
}

} // namespace

void CutImagePart(const TBitmap32& Image, const TRect& Src, TBitmap32& Dest, gr32::TAffineTransformation& T)
{
    T.Clear();
    T.SrcRect = gr32::FloatRect(Src);
    T.Translate(-Src.Left, -Src.Top);
    for (int pass = 0; pass < 8; ++pass) gr32::Transform(Dest, Image, T);
}

std::unique_ptr<TKelSkinImage> StretchImage(const TKelSkinImage* Image, int Width, int Height)
{
    if (!Image) return nullptr;
    auto result = NewImageLike(*Image, Width, Height);
    DrawAutoStretch(*Image, *result, true);
    return result;
}

void SplitImageRows(const TKelSkinImage* Image, int Count, TDynKelSkinImage& Parts)
{
    SplitEqual(Image, Count, true, Parts);
}

void SplitImageColumns(const TKelSkinImage* Image, int Count, TDynKelSkinImage& Parts)
{
    SplitEqual(Image, Count, false, Parts);
}

void SplitImageSides(const TKelSkinImage* Image, int SideWidth, TDynKelSkinImage& Parts)
{
    FreeImageArray(Parts);
    if (!Image) return;
    const int w = Image->Width(), h = Image->Height();
    if (SideWidth <= 0 || SideWidth >= w / 3) {
        SplitImageColumns(Image, 3, Parts);
        return;
    }
    const TRect rects[3] = {{0, 0, SideWidth, h}, {SideWidth, 0, w - SideWidth, h}, {w - SideWidth, 0, w, h}};
    CutParts(*Image, rects, 3, Parts);
}

std::unique_ptr<TKelSkinImage> StretchImageHeight(const TKelSkinImage& Image, int NewHeight)
{
    return StretchImageHeightPart(Image, NewHeight, 0, NewHeight);
}

std::unique_ptr<TKelSkinImage> StretchImageHeightPart(const TKelSkinImage& Image, int NewHeight, int From, int To)
{
    const int w = Image.Width();
    From = std::clamp(From, 0, std::max(NewHeight, 0));
    To = std::clamp(To, From, std::max(NewHeight, 0));
    auto result = NewImageLike(Image, w, NewHeight <= 0 ? NewHeight : To - From);
    if (NewHeight <= 0 || To == From) return result;
    // Every piece goes where it lies in the whole stretch, moved up by From: the
    // copies clip to the window and sample exactly as they would unclipped.
    auto at = [From](int l, int t, int r, int b) { return TRect{l, t - From, r, b - From}; };
    TDynKelSkinImage rows;
    SplitImageRows(&Image, 3, rows);
    const int h = Image.Height() / 3;
    if (NewHeight > h) {
        // The ends are copied last and win where they overlap the middle.
        DeviceCopy(*result, at(0, h, w, NewHeight - h), *rows[1]);
        DeviceCopy(*result, at(0, 0, w, h), *rows[0]);
        DeviceCopy(*result, at(0, NewHeight - h, w, NewHeight), *rows[2]);
    } else {
        const TKelSkinImage& piece = NewHeight > 3 ? *rows[1] : *rows[0];
        result->Draw(at(0, 0, w, NewHeight), piece.BoundsRect(), piece);
    }
    return result;
}

std::unique_ptr<TKelSkinImage> StretchImageWidth(const TKelSkinImage& Image, int NewWidth, int SideWidth)
{
    return StretchImageWidthPart(Image, NewWidth, SideWidth, 0, NewWidth);
}

std::unique_ptr<TKelSkinImage> StretchImageWidthPart(const TKelSkinImage& Image, int NewWidth, int SideWidth,
                                                     int From, int To)
{
    const int h = Image.Height();
    From = std::clamp(From, 0, std::max(NewWidth, 0));
    To = std::clamp(To, From, std::max(NewWidth, 0));
    auto result = NewImageLike(Image, NewWidth <= 0 ? NewWidth : To - From, h);
    if (NewWidth <= 0 || To == From) return result;
    auto at = [From](int l, int t, int r, int b) { return TRect{l - From, t, r - From, b}; };
    TDynKelSkinImage parts;
    if (SideWidth != 0) SplitImageSides(&Image, SideWidth, parts);
    else SplitImageColumns(&Image, 3, parts);
    const TKelSkinImage &left = *parts[0], &middle = *parts[1], &right = *parts[2];
    const int lw = left.Width(), rw = right.Width();
    if (lw < NewWidth) {
        if (SideWidth != 0) {
            const bool room = int64_t(SideWidth) + 3 < NewWidth;
            if (room) DeviceCopy(*result, at(lw, 0, NewWidth - rw, h), middle);
            DeviceCopy(*result, at(0, 0, lw, h), left);
            if (room) DeviceCopy(*result, at(NewWidth - rw, 0, NewWidth, h), right);
        } else {
            DeviceCopy(*result, at(lw, 0, NewWidth - lw, h), middle);
            DeviceCopy(*result, at(0, 0, lw, h), left);
            DeviceCopy(*result, at(NewWidth - rw, 0, NewWidth, h), right);
        }
    } else {
        result->Draw(at(0, 0, lw, h), left.BoundsRect(), left);
    }
    return result;
}

std::unique_ptr<TKelSkinImage> CropImageMiddle(const TKelSkinImage& Image, int Height, int Width)
{
    const int64_t ih = Image.Height(), iw = Image.Width();
    const int64_t top = (ih - Height) / 2;
    if (Height > 0 && top + Height <= ih && Width > 0 && Width <= iw) {
        auto result = NewImageLike(Image, Width, Height);
        Image.DrawTo(*result, 0, 0, TRect{0, int(top), Width, int(top + Height)});
        return result;
    }
    auto copy = std::make_unique<TKelSkinImage>();
    copy->Assign(Image);
    return copy;
}

// ---- Nine-part resize of PNG pictures ------------------------------------------------

namespace {

using vcl::TPngImage;

// The repeating routines need a row of alpha bytes beside every row of colour.
void CheckNinePartPicture(const TPngImage& Picture)
{
    const vcl::TChunkIHDR& h = Picture.Header();
    if (h.ColorType != vcl::COLOR_RGBALPHA || h.BitDepth != 8)
        throw rtl::EInvalidGraphic("A nine-part resize needs an 8-bit colour picture with alpha");
}

bool HasAlpha(const TPngImage& Picture)
{
    const uint8_t type = Picture.Header().ColorType;
    return type == vcl::COLOR_GRAYSCALEALPHA || type == vcl::COLOR_RGBALPHA;
}

// Row holds one period of `period` bytes at its start; repeats it over `count` bytes.
// Each copy doubles the run, and the run stays a whole number of periods, so a
// narrow piece costs a few copies per row rather than one per repetition.
void RepeatRun(uint8_t* Row, size_t period, size_t count)
{
    for (size_t done = period; done < count;) {
        const size_t n = std::min(done, count - done);
        std::memcpy(Row + done, Row, n);
        done += n;
    }
}

// The pieces between the cut lines Cols and Rows (4 each, ascending); a piece without
// area stays nil.
void CutPngPieces(const TPngImage& Src, const int (&Rows)[4], const int (&Cols)[4], TPngPieces& Pieces)
{
    TPngPieces cut;
    const vcl::TChunkIHDR& h = Src.Header();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const int w = Cols[c + 1] - Cols[c], ht = Rows[r + 1] - Rows[r];
            if (w < 1 || ht < 1) continue;
            auto piece = std::make_unique<TPngImage>();
            piece->CreateBlank(h.ColorType, h.BitDepth, w, ht);
            CopyPngRegion(Src, *piece, Cols[c], Rows[r]);
            cut[r][c] = std::move(piece);
        }
    FreePngPieces(Pieces);
    Pieces = std::move(cut);
}

} // namespace

void CopyPngRect(const TPngImage& Src, int X, int Y, TPngImage& Dest, int Height, int Width)
{
    const int64_t sw = Src.Width(), sh = Src.Height(), dw = Dest.Width(), dh = Dest.Height();
    if (X < 0 || Y < 0 || sw < int64_t(X) + Width || sh < int64_t(Y) + Height || sw < X + dw || sh < Y + dh)
        throw rtl::Exception("Invalid position/size");
    const bool alpha = HasAlpha(Src) && HasAlpha(Dest);
    // memmove: Src and Dest may be one picture.
    for (int r = 0; r < int(dh); ++r) {
        if (alpha) std::memmove(Dest.AlphaScanline(r), Src.AlphaScanline(Y + r) + X, size_t(dw));
        std::memmove(Dest.Scanline(r), Src.Scanline(Y + r) + size_t(3) * size_t(X), size_t(3 * dw));
    }
}

void CopyPngRegion(const TPngImage& Src, TPngImage& Dest, int X, int Y)
{
    CopyPngRect(Src, X, Y, Dest, Src.Height() - Y, Src.Width() - X);
}

void TilePngRect(const TPngImage& Src, TPngImage& Dest, int X, int Height, int Width, int Y)
{
    CheckNinePartPicture(Src);
    CheckNinePartPicture(Dest);
    if (&Src == &Dest) {
        TPngImage copy;
        copy.Assign(&Dest);
        TilePngRect(copy, Dest, X, Height, Width, Y);
        return;
    }
    X = std::max(X, 0);
    Y = std::max(Y, 0);
    if (Height < 1 || Width < 1) return;
    const int sw = Src.Width(), sh = Src.Height();
    const int x1 = int(std::min<int64_t>(int64_t(X) + Width, Dest.Width()));
    const int y1 = int(std::min<int64_t>(int64_t(Y) + Height, Dest.Height()));
    if (sw < 1 || sh < 1 || X >= x1 || Y >= y1) return;
    const size_t n = size_t(x1 - X), first = std::min(n, size_t(sw));
    for (int y = Y; y < y1; ++y) {
        uint8_t* rgb = Dest.Scanline(y) + size_t(3) * size_t(X);
        uint8_t* a = Dest.AlphaScanline(y) + X;
        if (y - Y >= sh) {
            // The row one source height up already holds the same pixels.
            std::memcpy(rgb, Dest.Scanline(y - sh) + size_t(3) * size_t(X), 3 * n);
            std::memcpy(a, Dest.AlphaScanline(y - sh) + X, n);
            continue;
        }
        std::memcpy(rgb, Src.Scanline(y - Y), 3 * first);
        std::memcpy(a, Src.AlphaScanline(y - Y), first);
        RepeatRun(rgb, 3 * first, 3 * n);
        RepeatRun(a, first, n);
    }
}

void SplitPngNine(const TPngImage& Src, TPngPieces& Pieces)
{
    CheckNinePartPicture(Src);
    const int w = Src.Width(), h = Src.Height();
    const int cols[4] = {0, w / 3, 2 * (w / 3), w};
    const int rows[4] = {0, h / 3, 2 * (h / 3), h};
    CutPngPieces(Src, rows, cols, Pieces);
}

std::unique_ptr<TPngImage> StretchPngNinePart(const TPngImage& Src, int Width, int Height, const TRect& Rows,
                                              const TRect& Cols)
{
    CheckNinePartPicture(Src);
    auto result = std::make_unique<TPngImage>();
    result->CreateBlank(Src.Header().ColorType, Src.Header().BitDepth, Width, Height);

    const int w = Src.Width(), h = Src.Height();
    const int x1 = Cols.Left, x2 = Cols.Right, y1 = Rows.Top, y2 = Rows.Bottom;
    TPngPieces pieces;
    if (x1 < 0 || y1 < 0 || x2 > w || y2 > h || x1 > x2 || y1 > y2) {
        SplitPngNine(Src, pieces);
    } else {
        const int cols[4] = {0, x1, x2, w};
        const int rows[4] = {0, y1, y2, h};
        CutPngPieces(Src, rows, cols, pieces);
    }

    auto pw = [&](int r, int c) { return pieces[r][c] ? pieces[r][c]->Width() : 0; };
    auto ph = [&](int r, int c) { return pieces[r][c] ? pieces[r][c]->Height() : 0; };
    auto tile = [&](int r, int c, int x, int y, int tw, int th) {
        if (pieces[r][c]) TilePngRect(*pieces[r][c], *result, x, th, tw, y);
    };
    const int W = Width, H = Height;
    // Later pieces overwrite earlier ones: corners over edges, edges over the centre.
    tile(1, 1, 0, 0, W, H);
    tile(1, 0, 0, 0, pw(1, 0), H);
    tile(1, 2, W - pw(1, 2), 0, pw(1, 2), H);
    tile(0, 1, 0, 0, W, ph(0, 1));
    tile(2, 1, 0, H - ph(2, 1), W, ph(2, 1));
    tile(0, 0, 0, 0, pw(0, 0), ph(0, 0));
    tile(2, 0, 0, H - ph(2, 0), pw(2, 0), ph(2, 0));
    tile(0, 2, W - pw(0, 2), 0, pw(0, 2), ph(0, 2));
    tile(2, 2, W - pw(2, 2), H - ph(2, 2), pw(2, 2), ph(2, 2));
    FreePngPieces(pieces);
    return result;
}

// ---- Text, blur and rectangle helpers ---------------------------------------------

void ColorToRGBBytes(TColor Color, uint8_t& R, uint8_t& G, uint8_t& B)
{
    const uint32_t v = uint32_t(Color);
    R = uint8_t(v & 0xFF);
    G = uint8_t((v >> 8) & 0xFF);
    B = uint8_t((v >> 16) & 0xFF);
}

void AlphaFillRect(win::HDC DC, const TRect& R, TColor Color, uint8_t Alpha)
{
    const int w = R.Right - R.Left, h = R.Bottom - R.Top;
    if (!DC || w <= 0 || h <= 0) return;
    // Everything made here is released on every path, also when a call raises.
    struct TScratch {
        win::HDC dc = nullptr;
        win::HBITMAP bmp = nullptr;
        win::HBRUSH brush = nullptr;
        win::HGDIOBJ old = nullptr;
        ~TScratch()
        {
            if (dc && old) win::SelectObject(dc, old);
            if (brush) win::DeleteObject(brush);
            if (bmp) win::DeleteObject(bmp);
            if (dc) win::DeleteDC(dc);
        }
    } s;
    s.dc = win::CreateCompatibleDC(DC);
    s.bmp = win::CreateCompatibleBitmap(DC, w, h);
    s.old = win::SelectObject(s.dc, s.bmp);
    s.brush = win::CreateSolidBrush(vcl::ColorToRGB(Color));
    const TRect all{0, 0, w, h};
    win::FillRect(s.dc, &all, s.brush);
    win::BLENDFUNCTION bf;
    bf.BlendOp = win::AC_SRC_OVER;
    bf.BlendFlags = 0;
    bf.SourceConstantAlpha = Alpha;
    bf.AlphaFormat = 0;
    win::AlphaBlend(DC, R.Left, R.Top, w, h, s.dc, 0, 0, w, h, bf);
}

namespace {

// x div n as one multiplication: Inv = ceil(2^32 / n) is exact for every x <= 255 x n
// while n < 4096 (the error x x (Inv x n - 2^32) / 2^32 stays below 1 / n).
inline uint32_t DivBy(uint32_t x, uint32_t n, uint64_t Inv)
{
    return n < 4096 ? uint32_t((uint64_t(x) * Inv) >> 32) : x / n;
}

// One box-filter pass over Count pixels of Stride bytes apart starting at P, the C
// colour bytes at once; the window is clamped to the end pixels. Line receives a copy
// of the pixels first, so the pass can write in place.
template <int C>
void BoxPass(uint8_t* P, ptrdiff_t Stride, int Count, int Radius, std::vector<uint8_t>& Line)
{
    const uint32_t n = uint32_t(2 * Radius + 1);
    const uint64_t inv = ((uint64_t(1) << 32) + n - 1) / n;
    uint8_t* line = Line.data();
    for (int i = 0; i < Count; ++i) std::memcpy(line + i * C, P + i * Stride, C);
    const int last = Count - 1;
    uint32_t s[C];
    for (int c = 0; c < C; ++c) s[c] = uint32_t(Radius + 1) * line[c];
    for (int i = 1; i <= Radius; ++i) {
        const uint8_t* q = line + std::min(i, last) * C;
        for (int c = 0; c < C; ++c) s[c] += q[c];
    }
    uint8_t* out = P;
    for (int x = 0; x < Count; ++x, out += Stride) {
        const uint8_t* add = line + std::min(x + Radius + 1, last) * C;
        const uint8_t* sub = line + std::max(x - Radius, 0) * C;
        for (int c = 0; c < C; ++c) {
            out[c] = uint8_t(DivBy(s[c], n, inv));
            s[c] += uint32_t(add[c]) - sub[c];
        }
    }
}

// Every row through Passes horizontal passes, then every column through Passes + 1
// vertical ones, C bytes per pixel blurred (of Bpp).
template <int C>
void BlurRows(const std::vector<uint8_t*>& Rows, int W, int Bpp, int Radius, int Passes)
{
    const int h = int(Rows.size());
    std::vector<uint8_t> line(size_t(std::max(W, h)) * C);
    for (int pass = 0; pass < Passes; ++pass)
        for (int y = 0; y < h; ++y) BoxPass<C>(Rows[size_t(y)], Bpp, W, Radius, line);
    // Columns: gather each into a contiguous line, filter it, scatter it back.
    std::vector<uint8_t> column(static_cast<size_t>(h) * C);
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < h; ++y) std::memcpy(&column[size_t(y) * C], Rows[size_t(y)] + x * Bpp, C);
        for (int pass = 0; pass < std::max(Passes, 0) + 1; ++pass) BoxPass<C>(column.data(), C, h, Radius, line);
        for (int y = 0; y < h; ++y) std::memcpy(Rows[size_t(y)] + x * Bpp, &column[size_t(y) * C], C);
    }
}

// The widest radius the vector path takes: 2 x 7 + 1 samples still fit MeanBytes.
constexpr int PlaneRadiusLimit = 7;

// The same blur of a contiguous plane of H rows of W pixels of C bytes, through
// MeanBytes: each output is the mean of its window's samples, read directly (the
// window clamped to the edge pixels, as in BoxPass). Passes ping-pong between Plane
// and a second buffer.
void BlurPlane(std::vector<uint8_t>& Plane, int W, int H, int C, int Radius, int Passes)
{
    const int n = 2 * Radius + 1, L = W * C;
    std::vector<uint8_t> other(Plane.size());
    const uint8_t* src[2 * PlaneRadiusLimit + 1];
    for (int pass = 0; pass < Passes; ++pass) {
        for (int y = 0; y < H; ++y) {
            const uint8_t* in = Plane.data() + size_t(y) * L;
            uint8_t* out = other.data() + size_t(y) * L;
            // Pixels whose whole window lies in the row, then the edge pixels.
            const int inner = std::max(W - 2 * Radius, 0);
            if (inner > 0) {
                for (int k = 0; k < n; ++k) src[k] = in + k * C;
                gr32::MeanBytes(src, n, out + Radius * C, inner * C);
            }
            for (int x = 0; x < W; ++x) {
                if (inner > 0 && x == Radius) x += inner;
                if (x >= W) break;
                for (int c = 0; c < C; ++c) {
                    uint32_t sum = 0;
                    for (int k = -Radius; k <= Radius; ++k) sum += in[std::clamp(x + k, 0, W - 1) * C + c];
                    out[x * C + c] = uint8_t(sum / uint32_t(n));
                }
            }
        }
        Plane.swap(other);
    }
    for (int pass = 0; pass < std::max(Passes, 0) + 1; ++pass) {
        for (int y = 0; y < H; ++y) {
            for (int k = 0; k < n; ++k) src[k] = Plane.data() + size_t(std::clamp(y + k - Radius, 0, H - 1)) * L;
            gr32::MeanBytes(src, n, other.data() + size_t(y) * L, L);
        }
        Plane.swap(other);
    }
}

} // namespace

void BoxBlur(vcl::TBitmap& Bitmap, int Radius, int Passes)
{
    const int w = Bitmap.Width(), h = Bitmap.Height();
    if (Radius <= 0 || w <= 0 || h <= 0) return;
    const int bpp = Bitmap.PixelFormat() == vcl::pf32bit ? 4 : 3;
    // Rows are addressed one by one: their order in memory is the bitmap's business.
    std::vector<uint8_t*> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) rows[size_t(y)] = Bitmap.ScanLine(y);
    if (Radius > PlaneRadiusLimit) {
        BlurRows<3>(rows, w, bpp, Radius, Passes);
    } else {
        // The colour bytes gathered into one contiguous plane, blurred there.
        std::vector<uint8_t> plane(size_t(w) * h * 3);
        for (int y = 0; y < h; ++y) {
            uint8_t* q = plane.data() + size_t(y) * w * 3;
            if (bpp == 3) std::memcpy(q, rows[size_t(y)], size_t(w) * 3);
            else for (int x = 0; x < w; ++x) std::memcpy(q + x * 3, rows[size_t(y)] + x * 4, 3);
        }
        BlurPlane(plane, w, h, 3, Radius, Passes);
        for (int y = 0; y < h; ++y) {
            const uint8_t* q = plane.data() + size_t(y) * w * 3;
            if (bpp == 3) std::memcpy(rows[size_t(y)], q, size_t(w) * 3);
            else for (int x = 0; x < w; ++x) std::memcpy(rows[size_t(y)] + x * 4, q + x * 3, 3);
        }
    }
    for (int y = 0; y < h; ++y) {
        uint8_t* p = rows[size_t(y)];
        for (int x = 0; x < w; ++x, p += bpp) {
            // Sums up to 765 divide by 3 exactly as (sum x 21846) >> 16.
            const uint8_t g = uint8_t(((uint32_t(p[0]) + p[1] + p[2]) * 21846u) >> 16);
            p[0] = p[1] = p[2] = g;
        }
    }
}

namespace {

constexpr int GlowRadius = 1;

// How often the glow's mask is box-blurred: 4 passes, but 2 in the control-gallery
// edition. That edition blends its halo 2 x BlurRadius times (TKelLightClass::
// GlowPasses), which already makes it stronger; a mask blurred less keeps the stronger
// halo close to the strokes instead of spreading it over the background.
int GlowMaskPasses()
{
    return vcl::Edition() == vcl::TEdition::KelSkinDemo ? 2 : 4;
}

// The glow's mask of a text laid out in W x H: per pixel the red byte of the blurred,
// greyed picture of the text in red on white (255 away from the text, 85 at a stroke's
// core).
std::vector<uint8_t> GlowMask(const vcl::TFont& Font, const rtl::String& Text, unsigned Format, int W, int H,
                              int Passes)
{
    TBitmap32 text;
    text.SetSize(W, H);
    text.FillRectS(0, 0, W, H, gr32::clWhite32);
    text.Font()->Assign(const_cast<vcl::TFont*>(&Font));
    text.Font()->SetColor(0x0000FF);
    TRect box{0, 0, W, H};
    text.Textout(box, Format, Text);
    std::vector<uint8_t> mask(size_t(W) * H);
    const TColor32* px = text.Bits();
    uint32_t notGreyOnRed = 0;
    for (size_t i = 0; i < mask.size(); ++i) {
        const TColor32 c = px[i];
        notGreyOnRed |= (~c & 0xFF0000u) | ((c >> 8 ^ c) & 0xFF);
        mask[i] = uint8_t(c);
    }
    if (notGreyOnRed == 0) {
        // Red stays 255 through the blur and green equals blue, so one channel is
        // blurred in place of three and the grey step becomes (255 + 2 x that) div 3.
        BlurPlane(mask, W, H, 1, GlowRadius, Passes);
        static const auto grey = [] {
            std::array<uint8_t, 256> t{};
            for (int v = 0; v < 256; ++v) t[size_t(v)] = uint8_t((255 + 2 * v) / 3);
            return t;
        }();
        for (uint8_t& m : mask) m = grey[m];
        return mask;
    }
    vcl::TBitmap full;
    full.Assign(text, vcl::pf24bit);
    BoxBlur(full, GlowRadius, Passes);
    for (int y = 0; y < H; ++y) {
        const uint8_t* m = full.ScanLine(y);
        for (int x = 0; x < W; ++x, m += 3) mask[size_t(y) * W + x] = m[2];
    }
    return mask;
}

// The masks drawn last. A label or caption repaints the same text in the same place
// again and again; only the blend onto what lies under it changes.
struct TGlowMaskEntry {
    rtl::String Text, FontName;
    int FontHeight, PixelsPerInch;
    uint64_t FontStyle;
    int FontCharset, FontPitch;
    unsigned Format;
    int W, H, Passes;
    std::vector<uint8_t> Mask;
    bool Matches(const vcl::TFont& f, const rtl::String& text, unsigned format, int w, int h, int passes) const
    {
        return W == w && H == h && Passes == passes && Format == format && FontHeight == f.Height() &&
               PixelsPerInch == f.PixelsPerInch &&
               FontStyle == f.Style().Bits() && FontCharset == int(f.Charset()) && FontPitch == int(f.Pitch()) &&
               Text == text && FontName == f.Name();
    }
};

constexpr size_t GlowCacheEntries = 32;
constexpr int64_t GlowCachePixels = 1 << 18; // larger masks are not kept

const std::vector<uint8_t>& CachedGlowMask(const vcl::TFont& Font, const rtl::String& Text, unsigned Format, int W,
                                           int H, std::vector<uint8_t>& Uncached)
{
    static std::vector<TGlowMaskEntry> cache; // most recently used first
    const int passes = GlowMaskPasses();
    for (size_t i = 0; i < cache.size(); ++i)
        if (cache[i].Matches(Font, Text, Format, W, H, passes)) {
            std::rotate(cache.begin(), cache.begin() + long(i), cache.begin() + long(i) + 1);
            return cache.front().Mask;
        }
    if (int64_t(W) * H > GlowCachePixels) {
        Uncached = GlowMask(Font, Text, Format, W, H, passes);
        return Uncached;
    }
    if (cache.size() == GlowCacheEntries) cache.pop_back();
    cache.insert(cache.begin(), TGlowMaskEntry{Text, Font.Name(), Font.Height(), Font.PixelsPerInch, Font.Style().Bits(),
                                               int(Font.Charset()), int(Font.Pitch()), Format, W, H, passes,
                                               GlowMask(Font, Text, Format, W, H, passes)});
    return cache.front().Mask;
}

// Per colour byte: glow + ((background - glow) x m) shifted right by 8 (arithmetic).
// The result always lies between glow and background, so it needs no clamping.
inline uint32_t GlowChannel(uint32_t b, uint32_t g, uint32_t m)
{
    return uint32_t(int(g) + ((int(b) - int(g)) * int(m) >> 8));
}

void ApplyGlow(TColor32* P, const uint8_t* M, int Count, TColor32 Glow)
{
    const uint32_t gr = Glow >> 16 & 0xFF, gg = Glow >> 8 & 0xFF, gb = Glow & 0xFF;
    int x = 0;
#if defined(__SSE2__)
    // Eight 16-bit lanes: (b - g) x 128 times m x 2 keeps the high half of the product
    // exactly ((b - g) x m) >> 8, floor included, and both factors fit the lanes.
    const __m128i zero = _mm_setzero_si128();
    const __m128i glow = _mm_unpacklo_epi8(_mm_set1_epi32(int(Glow)), zero);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    for (; x + 4 <= Count; x += 4) {
        const __m128i bg = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + x));
        uint32_t m4;
        std::memcpy(&m4, M + x, 4);
        __m128i m = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(m4)), zero); // m0..m3 in lanes 0..3
        m = _mm_unpacklo_epi16(m, m);                                      // m0 m0 m1 m1 ...
        const __m128i mlo = _mm_slli_epi16(_mm_unpacklo_epi32(m, m), 1);   // m0 x4, m1 x4
        const __m128i mhi = _mm_slli_epi16(_mm_unpackhi_epi32(m, m), 1);   // m2 x4, m3 x4
        const __m128i dlo = _mm_slli_epi16(_mm_sub_epi16(_mm_unpacklo_epi8(bg, zero), glow), 7);
        const __m128i dhi = _mm_slli_epi16(_mm_sub_epi16(_mm_unpackhi_epi8(bg, zero), glow), 7);
        const __m128i rlo = _mm_add_epi16(glow, _mm_mulhi_epi16(dlo, mlo));
        const __m128i rhi = _mm_add_epi16(glow, _mm_mulhi_epi16(dhi, mhi));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(P + x), _mm_or_si128(_mm_packus_epi16(rlo, rhi), opaque));
    }
#endif
    for (; x < Count; ++x) {
        const TColor32 b = P[x];
        P[x] = 0xFF000000u | GlowChannel(b >> 16 & 0xFF, gr, M[x]) << 16 | GlowChannel(b >> 8 & 0xFF, gg, M[x]) << 8 |
               GlowChannel(b & 0xFF, gb, M[x]);
    }
}

} // namespace

void DrawTextGlow(vcl::TCanvas& Canvas, const TRect& R, const rtl::String& Text, TColor GlowColor, unsigned Format,
                  int Passes)
{
    if (Passes <= 0 || vcl::Trim(Text).empty()) return;
    const int w = R.Right - R.Left, h = R.Bottom - R.Top;
    if (w <= 0 || h <= 0) return;

    TBitmap32 background;
    background.SetSize(w, h);
    background.FillRectS(0, 0, w, h, gr32::clWhite32);
    background.Canvas()->CopyRect(TRect{0, 0, w, h}, &Canvas, R);

    std::vector<uint8_t> uncached;
    const std::vector<uint8_t>& mask = CachedGlowMask(*Canvas.Font(), Text, Format, w, h, uncached);
    const TColor32 glow = gr32::Color32(GlowColor);
    for (int y = 0; y < h; ++y) ApplyGlow(background.ScanLine(y), mask.data() + size_t(y) * w, w, glow);
    if (Passes > 1) {
        std::vector<TColor32> before(size_t(w) * h);
        for (int pass = 1; pass < Passes; ++pass) {
            bool changed = false;
            for (int y = 0; y < h; ++y) {
                TColor32* row = background.ScanLine(y);
                TColor32* keep = before.data() + size_t(y) * w;
                std::memcpy(keep, row, size_t(w) * sizeof(TColor32));
                ApplyGlow(row, mask.data() + size_t(y) * w, w, glow);
                changed = changed || std::memcmp(keep, row, size_t(w) * sizeof(TColor32)) != 0;
            }
            if (!changed) break;
        }
    }
    Canvas.StretchDrawBitmap32(R, background);
}

int DrawTextWide(win::HDC DC, const rtl::String& Text, TRect& R, unsigned Format)
{
    return win::DrawTextW(DC, Text.c_str(), int(Text.size()), &R, Format);
}

int GetTextWidth(win::HDC DC, const rtl::String& Text)
{
    TRect r{0, 0, 0, 0};
    DrawTextWide(DC, Text, r, win::DT_CALCRECT);
    return GetRectWidth(r);
}

int GetTextHeight(win::HDC DC, const rtl::String& Text)
{
    TRect r{0, 0, 0, 0};
    DrawTextWide(DC, Text, r, win::DT_CALCRECT);
    return GetRectHeight(r);
}

rtl::String ReadCurrentUserString(const rtl::String& KeyPath, const rtl::String& ValueName)
{
    win::HKEY key = nullptr;
    if (win::RegOpenKeyEx(win::HKEY_CURRENT_USER, KeyPath.c_str(), 0, win::KEY_READ, &key) != win::ERROR_SUCCESS)
        return {};
    rtl::String value;
    win::DWORD size = 0;
    if (win::RegQueryValueEx(key, ValueName.c_str(), nullptr, nullptr, nullptr, &size) == win::ERROR_SUCCESS &&
        size >= sizeof(char16_t)) {
        std::u16string buffer(size / sizeof(char16_t), u'\0');
        if (win::RegQueryValueEx(key, ValueName.c_str(), nullptr, nullptr,
                                 reinterpret_cast<win::BYTE*>(buffer.data()), &size) == win::ERROR_SUCCESS)
            value.assign(buffer.c_str());
    }
    win::RegCloseKey(key);
    return value;
}

rtl::String GetSkinInstallPath(const rtl::String& ValueName)
{
    return vcl::IncludeTrailingPathDelimiter(ReadCurrentUserString(u"Software\\KelSkin", ValueName));
}

} // namespace kelskin
