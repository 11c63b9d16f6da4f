#include "tools/progart/ProgramArt.h"

#include "platform/codecs/Codecs.h"
#include "tools/artwork/Paint.h"

#include <cmath>
#include <functional>

namespace progart {

namespace {

using namespace kelart;

constexpr float Pi = 3.14159265f;

TShape Rect(float l, float t, float r, float b) { return RoundRect(l, t, r, b, 0); }

TShape Cross(float cx, float cy, float r, float width)
{
    return Union(Line({cx - r, cy - r}, {cx + r, cy + r}, width), Line({cx - r, cy + r}, {cx + r, cy - r}, width));
}

void Shadowed(TBitmap32& b, const TShape& glyph, TColor32 colour)
{
    Fill(b, Move(glyph, 0, 1), Rgb(0x0B2F55, 80));
    Fill(b, glyph, colour);
}

// A caption button: a rounded square behind the glyph only when hot or pressed (the
// caption's own colour shows through the normal frame); close presses red.
TBitmap32 CaptionStrip(int fw, int fh, const std::function<TShape(float, float)>& glyph, bool danger)
{
    return Strip(3, fw, fh, [&](int state, TBitmap32& b) {
        const TShape face = RoundRect(1, 0, float(fw) - 1, float(fh) - 1, 4);
        if (state == 1) Fill(b, face, Rgb(0xFFFFFF, 70));
        if (state == 2) Fill(b, face, danger ? VGrad(Rgb(0xE8584A), Rgb(0xC0392B), 0, float(fh)) : Solid(Rgb(0x0B3E70, 90)));
        Shadowed(b, glyph(float(fw) / 2, float(fh) / 2), Rgb(0xFFFFFF));
    });
}

// A stylised head and shoulders inside a w x h box.
TShape Head(float w, float h)
{
    const float cx = w / 2;
    const TShape head = Circle(cx, h * 0.38f, w * 0.2f);
    const TShape shoulders = Intersect(Ellipse(cx, h * 1.02f, w * 0.38f, h * 0.36f), Rect(0, 0, w, h));
    return Union(head, shoulders);
}

TBitmap32 Avatar(int size, uint32_t tint, uint32_t back)
{
    TBitmap32 b = NewPicture(size, size, false);
    const float s = float(size);
    b.Clear(Rgb(0xFFFFFF));
    Fill(b, RoundRect(1, 1, s - 1, s - 1, 3), VGrad(Rgb(back), Mix(Rgb(back), Rgb(0xFFFFFF), 0.5f), 0, s));
    Fill(b, Move(Head(s - 8, s - 6), 4, 6), VGrad(Rgb(tint), Mix(Rgb(tint), Rgb(0x000000), 0.25f), 6, s));
    Fill(b, Stroke(RoundRect(1, 1, s - 1, s - 1, 3), 1), Rgb(0xA0B4C8));
    return b;
}

// A hue on the colour wheel at full saturation, value v (0..1).
uint32_t Hue(float degrees, float v = 0.8f)
{
    auto ch = [&](float n) {
        const float k = std::fmod(n + degrees / 60.f, 6.f);
        const float c = v - v * 0.65f * std::max(0.f, std::min({k, 4.f - k, 1.f}));
        return uint32_t(std::clamp(c, 0.f, 1.f) * 255.f + 0.5f);
    };
    return (ch(5) << 16) | (ch(3) << 8) | ch(1);
}

TBitmap32 Glyph20(const TShape& g, TColor32 c)
{
    TBitmap32 b = NewPicture(20, 20);
    Shadowed(b, g, c);
    return b;
}

// The tab pictures: person, group, clock; down variants brighter.
TShape TabGlyph(int kind)
{
    switch (kind) {
    case 0: return Move(Head(16, 16), 4, 4);
    case 1: return Union(Move(Head(12, 12), 2, 6), Move(Head(14, 14), 9, 4));
    default: {
        const TShape ring = Stroke(Circle(12, 12, 8), 2.2f);
        return Union(ring, Polyline({{12, 7}, {12, 12}, {16, 14}}, 2));
    }
    }
}

// ---------------------------------------------------------------- backgrounds

constexpr int BkW = 960, BkH = 600;

using TPixelFn = std::function<uint32_t(float, float)>; // x, y in 0..1 -> $RRGGBB

TBitmap32 Background(const TPixelFn& f)
{
    TBitmap32 b = NewPicture(BkW, BkH, false);
    for (int y = 0; y < BkH; ++y)
        for (int x = 0; x < BkW; ++x) *b.PixelPtr(x, y) = Rgb(f((float(x) + 0.5f) / BkW, (float(y) + 0.5f) / BkH));
    return b;
}

uint32_t Lerp(uint32_t a, uint32_t b, float t) { return Mix(Rgb(a), Rgb(b), std::clamp(t, 0.f, 1.f)) & 0xFFFFFF; }


TBitmap32 Leaf()
{
    TBitmap32 b = Background([](float x, float y) { return Lerp(0x9ED36A, 0x2E7D46, y * 0.8f + x * 0.2f); });
    // Leaves: pointed ellipses along a few diagonal stems, each a soft lighter green.
    for (int i = 0; i < 26; ++i) {
        const float cx = float(Hash(i, 1, 7) % BkW), cy = float(Hash(i, 2, 7) % BkH);
        const float len = 50.f + float(Hash(i, 3, 7) % 70), a = float(Hash(i, 4, 7) % 360) * Pi / 180.f;
        const float ca = std::cos(a), sa = std::sin(a);
        const TShape leaf = [=](float px, float py) {
            const float u = (px - cx) * ca + (py - cy) * sa, v = -(px - cx) * sa + (py - cy) * ca;
            // Two circles' intersection: the classic vesica leaf.
            const float r = len * 0.75f, off = r - len * 0.22f;
            return std::max(std::hypot(u, v - off), std::hypot(u, v + off)) - r;
        };
        const float shade = float(Hash(i, 5, 7) % 100) / 100.f;
        Fill(b, leaf, Rgb(Lerp(0xC8EE8C, 0x5FAF52, shade)), 0.55f, 3.f);
        Fill(b, Line({cx - ca * len * 0.9f, cy - sa * len * 0.9f}, {cx + ca * len * 0.9f, cy + sa * len * 0.9f}, 1.5f),
             Rgb(0xE6F7C8), 0.5f);
    }
    return b;
}


// Sky over a sea of sine waves.
TBitmap32 Sea()
{
    return Background([](float x, float y) {
        const float horizon = 0.45f + 0.02f * std::sin(x * 9.f);
        if (y < horizon) return Lerp(0x4A90D9, 0xCFE8F7, y / horizon);
        const float depth = (y - horizon) / (1.f - horizon);
        const float wave = std::sin(x * 40.f + depth * 60.f + std::sin(x * 7.f) * 2.f);
        const uint32_t water = Lerp(0x5FB3D9, 0x1B5A8C, depth);
        return Lerp(water, 0xE6F5FF, std::max(0.f, wave - 0.75f) * 2.5f * (1.f - depth));
    });
}

// A dark gradient with hashed stars.
TBitmap32 Night()
{
    TBitmap32 b = Background([](float x, float y) {
        const uint32_t sky = Lerp(0x0B1433, 0x2E3F78, y * 0.9f + x * 0.1f);
        const uint32_t h = Hash(uint32_t(x * BkW), uint32_t(y * BkH), 3);
        if ((h & 0x3FF) == 0) return Lerp(sky, 0xFFFFFF, float((h >> 10) & 0xFF) / 255.f * 0.8f + 0.2f);
        return sky;
    });
    Fill(b, Circle(760, 130, 46), Rgb(0xFFF6D8), 1.f, 2.f);
    Fill(b, Circle(780, 118, 42), Rgb(0x1A2652), 1.f, 2.f);
    return b;
}

// Layered tree silhouettes against a hazy sky.
TBitmap32 Forest()
{
    TBitmap32 b = Background([](float, float y) { return Lerp(0xE9F1D2, 0x9CC59A, y); });
    const uint32_t layers[] = {0x7FAF85, 0x4E8A5C, 0x2C5E3B};
    for (int l = 0; l < 3; ++l) {
        const float base = 330.f + float(l) * 90.f;
        const TShape ridge = [=](float x, float y) {
            // Pointed crowns: a saw profile with a little hash in its heights.
            const float period = 60.f - float(l) * 12.f;
            const float k = std::floor(x / period), t = x / period - k;
            const float height = 90.f + float(Hash(uint32_t(k), uint32_t(l), 11) % 70);
            const float top = base - height * (1.f - std::fabs(t - 0.5f) * 2.f);
            return top - y;
        };
        Fill(b, ridge, Rgb(layers[l]));
    }
    return b;
}

// A gradient mirrored on a horizon, with ripples on the water.
TBitmap32 Lake()
{
    return Background([](float x, float y) {
        const float horizon = 0.5f;
        const float t = y < horizon ? y / horizon : (1.f - y) / (1.f - horizon) * 0.9f;
        uint32_t c = Lerp(0xF6C28B, 0x6C8FC7, 1.f - t);
        if (y > horizon) {
            const float ripple = std::sin((y - horizon) * 180.f / (y - horizon + 0.05f) + x * 3.f);
            c = Lerp(c, 0x44608F, 0.15f + 0.1f * ripple);
        }
        return c;
    });
}

// Caustics: bright where a sum of sines peaks.
TBitmap32 Water()
{
    return Background([](float x, float y) {
        const float u = x * 28.f, v = y * 18.f;
        const float w = std::sin(u + std::sin(v * 1.3f)) + std::sin(v * 1.7f + std::sin(u * 0.8f)) +
                        std::sin((u + v) * 0.7f);
        // Bright thin lines where the waves cancel: a net of light on the floor.
        const float light = std::pow(std::max(0.f, 1.f - std::fabs(w) * 1.4f), 5.f);
        return Lerp(Lerp(0x2AA3C2, 0x0E4E6E, y), 0xD8FAFF, light * 0.9f);
    });
}

// Frosted glass: fine noise over a soft gradient, crossed by diagonal highlights.
TBitmap32 FrostedGlass()
{
    return Background([](float x, float y) {
        const uint32_t base = Lerp(0xC9D6E3, 0x8FA6BF, y * 0.7f + x * 0.3f);
        const float noise = float(Hash(uint32_t(x * BkW), uint32_t(y * BkH), 5) & 0xFF) / 255.f;
        const float d = std::fmod(x * 1.6f + y, 0.5f);
        const float band = std::max(0.f, 1.f - std::fabs(d - 0.25f) * 16.f);
        return Lerp(Lerp(base, 0xFFFFFF, noise * 0.12f), 0xFFFFFF, band * 0.35f);
    });
}

// A picture shrunk to size x size from its centred square, by box averages.
TBitmap32 Thumbnail(const TBitmap32& src, int size)
{
    TBitmap32 t = NewPicture(size, size, false);
    const int side = std::min(src.Width(), src.Height());
    const int x0 = (src.Width() - side) / 2, y0 = (src.Height() - side) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int l = x0 + x * side / size, r = x0 + (x + 1) * side / size;
            const int tp = y0 + y * side / size, bt = y0 + (y + 1) * side / size;
            uint64_t sum[3] = {0, 0, 0}, n = 0;
            for (int py = tp; py < bt; ++py)
                for (int px = l; px < r; ++px, ++n) {
                    const TColor32 c = src.Pixel(px, py);
                    sum[0] += (c >> 16) & 0xFF;
                    sum[1] += (c >> 8) & 0xFF;
                    sum[2] += c & 0xFF;
                }
            *t.PixelPtr(x, y) = Rgb(uint32_t(sum[0] / n) << 16 | uint32_t(sum[1] / n) << 8 | uint32_t(sum[2] / n));
        }
    Fill(t, Stroke(Rect(0, 0, float(size), float(size)), 2), Rgb(0xFFFFFF, 200));
    return t;
}

// A rounded push button in three states: normal, hot (lighter), pressed (darker).
TBitmap32 PushButton(int fw, int fh, uint32_t top, uint32_t bottom, uint32_t border)
{
    return Strip(3, fw, fh, [&](int state, TBitmap32& b) {
        const float w = float(fw), h = float(fh);
        const float shift = state == 1 ? 0.18f : 0.f;
        const TShape face = RoundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, 3.5f);
        Fill(b, face, Rgb(border));
        const uint32_t t = state == 2 ? Lerp(bottom, 0x000000, 0.1f) : Lerp(top, 0xFFFFFF, shift);
        const uint32_t bt = state == 2 ? Lerp(top, 0x000000, 0.1f) : Lerp(bottom, 0xFFFFFF, shift);
        Fill(b, Grow(face, -1), VGrad(Rgb(t), Rgb(bt), 1, h - 1));
        if (state != 2) Glass(b, Grow(face, -1), 1, h / 2, 0.35f, 0.08f, 0.f);
    });
}

