#include "core/uBitmapHelper.h"

#include "platform/win/WinGdi.h"
#include "platform/win/WinSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kelskin {

namespace {

constexpr int kSector = 60;
constexpr int kTurn = 6 * kSector;

uint8_t ClampToByte(int64_t v) { return uint8_t(std::clamp<int64_t>(v, 0, 255)); }

} // namespace

void SwapInt(int& A, int& B) { std::swap(A, B); }

void ClampByte(int& V) { V = std::clamp(V, 0, 255); }

void SetRGB(uint8_t& R, uint8_t& G, uint8_t& B, uint8_t RV, uint8_t GV, uint8_t BV)
{
    R = RV;
    G = GV;
    B = BV;
}

void ChangeLightness(uint8_t& R, uint8_t& G, uint8_t& B, int Amount)
{
    if (Amount == 0) return;
    const int64_t a = Amount;
    for (uint8_t* c : {&R, &G, &B}) {
        const int64_t v = *c;
        *c = ClampToByte(a > 0 ? v + (255 - v) * a / 255 : v + v * a / 255);
    }
}

void ChangeHueSaturation(uint8_t& R, uint8_t& G, uint8_t& B, int Hue, int Saturation)
{
    int mx = R, md = G, mn = B;
    if (mx < md) std::swap(mx, md);
    if (mx < mn) std::swap(mx, mn);
    if (mn > md) std::swap(mn, md);
    const int d = mx - mn;
    if (d == 0) return; // a grey has no hue and no saturation to change
    const int sum = mx + mn;
    const int l = sum / 2;
    // d <= sum below the middle and d <= 510 - sum above it, both positive: s is 1..255.
    const int s = l < 128 ? d * 255 / sum : d * 255 / (510 - sum);

    int r = R, g = G, b = B;
    if (Hue != 0) {
        int h;
        if (r == mx) h = kSector * (g - b) / d;
        else if (g == mx) h = kSector * (b - r) / d + 2 * kSector;
        else h = kSector * (r - g) / d + 4 * kSector;
        // One turn at most, whatever Hue is; a full turn lands on 0, whose channel
        // order and middle value equal those of the turn itself.
        h = ((h + Hue % kTurn) % kTurn + kTurn) % kTurn;
        const int sector = h / kSector;
        int f = h % kSector;
        if (sector % 2 == 1) f = kSector - f;
        const int v = (f * 255 + kSector / 2) / kSector;
        int mid = v - (v - 128) * (255 - s) / 255;
        const int t = l - 128;
        if (t > 0) mid += ((255 - mid) * t + 64) / 128;
        else if (t < 0) mid += mid * t / 128;
        mid = std::clamp(mid, 0, 255);
        switch (sector) {
        case 0: r = mx; g = mid; b = mn; break;
        case 1: r = mid; g = mx; b = mn; break;
        case 2: r = mn; g = mx; b = mid; break;
        case 3: r = mn; g = mid; b = mx; break;
        case 4: r = mid; g = mn; b = mx; break;
        default: r = mx; g = mn; b = mid; break;
        }
    }
    if (Saturation != 0) {
        int64_t k;
        if (Saturation < 0) {
            k = Saturation;
        } else {
            const int64_t q = int64_t(s) + Saturation >= 255 ? s : 255 - int64_t(Saturation);
            k = 65025 / q - 255;
        }
        r = ClampToByte(r + (r - l) * k / 255);
        g = ClampToByte(g + (g - l) * k / 255);
        b = ClampToByte(b + (b - l) * k / 255);
    }
    R = uint8_t(r);
    G = uint8_t(g);
    B = uint8_t(b);
}

gr32::TColor ShiftColorHSB(gr32::TColor Color, int Hue, int Saturation, int Brightness)
{
    const auto percentToStep = [](int p) {
        return int(std::clamp<int64_t>(int64_t(p) * 255 / 100, INT32_MIN, INT32_MAX));
    };
    const int s = percentToStep(Saturation);
    const int b = percentToStep(Brightness);
    const uint32_t c = uint32_t(Color);
    uint8_t r = uint8_t(c), g = uint8_t(c >> 8), bl = uint8_t(c >> 16);
    if (s > 0 && b != 0) ChangeLightness(r, g, bl, b);
    ChangeHueSaturation(r, g, bl, Hue, s);
    if (s <= 0 && b != 0) ChangeLightness(r, g, bl, b);
    return gr32::TColor(r | (g << 8) | (bl << 16));
}

} // namespace kelskin

// ---- Background-picture helpers over device contexts ------------------------------------

