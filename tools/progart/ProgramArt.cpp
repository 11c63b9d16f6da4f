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

    add("Skin/Default/skin_bk_leaf.jpg", codecs::EncodeJpeg(Leaf(), 88));
    return files;
}

} // namespace progart