// A speech bubble 56 x 44: body with 6-pixel corners, a tail at the top of one side.
// The cuts at x 25/30 and y 20/24 fall in flat parts, so nine-part stretching keeps
// corners and tail whole.
TBitmap32 Bubble(bool tailRight, uint32_t top, uint32_t bottom, uint32_t border)
{
    TBitmap32 b = NewPicture(56, 44);
    const float l = tailRight ? 1.f : 6.f, r = tailRight ? 50.f : 55.f;
    const TShape body = RoundRect(l, 1, r, 43, 6);
    const TShape tail = tailRight ? Polygon({{r - 1, 9}, {55.5f, 12}, {r - 1, 17}}) : Polygon({{l + 1, 9}, {0.5f, 12}, {l + 1, 17}});
    const TShape shape = Union(body, tail);
    Fill(b, shape, Rgb(border));
    // Flat through the cut rows; the lighter top stays above them.
    Fill(b, Grow(shape, -1), VGrad(Rgb(top), Rgb(bottom), 2, 19));
    return b;
}

// A smiley 24 x 24: kind 0 blinks, 1 winks, 2 nods, 3 has a star turning beside it.
codecs::TGifAnimation Face(int index)
{
    const int kind = index % 4, frames = 4 + index % 5;
    const uint32_t skin = Lerp(0xFFD23F, Hue(float(index) * 15.f, 1.f), 0.25f);
    codecs::TGifAnimation a;
    a.Width = a.Height = 24;
    for (int f = 0; f < frames; ++f) {
        const float phase = float(f) / float(frames);
        TBitmap32 b = NewPicture(24, 24);
        const float dy = kind == 2 ? std::sin(phase * 2 * Pi) * 1.5f : 0.f;
        const TShape head = Circle(12, 12.5f + dy, 9.5f);
        Fill(b, head, Rgb(0xB07A10));
        Fill(b, Grow(head, -1), VGrad(Rgb(Lerp(skin, 0xFFFFFF, 0.3f)), Rgb(skin), 3, 22));
        const bool closed = (kind == 0 && f == frames / 2);
        const bool winkLeft = kind == 1 && f >= frames / 2;
        for (int side = 0; side < 2; ++side) {
            const float ex = side ? 15.5f : 8.5f, ey = 10.f + dy;
            if (closed || (winkLeft && side == 0)) Fill(b, Line({ex - 1.8f, ey}, {ex + 1.8f, ey}, 1.3f), Rgb(0x4A2E00));
            else Fill(b, Ellipse(ex, ey, 1.4f, 2.f), Rgb(0x4A2E00));
        }
        std::vector<TPt> smile;
        for (int i = 0; i <= 8; ++i) {
            const float a0 = (30.f + 15.f * float(i)) * Pi / 180.f;
            smile.push_back({12 + 5.5f * std::cos(a0), 13.f + dy + 4.f * std::sin(a0)});
        }
        Fill(b, Polyline(smile, 1.4f), Rgb(0x4A2E00));
        if (kind == 3) {
            const float turn = phase * 2 * Pi;
            std::vector<TPt> star;
            for (int i = 0; i < 10; ++i) {
                const float r = i % 2 ? 1.6f : 3.8f, ang = turn + float(i) * Pi / 5;
                star.push_back({19.5f + r * std::cos(ang), 4.5f + r * std::sin(ang)});
            }
            Fill(b, Polygon(star), Rgb(0xFF8A00));
        }
        codecs::TGifFrame frame;
        frame.Picture = std::move(b);
        frame.DelayMs = 150;
        frame.Disposal = 2;
        a.Frames.push_back(std::move(frame));
    }
    return a;
}

