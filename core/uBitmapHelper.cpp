#include "core/uBitmapHelper.h"

#include <algorithm>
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
