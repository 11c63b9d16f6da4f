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

    // The skin editor: presets, its reset button and the load-picture glyph.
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
    return files;
}

} // namespace progart