std::vector<uint8_t> Png(const TBitmap32& b) { return codecs::EncodePng(b, 9); }

using TAdd = std::function<void(const std::string&, std::vector<uint8_t>)>;

// The skin editor's files, the same in every program that opens it: presets, its reset
// button, the load-picture glyph and the seven preset backgrounds.
void AddSkinEditorFiles(const TAdd& add)
{
    const std::pair<const char*, TBitmap32> backgrounds[] = {
        {"sea", Sea()}, {"leaf", Leaf()}, {"night", Night()}, {"forest", Forest()},
        {"lake", Lake()}, {"water", Water()}, {"glass", FrostedGlass()},
    };
    {
        TBitmap32 swatch = NewPicture(40, 40, false);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                *swatch.PixelPtr(x, y) = Rgb(Lerp(Hue(float(x) * 9.f, 1.f), 0xFFFFFF, float(y) / 50.f));
        Fill(swatch, Stroke(Rect(0, 0, 40, 40), 2), Rgb(0xFFFFFF, 200));
        add("Res/sk2.png", Png(swatch));
    }
    for (int i = 0; i < 7; ++i) add("Res/sk" + std::to_string(i + 3) + ".png", Png(Thumbnail(backgrounds[i].second, 40)));
    add("Res/btn1.png", Png(PushButton(69, 24, 0xFBFBFB, 0xE2E5E9, 0xA7AFB8)));
    {
        TBitmap32 up = NewPicture(16, 16);
        Fill(up, Union(RoundRect(1, 5, 15, 14, 1.5f), RoundRect(1, 3, 7, 6, 1)), Rgb(0xF2B84B));
        Fill(up, Union(Polygon({{8, 6}, {11.5f, 9.5f}, {4.5f, 9.5f}}), Rect(7.2f, 9, 8.8f, 12.5f)), Rgb(0xFFFFFF));
        add("Res/up1.png", Png(up));
    }
    for (const auto& [name, picture] : backgrounds)
        add(std::string("Skin/Default/skin_bk_") + name + ".jpg", codecs::EncodeJpeg(picture, 88));
}