namespace kelskin {

namespace {

uint8_t ClampAlpha(int64_t v) { return uint8_t(std::clamp<int64_t>(v, 0, 255)); }

void BlendConst(win::HDC Dest, win::HDC Src, int X, int Y, int W, int H, uint8_t Alpha)
{
    if (W <= 0 || H <= 0) return;
    win::BLENDFUNCTION bf;
    bf.BlendOp = win::AC_SRC_OVER;
    bf.SourceConstantAlpha = Alpha;
    win::AlphaBlend(Dest, X, Y, W, H, Src, X, Y, W, H, bf);
}

} // namespace

void FillSolidRect(win::HDC DC, int X, int Y, int W, int H, gr32::TColor Color)
{
    if (W <= 0 || H <= 0) return;
    win::SetBkColor(DC, win::COLORREF(uint32_t(Color) & 0xFFFFFF));
    const win::RECT r{X, Y, X + W, Y + H};
    win::ExtTextOut(DC, 0, 0, win::ETO_OPAQUE, &r, u"", 0, nullptr);
}

void FadeCorner(win::HDC DestDC, win::HDC SrcDC, int X, int Y, gr32::TColor Color, int EdgeWidth)
{
    const int E = EdgeWidth;
    if (E <= 0) return;
    FillSolidRect(DestDC, X - E, Y - E, E, E, Color);
    for (int i = 0; i < E; ++i)
        for (int j = 0; j < E; ++j) {
            const double d = std::min(std::sqrt(double(i) * i + double(j) * j), double(E - 1));
            BlendConst(DestDC, SrcDC, X - E + i, Y - E + j, 1, 1, ClampAlpha(255 - rtl::Round(d / E * 255.0)));
        }
}

uint8_t FadeRowsVertical(win::HDC DestDC, win::HDC SrcDC, const rtl::TRect& R, int TopPercent, int BottomPercent)
{
    const int W = R.Right - R.Left, H = R.Bottom - R.Top;
    const bool down = TopPercent < BottomPercent;
    const int64_t lo = std::min(TopPercent, BottomPercent), hi = std::max(TopPercent, BottomPercent);
    const int64_t a1 = 255 - (lo * 255) / 100;
    const int64_t a0 = ((100 - hi) * 255) / 100;
    uint8_t a = 255;
    if (H <= 0) return a;
    const double step = double(a1 - a0) / H;
    for (int k = 0; k < H; ++k) {
        const int64_t shift = rtl::Round(k * step);
        a = ClampAlpha(down ? a1 - shift : shift + a0);
        BlendConst(DestDC, SrcDC, R.Left, R.Top + k, W, 1, a);
    }
    return a;
}

gr32::TColor BlurPictureEdges(vcl::TBitmap& Bitmap)
{
    Bitmap.SetPixelFormat(vcl::pf24bit);
    const int W = Bitmap.Width(), H = Bitmap.Height();
    if (W <= 0 || H <= 0) return 0;
    uint64_t sr = 0, sg = 0, sb = 0;
    for (int y = 0; y < H; ++y) {
        const uint8_t* p = Bitmap.ScanLine(y);
        for (int x = 0; x < W; ++x, p += 3) {
            sb += p[0];
            sg += p[1];
            sr += p[2];
        }
    }
    const uint64_t n = uint64_t(W) * uint64_t(H);
    const gr32::TColor average =
        gr32::TColor((sr / n) & 0xFF) | gr32::TColor((sg / n) & 0xFF) << 8 | gr32::TColor((sb / n) & 0xFF) << 16;

    const int E = std::clamp(FadeEdgeWidth, 0, std::min(W, H));
    gr32::TBitmap32 source, target;
    Bitmap.AssignToBitmap32(source);
    target.SetSize(W, H);
    const win::HDC s = win::CreateBitmap32DC(&source);
    const win::HDC t = win::CreateBitmap32DC(&target);
    win::BitBlt(t, 0, 0, W - E, H - E, s, 0, 0, win::SRCCOPY);
    FillSolidRect(t, W - E, 0, E, H - E, average);
    FillSolidRect(t, 0, H - E, W - E, E, average);
    FadeCorner(t, s, W, H, average, E);
    // The right margin's columns and the bottom margin's rows, mirrored: line k of each
    // shows the picture with the same alpha, so both meet the corner without an edge.
    // (FadeRowsVertical's k times a rounded 255 / E would round exact halves, such as
    // row 50 of 100, the other way.)
    for (int k = 0; k < E; ++k) {
        const uint8_t a = ClampAlpha(255 - rtl::Round(k * 255.0 / E));
        BlendConst(t, s, W - E + k, 0, 1, H - E, a);
        BlendConst(t, s, 0, H - E + k, W - E, 1, a);
    }
    win::DeleteDC(t);
    win::DeleteDC(s);
    Bitmap.Assign(target, vcl::pf24bit);
    return average;
}

} // namespace kelskin
