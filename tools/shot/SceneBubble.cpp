// The `bubble` scene: one 60 x 50 speech-bubble picture resized by nine parts (cut at
// x 25 and 30, y 20 and 24, as the chat window cuts its bubbles) to several sizes side
// by side, one of them smaller than the picture's corners. The source is shown at its
// own size and enlarged three times with the cut lines drawn over it.
#include "tools/shot/ShotKit.h"

#include "core/uKelComm.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/PngImage.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using namespace vcl;

constexpr int SrcW = 60, SrcH = 50;
constexpr int CutX1 = 25, CutX2 = 30, CutY1 = 20, CutY2 = 24;

// Coverage (0..1) of pixel (x, y) by the bubble: a rounded body from x 6 to the right
// edge with a tail at its upper left, sampled 4 x 4 times per pixel.
double Coverage(int x, int y, double inset)
{
    const double left = 6 + inset, top = inset, right = SrcW - inset, bottom = SrcH - inset;
    const double radius = 11 - inset;
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            const double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
            bool in = px >= left && px < right && py >= top && py < bottom;
            if (in) {
                const double cx = std::clamp(px, left + radius, right - radius);
                const double cy = std::clamp(py, top + radius, bottom - radius);
                in = (px - cx) * (px - cx) + (py - cy) * (py - cy) <= radius * radius;
            }
            // The tail: a triangle from the body's left edge to a point at (inset, 9).
            if (!in && px < left + 1 && py > 4 + inset && py < 15 - inset) {
                const double t = (left + 1 - px) / (left + 1 - inset);
                in = t <= 1 && std::abs(py - 9) <= (1 - t) * (5.5 - inset);
            }
            inside += in;
        }
    return inside / 16.0;
}

// The bubble: a dark blue outline, a pale body with a soft highlight in its upper rows
// (only above the middle band, so the band repeats without seams), and a dashed line
// of period 5 under the top edge that the tiled top piece carries on at any width.
std::unique_ptr<TPngImage> BubblePicture()
{
    auto p = std::make_unique<TPngImage>();
    p->CreateBlank(COLOR_RGBALPHA, 8, SrcW, SrcH);
    for (int y = 0; y < SrcH; ++y) {
        uint8_t* bgr = p->Scanline(y);
        uint8_t* alpha = p->AlphaScanline(y);
        for (int x = 0; x < SrcW; ++x) {
            const double outer = Coverage(x, y, 0), inner = Coverage(x, y, 1.5);
            const double glow = y < CutY1 ? 0.55 * (1 - y / double(CutY1)) : 0;
            double r = 0xDC + (255 - 0xDC) * glow, g = 0xEC + (255 - 0xEC) * glow, b = 0xFB + (255 - 0xFB) * glow;
            if (y == 4 && x >= 12 && x < SrcW - 8 && x % 5 < 3) r = 0x9C, g = 0xC4, b = 0xEE;
            // Outline where the body's inner shape leaves the outer one.
            const double body = outer > 0 ? inner / outer : 0;
            r = r * body + 0x3F * (1 - body);
            g = g * body + 0x77 * (1 - body);
            b = b * body + 0xB8 * (1 - body);
            bgr[3 * x] = uint8_t(std::lround(b));
            bgr[3 * x + 1] = uint8_t(std::lround(g));
            bgr[3 * x + 2] = uint8_t(std::lround(r));
            alpha[x] = uint8_t(std::lround(255 * outer));
        }
    }
    return p;
}

gr32::TBitmap32 AsBitmap(const TPngImage& png)
{
    gr32::TBitmap32 b;
    png.AssignToBitmap32(b);
    b.SetDrawMode(gr32::dmBlend);
    return b;
}

void Label(gr32::TBitmap32& sheet, int x, int y, const std::string& text)
{
    sheet.Textout(x, y, rtl::Utf8ToString(text));
}

void PaintSheet(gr32::TBitmap32& sheet, int width, int height)
{
    sheet.SetSize(width, height);
    sheet.Clear(0xFFF4F6F9);
    sheet.Font()->SetName(u"Tahoma");
    sheet.Font()->SetHeight(-11);
    sheet.Font()->SetColor(clBlack);

    const auto src = BubblePicture();
    const gr32::TBitmap32 source = AsBitmap(*src);

    // The source enlarged three times on a checker, with its cut lines.
    constexpr int Zoom = 3, ZX = 20, ZY = 30;
    for (int y = 0; y < SrcH * Zoom; y += 6)
        for (int x = 0; x < SrcW * Zoom; x += 6)
            sheet.FillRectS(ZX + x, ZY + y, ZX + x + 6, ZY + y + 6, (x + y) / 6 % 2 ? 0xFFFFFFFF : 0xFFDADFE6);
    gr32::TBitmap32 zoomed;
    zoomed.SetSize(SrcW * Zoom, SrcH * Zoom);
    zoomed.SetDrawMode(gr32::dmBlend);
    for (int y = 0; y < SrcH * Zoom; ++y)
        for (int x = 0; x < SrcW * Zoom; ++x) zoomed.SetPixel(x, y, source.Pixel(x / Zoom, y / Zoom));
    sheet.Draw(ZX, ZY, zoomed);
    for (int cut : {CutX1, CutX2}) sheet.VertLineS(ZX + cut * Zoom, ZY - 4, ZY + SrcH * Zoom + 4, 0xFFE0303A);
    for (int cut : {CutY1, CutY2}) sheet.HorzLineS(ZX - 4, ZY + cut * Zoom, ZX + SrcW * Zoom + 4, 0xFFE0303A);
    Label(sheet, ZX, 8, "source x3, cut at x 25/30, y 20/24");
    sheet.Draw(ZX + SrcW * Zoom + 30, ZY, source);
    Label(sheet, ZX + SrcW * Zoom + 30, ZY + SrcH + 6, "60 x 50");

    struct Size {
        int X, Y, W, H;
        const char* Note;
    };
    const Size sizes[] = {
        {20, 220, 200, 100, ""},
        {250, 220, 120, 60, ""},
        {400, 220, 40, 30, " (smaller than its corners)"},
        {20, 370, 360, 150, ""},
        {420, 370, 90, 200, ""},
        {540, 370, 230, 56, ""},
        {540, 470, 61, 51, ""},
    };
    for (const Size& s : sizes) {
        const auto resized = kelskin::StretchPngNinePart(*src, s.W, s.H, rtl::TRect{0, CutY1, 0, CutY2},
                                                         rtl::TRect{CutX1, 0, CutX2, 0});
        sheet.Draw(s.X, s.Y, AsBitmap(*resized));
        Label(sheet, s.X, s.Y + s.H + 4, std::to_string(s.W) + " x " + std::to_string(s.H) + s.Note);
    }
}

} // namespace

void shot::SceneBubble(display::THeadlessDesktop& desktop)
{
    ShowSheet(desktop, PaintSheet);
}