// ---------------------------------------------------------------- the gallery

// A caption button of four frames: normal, hot, pressed and the disabled look. The
// glyph is white on the caption's own picture; hot lights a rounded face, pressed
// darkens it (close presses red), disabled fades the glyph.
TBitmap32 CaptionStrip4(int fw, int fh, const std::function<TShape(float, float)>& glyph, bool danger)
{
    return Strip(4, fw, fh, [&](int state, TBitmap32& b) {
        const TShape face = RoundRect(1, 1, float(fw) - 1, float(fh) - 1, 4);
        if (state == 1) Fill(b, face, Rgb(0xFFFFFF, 64));
        if (state == 2) Fill(b, face, danger ? VGrad(Rgb(0xE8584A), Rgb(0xC0392B), 0, float(fh)) : Solid(Rgb(0x06243F, 96)));
        const TShape g = glyph(float(fw) / 2, float(fh) / 2);
        if (state == 3) {
            Fill(b, g, Rgb(0xFFFFFF, 110));
            return;
        }
        Shadowed(b, g, Rgb(0xFFFFFF));
    });
}

// A tab's background, 74 x 82: a translucent white panel; the down one is brighter
// with a clearer rim.
TBitmap32 TabBack(bool down)
{
    TBitmap32 b = NewPicture(74, 82);
    const TShape panel = RoundRect(1, 1, 73, 81, 5);
    Fill(b, panel, VGrad(Rgb(0xFFFFFF, down ? 150 : 70), Rgb(0xFFFFFF, down ? 90 : 30), 1, 81));
    Fill(b, InnerStroke(panel, 1), Rgb(0xFFFFFF, down ? 210 : 110));
    return b;
}

// The nine tab glyphs, drawn in a 48 x 48 box: check, shield, patch, wrench, broom,
// rocket, stethoscope, box, grid.
TShape GalleryGlyph(int kind)
{
    switch (kind) {
    case 0: // a monitor with a check mark
        return Union(Union(Stroke(RoundRect(6, 8, 42, 34, 3), 3), Union(Rect(21, 34, 27, 39), RoundRect(14, 38.5f, 34, 42, 1.5f))),
                     Polyline({{15, 21}, {21.5f, 27}, {33, 15}}, 3.6f));
    case 1: { // a shield with a cross
        const TShape shield = Polygon({{24, 4}, {40, 10}, {39, 24}, {34, 34}, {24, 43}, {14, 34}, {9, 24}, {8, 10}});
        return Subtract(shield, Union(Rect(21.5f, 13, 26.5f, 33), Rect(14, 20.5f, 34, 25.5f)));
    }
    case 2: { // a patch: a rounded plaster turned 45 degrees with holes
        const float c = 0.70710678f;
        const TShape plaster = [=](float x, float y) {
            const float u = (x - 24) * c + (y - 24) * c, v = -(x - 24) * c + (y - 24) * c;
            return SdRoundRect(u, v, -19, -7.5f, 19, 7.5f, 7.5f, 7.5f, 7.5f, 7.5f);
        };
        const TShape holes = Union(Union(Circle(21, 21, 1.6f), Circle(27, 27, 1.6f)), Union(Circle(21, 27, 1.6f), Circle(27, 21, 1.6f)));
        return Subtract(plaster, Union(Stroke(Rect(17, 17, 31, 31), 0.9f), holes));
    }
    case 3: { // a wrench
        const TShape head = Subtract(Circle(33, 14, 9), Union(Circle(37, 10, 5), Polygon({{37, 10}, {47, 4}, {47, 16}})));
        return Union(head, Line({28, 19}, {10, 38}, 6));
    }
    case 4: // a broom: a handle and a fanned head
        return Union(Line({35, 5}, {25, 26}, 3.2f),
                     Union(Polygon({{19, 25}, {33, 29}, {30, 44}, {8, 40}}), RoundRect(18, 23, 33, 29, 2)));
    case 5: { // a rocket with fins and a window
        const TShape body = Intersect(Ellipse(24, 22, 8, 18), Above(36));
        const TShape fins = Union(Polygon({{16, 26}, {10, 38}, {17, 36}}), Polygon({{32, 26}, {38, 38}, {31, 36}}));
        const TShape flame = Polygon({{20, 37}, {28, 37}, {24, 45}});
        return Subtract(Union(Union(body, fins), flame), Circle(24, 18, 3.6f));
    }
    case 6: { // a stethoscope
        std::vector<TPt> tube;
        for (int i = 0; i <= 12; ++i) {
            const float a = Pi * float(i) / 12.f;
            tube.push_back({24 - 11 * std::cos(a), 16 + 12 * std::sin(a)});
        }
        const TShape ears = Union(Line({13, 16}, {13, 6}, 3), Line({35, 16}, {35, 6}, 3));
        const TShape hose = Polyline({{24, 28}, {24, 36}, {30, 40}, {36, 36}, {36, 31}}, 3);
        return Union(Union(Polyline(tube, 3), ears), Union(hose, Union(Circle(36, 28, 4.5f), Union(Circle(13, 5, 2.2f), Circle(35, 5, 2.2f)))));
    }
    case 7: { // a box: the front and the lid's two faces
        const TShape box = Polygon({{24, 6}, {41, 14}, {41, 34}, {24, 43}, {7, 34}, {7, 14}});
        const TShape edges = Union(Polyline({{7.5f, 14.5f}, {24, 22.5f}, {40.5f, 14.5f}}, 2.4f), Line({24, 22.5f}, {24, 42}, 2.4f));
        return Subtract(box, edges);
    }
    default: { // a grid of nine tiles
        TShape g = RoundRect(7, 7, 17, 17, 2);
        for (int k = 1; k < 9; ++k) {
            const float x = 7 + float(k % 3) * 12, y = 7 + float(k / 3) * 12;
            g = Union(g, RoundRect(x, y, x + 10, y + 10, 2));
        }
        return g;
    }
    }
}

// A tab picture: the white glyph; the down one lies in a soft glow.
TBitmap32 GalleryTabPicture(int kind, bool down)
{
    TBitmap32 b = NewPicture(48, 48);
    const TShape g = GalleryGlyph(kind);
    if (down) Fill(b, Grow(g, 3), Rgb(0xFFFFFF, 150), 1.f, 7.f);
    Fill(b, Move(g, 0, 1.2f), Rgb(0x06243F, down ? 60 : 90));
    Fill(b, g, Rgb(0xFFFFFF));
    return b;
}

// The big green button on the first sheet, 174 x 72, with a magnifier and a play mark.
TBitmap32 BigGreenButton()
{
    const float w = 174, h = 72;
    TBitmap32 b = NewPicture(174, 72);
    const TShape face = RoundRect(3, 3, w - 3, h - 4, 10);
    Fill(b, Move(face, 0, 2), Rgb(0x0E3B12, 70), 1.f, 4.f);
    Fill(b, face, Rgb(0x2A7F23));
    Fill(b, Grow(face, -1.2f), VGrad(Rgb(0x8BE05E), Rgb(0x34A52B), 4, h - 5));
    Glass(b, Grow(face, -1.2f), 4, h * 0.48f, 0.45f, 0.1f);
    const TShape lens = Union(Stroke(Circle(58, 33, 13), 5), Line({67.5f, 42.5f}, {79, 54}, 7));
    const TShape play = Polygon({{102, 20}, {130, 35.5f}, {102, 51}});
    Fill(b, Move(Union(lens, play), 0, 1.5f), Rgb(0x14501A, 110));
    Fill(b, Union(lens, play), Rgb(0xFFFFFF));
    return b;
}

// A radar disc, 126 x 107: rings, cross hairs, a bright sweep and a few echoes.
TBitmap32 Radar()
{
    TBitmap32 b = NewPicture(126, 107);
    const float cx = 63, cy = 53.5f, r = 50;
    Fill(b, Circle(cx, cy + 1.5f, r + 1), Rgb(0x06243F, 70), 1.f, 4.f);
    Fill(b, Circle(cx, cy, r), VGrad(Rgb(0x0F5C4A), Rgb(0x06302A), cy - r, cy + r));
    for (int i = 1; i <= 3; ++i) Fill(b, Stroke(Circle(cx, cy, r * float(i) / 3.5f), 1), Rgb(0x7CF2B8, 110));
    Fill(b, Line({cx - r, cy}, {cx + r, cy}, 1), Rgb(0x7CF2B8, 90));
    Fill(b, Line({cx, cy - r}, {cx, cy + r}, 1), Rgb(0x7CF2B8, 90));
    // The sweep: brightest at its leading edge, fading over 70 degrees behind it.
    const float lead = -35.f * Pi / 180.f, span = 70.f * Pi / 180.f;
    for (int y = 0; y < 107; ++y)
        for (int x = 0; x < 126; ++x) {
            const float px = float(x) + 0.5f - cx, py = float(y) + 0.5f - cy;
            const float d = std::hypot(px, py);
            if (d > r - 0.5f) continue;
            float behind = lead - std::atan2(py, px);
            while (behind < 0) behind += 2 * Pi;
            if (behind > span) continue;
            Plot(b, x, y, Rgb(0x7CF2B8), 0.75f * (1.f - behind / span) * std::clamp(r - 0.5f - d, 0.f, 1.f));
        }
    Fill(b, Line({cx, cy}, {cx + r * std::cos(lead), cy + r * std::sin(lead)}, 1.6f), Rgb(0xD8FFEC));
    const TPt echoes[] = {{88, 38}, {45, 72}, {76, 82}};
    for (const TPt& e : echoes) {
        Fill(b, Circle(e.X, e.Y, 4), Rgb(0xB8FFD8, 120), 1.f, 4.f);
        Fill(b, Circle(e.X, e.Y, 2), Rgb(0xEFFFF6));
    }
    Fill(b, Stroke(Circle(cx, cy, r), 2), Rgb(0xFFFFFF, 200));
    return b;
}

// The banner beside the radar, 352 x 107: a headline bar, lines of "text" and a
// progress bar, all abstract, on a translucent panel.
TBitmap32 Banner()
{
    TBitmap32 b = NewPicture(352, 107);
    const TShape panel = RoundRect(1, 4, 351, 103, 8);
    Fill(b, panel, VGrad(Rgb(0xFFFFFF, 90), Rgb(0xFFFFFF, 40), 4, 103));
    Fill(b, InnerStroke(panel, 1), Rgb(0xFFFFFF, 150));
    Fill(b, Move(RoundRect(18, 18, 230, 34, 8), 0, 1.2f), Rgb(0x06243F, 80));
    Fill(b, RoundRect(18, 18, 230, 34, 8), Rgb(0xFFFFFF));
    const float lines[] = {300, 260, 180};
    for (int i = 0; i < 3; ++i) Fill(b, RoundRect(18, 44 + float(i) * 12, lines[i], 50 + float(i) * 12, 3), Rgb(0xFFFFFF, 170));
    const TShape track = RoundRect(18, 84, 334, 92, 4);
    Fill(b, track, Rgb(0x06243F, 70));
    Fill(b, RoundRect(18, 84, 250, 92, 4), HGrad(Rgb(0x8BE05E), Rgb(0x3FC1E8), 18, 250));
    Fill(b, Circle(310, 30, 16), Rgb(0xFFFFFF, 60));
    Fill(b, Stroke(Circle(310, 30, 16), 3), Rgb(0xFFFFFF));
    Fill(b, Polyline({{302, 30}, {308, 36}, {319, 24}}, 3.4f), Rgb(0xFFFFFF));
    return b;
}

// The logo, 128 x 48: a ring of four arcs beside a block wordmark.
TBitmap32 GalleryLogo()
{
    TBitmap32 b = NewPicture(128, 48);
    const uint32_t colours[4] = {0x8BE05E, 0x3FC1E8, 0xFFD45A, 0xF47B6B};
    for (int q = 0; q < 4; ++q) {
        const float a0 = float(q) * Pi / 2 + 0.12f, a1 = float(q + 1) * Pi / 2 - 0.12f;
        std::vector<TPt> arc;
        for (int i = 0; i <= 10; ++i) {
            const float a = a0 + (a1 - a0) * float(i) / 10.f;
            arc.push_back({24 + 15 * std::cos(a), 24 + 15 * std::sin(a)});
        }
        Fill(b, Move(Polyline(arc, 6), 0, 1.2f), Rgb(0x06243F, 70));
        Fill(b, Polyline(arc, 6), Rgb(colours[q]));
    }
    Fill(b, Circle(24, 24, 5), Rgb(0xFFFFFF));
    // The wordmark "Kel" in blocks: a K, an open e and a tall l.
    const TShape k = Union(RoundRect(48, 12, 54, 36, 2), Polygon({{54, 24}, {64, 12}, {71, 12}, {60, 24}, {71, 36}, {64, 36}}));
    const TShape e = Subtract(Union(Stroke(Circle(86, 28, 6.5f), 4), Rect(80, 26.6f, 92, 29.4f)),
                              Polygon({{86, 30.2f}, {95, 30.2f}, {95, 34}}));
    const TShape word = Union(Union(k, e), RoundRect(100, 12, 106, 36, 2));
    Fill(b, Move(word, 0, 1.2f), Rgb(0x06243F, 70));
    Fill(b, word, Rgb(0xFFFFFF));
    Fill(b, RoundRect(48, 40, 106, 42, 1), Rgb(0xFFFFFF, 150));
    return b;
}

} // namespace

std::vector<TProgramFile> ZumListFiles()
{
    std::vector<TProgramFile> files;
    auto add = [&](const std::string& name, std::vector<uint8_t> bytes) {
        files.push_back({name, std::move(bytes)});
    };

    // Caption buttons.
    add("Res/close.png", Png(CaptionStrip(27, 22, [](float cx, float cy) { return Cross(cx, cy - 1, 4, 1.8f); }, true)));
    add("Res/min.png", Png(CaptionStrip(27, 22, [](float cx, float cy) { return Rect(cx - 5, cy + 1, cx + 5, cy + 3); }, false)));
    add("Res/skin.png", Png(CaptionStrip(25, 22, [](float cx, float cy) {
        // A shirt: body, two sleeves and a collar notch.
        const TShape body = Polygon({{cx - 4, cy - 5}, {cx - 1.5f, cy - 5}, {cx, cy - 3}, {cx + 1.5f, cy - 5},
                                     {cx + 4, cy - 5}, {cx + 7, cy - 2}, {cx + 5, cy}, {cx + 4, cy - 1},
                                     {cx + 4, cy + 5}, {cx - 4, cy + 5}, {cx - 4, cy - 1}, {cx - 5, cy}, {cx - 7, cy - 2}});
        return Move(body, 0, -1);
    }, false)));
    {
        TBitmap32 logo = NewPicture(16, 16);
        Fill(logo, Circle(8, 8, 7.5f), VGrad(Rgb(0xFFD45A), Rgb(0xF08A1C), 0, 16));
        Fill(logo, Stroke(Circle(8, 8, 7), 1), Rgb(0xFFFFFF, 160));
        Fill(logo, Move(Head(10, 10), 3, 2.5f), Rgb(0x2A4A6E));
        add("Res/logo.png", Png(logo));
    }

    // The big avatar button and its head.
    add("Res/1.png", Png(Strip(2, 56, 56, [](int hot, TBitmap32& b) {
        const TShape frame = RoundRect(3, 3, 53, 53, 5);
        if (hot) Fill(b, Grow(frame, 2), Rgb(0xFFFFFF, 200), 1.f, 5.f);
        Fill(b, frame, Rgb(0xFFFFFF, hot ? 255 : 215));
        Fill(b, Grow(frame, -3), VGrad(Rgb(0xDDEFFD), Rgb(0xA9D0F0), 6, 50));
    })));
    {
        TBitmap32 h = NewPicture(40, 40);
        Fill(h, Move(Head(32, 34), 4, 6), VGrad(Rgb(0x5E9BD6), Rgb(0x2F6AA8), 6, 40));
        add("Res/h.png", Png(h));
    }
    // Tool glyphs: mail, zone, game, settings.
    add("Res/2.png", Png(Glyph20(Union(Stroke(RoundRect(3, 5, 17, 15, 1.5f), 1.6f), Polyline({{4, 6}, {10, 11}, {16, 6}}, 1.4f)),
                                 Rgb(0xFFFFFF))));
    add("Res/3.png", Png(Glyph20(Union(Stroke(Circle(10, 10, 6.5f), 1.6f), Polygon({{10, 4}, {12, 10}, {10, 16}, {8, 10}})),
                                 Rgb(0xFFFFFF))));
    add("Res/4.png", Png(Glyph20(Subtract(RoundRect(2.5f, 6, 17.5f, 15, 4.5f),
                                          Union(Union(Rect(5, 9.8f, 9, 11.2f), Rect(6.3f, 8.5f, 7.7f, 12.5f)),
                                                Union(Circle(13, 9.5f, 1), Circle(14.5f, 11.5f, 1)))),
                                 Rgb(0xFFFFFF))));
    {
        // A cog: a ring with eight teeth.
        const TShape teeth = [](float x, float y) {
            const float a = std::atan2(y - 10, x - 10), r = std::hypot(x - 10, y - 10);
            return r - (6.f + (std::cos(a * 8) > 0.2f ? 2.2f : 0.f));
        };
        add("Res/5.png", Png(Glyph20(Subtract(teeth, Circle(10, 10, 2.6f)), Rgb(0x4F6D8C))));
    }
    {
        TBitmap32 m = NewPicture(16, 16);
        Fill(m, Union(Stroke(Circle(6.5f, 6.5f, 4.5f), 1.6f), Line({10, 10}, {14, 14}, 2.2f)), Rgb(0x8A9AAB));
        add("Res/8.png", Png(m));
    }
    // Tab backgrounds (stretched): down is white, hot translucent.
    {
        TBitmap32 down = NewPicture(12, 30), hot = NewPicture(12, 30);
        Fill(down, RoundRect4(0, 0, 12, 31, 3, 3, 0, 0), Rgb(0xFFFFFF));
        Fill(hot, RoundRect4(0, 0, 12, 31, 3, 3, 0, 0), Rgb(0xFFFFFF, 90));
        add("Res/6.png", Png(down));
        add("Res/7.png", Png(hot));
    }
    for (int kind = 0; kind < 3; ++kind)
        for (int bright = 0; bright < 2; ++bright) {
            TBitmap32 t = NewPicture(24, 24);
            Shadowed(t, TabGlyph(kind), bright ? Rgb(0x2C8BE0) : Rgb(0x5B7590));
            add("Res/t" + std::to_string(kind * 2 + bright + 1) + ".png", Png(t));
        }
    // Group markers: collapsed points right, expanded points down.
    {
        TBitmap32 show = NewPicture(12, 12), hide = NewPicture(12, 12);
        Fill(show, Grow(Polygon({{4, 2.5f}, {8.5f, 6}, {4, 9.5f}}), 0.3f), Rgb(0x6B7B8C));
        Fill(hide, Grow(Polygon({{2.5f, 4}, {9.5f, 4}, {6, 8.5f}}), 0.3f), Rgb(0x6B7B8C));
        add("Res/bcc_show.png", Png(show));
        add("Res/bcc_hide.png", Png(hide));
    }
    // Ten member avatars, hue-shifted heads on light squares, as 24-bit bitmaps.
    for (int i = 0; i < 10; ++i)
        add("Res/" + std::to_string(i + 1) + ".bmp",
            codecs::EncodeBmp(Avatar(40, Hue(float(i) * 36.f, 0.75f), Lerp(Hue(float(i) * 36.f + 180.f, 0.95f), 0xFFFFFF, 0.75f)),
                              24));

    // The chat window: caption badges, system buttons, tool and image buttons.
    {
        TBitmap32 king = NewPicture(16, 16);
        Fill(king, Circle(8, 8, 7.5f), VGrad(Rgb(0xFFE27A), Rgb(0xF2A516), 0, 16));
        Fill(king, Polygon({{3.5f, 11}, {3.5f, 5}, {6, 8}, {8, 4}, {10, 8}, {12.5f, 5}, {12.5f, 11}}), Rgb(0xFFFFFF));
        add("Res/sfking.png", Png(king));
        TBitmap32 head = NewPicture(48, 48);
        const TShape ring = Subtract(RoundRect(1, 1, 47, 47, 6), RoundRect(4, 4, 44, 44, 4));
        Fill(head, Move(ring, 0, 1), Rgb(0x0B2F55, 60));
        Fill(head, ring, VGrad(Rgb(0xFFFFFF), Rgb(0xD9E8F5), 0, 48));
        add("Res/sfhead.png", Png(head));
    }
    add("Res/sfmax.png", Png(CaptionStrip(30, 22, [](float cx, float cy) { return Stroke(Rect(cx - 5, cy - 5, cx + 5, cy + 4), 1.6f); }, false)));
    add("Res/sfrestore.png", Png(CaptionStrip(30, 22, [](float cx, float cy) {
        return Union(Stroke(Rect(cx - 5, cy - 2, cx + 3, cy + 5), 1.5f),
                     Subtract(Stroke(Rect(cx - 2, cy - 5, cx + 6, cy + 2), 1.5f), Rect(cx - 5, cy - 2, cx + 3, cy + 5)));
    }, false)));
    add("Res/sfclose.png", Png(CaptionStrip(30, 22, [](float cx, float cy) { return Cross(cx, cy - 1, 4, 1.8f); }, true)));
    add("Res/sfmin.png", Png(CaptionStrip(30, 22, [](float cx, float cy) { return Rect(cx - 5, cy + 1, cx + 5, cy + 3); }, false)));
    {
        const TShape glyphs[5] = {
            // video: a camera body and its lens
            Union(RoundRect(3, 7, 16, 18, 2), Polygon({{16, 12.5f}, {22, 8}, {22, 17}})),
            // voice: a microphone on its stand
            Union(Union(RoundRect(9.5f, 3, 15.5f, 15, 3), Polyline({{7, 11}, {7, 13}, {9, 17}, {12.5f, 18}, {16, 17}, {18, 13}, {18, 11}}, 1.4f)),
                  Rect(11.8f, 18, 13.2f, 22)),
            // file: a folder
            Union(RoundRect(3, 8, 22, 20, 1.5f), RoundRect(3, 5, 11, 9, 1.5f)),
            // share: a screen on a foot
            Union(Stroke(RoundRect(3.5f, 4.5f, 21.5f, 16.5f, 1.5f), 1.6f), Rect(8, 19, 17, 20.5f)),
            // apps: four tiles
            Union(Union(RoundRect(4, 4, 11.5f, 11.5f, 1.5f), RoundRect(13.5f, 4, 21, 11.5f, 1.5f)),
                  Union(RoundRect(4, 13.5f, 11.5f, 21, 1.5f), RoundRect(13.5f, 13.5f, 21, 21, 1.5f))),
        };
        for (int i = 0; i < 5; ++i) {
            TBitmap32 b = NewPicture(25, 25);
            Shadowed(b, glyphs[i], Rgb(0xFFFFFF));
            add("Res/s" + std::to_string(i + 1) + ".png", Png(b));
        }
    }
    {
        std::vector<TPt> zig{{3, 10}, {6, 5}, {9, 15}, {12, 5}, {15, 15}, {17, 10}};
        const TShape glyphs[8] = {
            // font: a capital A
            Union(Polyline({{4, 17}, {10, 3}, {16, 17}}, 2), Rect(6.5f, 11, 13.5f, 12.6f)),
            // face: a smile
            Union(Stroke(Circle(10, 10, 7), 1.5f), Union(Union(Circle(7.5f, 8, 1.2f), Circle(12.5f, 8, 1.2f)),
                                                           Polyline({{6.5f, 11.5f}, {10, 14}, {13.5f, 11.5f}}, 1.3f))),
            // shake: a zigzag
            Polyline(zig, 1.6f),
            // picture: a frame with a hill and a sun
            Union(Stroke(Rect(3, 4, 17, 16), 1.4f), Union(Polygon({{4, 15}, {9, 9}, {13, 13}, {16, 11}, {16, 15}}), Circle(13, 7.5f, 1.5f))),
            // screenshot: corner marks of a selection
            Union(Union(Polyline({{3, 7}, {3, 3}, {7, 3}}, 1.6f), Polyline({{13, 3}, {17, 3}, {17, 7}}, 1.6f)),
                  Union(Polyline({{3, 13}, {3, 17}, {7, 17}}, 1.6f), Polyline({{13, 17}, {17, 17}, {17, 13}}, 1.6f))),
            // history: a clock
            Union(Stroke(Circle(10, 10, 7), 1.5f), Polyline({{10, 5.5f}, {10, 10}, {13.5f, 12}}, 1.5f)),
            // save: a floppy disk
            Union(Union(Stroke(RoundRect(3.5f, 3.5f, 16.5f, 16.5f, 1.5f), 1.5f), Rect(6.5f, 3.5f, 13.5f, 8)),
                  Stroke(Rect(6, 11.5f, 14, 16.5f), 1.3f)),
            // more: three dots
            Union(Union(Circle(5, 10, 1.7f), Circle(10, 10, 1.7f)), Circle(15, 10, 1.7f)),
        };
        for (int i = 0; i < 8; ++i)
            add("Res/k" + std::to_string(i + 1) + ".png", Png(Glyph20(glyphs[i], Rgb(0x4F6D8C))));
    }
    add("Res/btn.png", Png(PushButton(73, 23, 0x5AA9F0, 0x2A78C8, 0x1E5FA3)));
    add("Res/aio_user_pic_nor.png", Png(Bubble(true, 0xDDF0FF, 0xC4E3FA, 0x8EBCE0)));
    add("Res/aio_friend_pic_nor.png", Png(Bubble(false, 0xFFFFFF, 0xF1F1F1, 0xC8C8C8)));
    for (int i = 0; i < 24; ++i) add("Res/" + std::to_string(i) + ".gif", codecs::EncodeGif(Face(i)));

    AddSkinEditorFiles(add);
    return files;
}

std::vector<TProgramFile> KelSkinDemoFiles()
{
    std::vector<TProgramFile> files;
    auto add = [&](const std::string& name, std::vector<uint8_t> bytes) {
        files.push_back({name, std::move(bytes)});
    };
    const int fw = 33, fh = 26;
    add("Res/sys_button_min.png", Png(CaptionStrip4(fw, fh, [](float cx, float cy) { return Rect(cx - 6, cy + 2, cx + 6, cy + 4); }, false)));
    add("Res/sys_button_max.png", Png(CaptionStrip4(fw, fh, [](float cx, float cy) {
        return Union(Stroke(Rect(cx - 5.5f, cy - 5, cx + 5.5f, cy + 5), 1.6f), Rect(cx - 5.5f, cy - 5, cx + 5.5f, cy - 2.5f));
    }, false)));
    add("Res/sys_button_close.png", Png(CaptionStrip4(fw, fh, [](float cx, float cy) { return Cross(cx, cy, 5, 2); }, true)));
    add("Res/title_bar_menu.png", Png(CaptionStrip4(fw, fh, [](float cx, float cy) {
        return Union(Union(Rect(cx - 6, cy - 5, cx + 6, cy - 3), Rect(cx - 6, cy - 1, cx + 6, cy + 1)), Rect(cx - 6, cy + 3, cx + 6, cy + 5));
    }, false)));
    add("Res/th.png", Png(TabBack(false)));
    add("Res/td.png", Png(TabBack(true)));
    for (int i = 0; i < 9; ++i) {
        add("Res/p" + std::to_string(i + 1) + "n.png", Png(GalleryTabPicture(i, false)));
        add("Res/p" + std::to_string(i + 1) + "d.png", Png(GalleryTabPicture(i, true)));
    }
    add("Res/button1_stay.png", Png(BigGreenButton()));
    add("Res/Radar0.png", Png(Radar()));
    add("Res/text1.png", Png(Banner()));
    // The background its settings module streams (the leaf, as a PNG).
    add("Skin/skin_bk_gallery.png", Png(Leaf()));
    AddSkinEditorFiles(add);
    return files;
}

std::vector<uint8_t> KelSkinDemoLogoPng() { return Png(GalleryLogo()); }

} // namespace progart
