// The search program's pictures (KelSearchDemo), beside the other programs' in
// ProgramArt.cpp:
//
// Res/tb.png       3 frames of 48 x 26: normal (transparent), hot (a light tab),
//                  pressed (an orange-red tab that carries white text)
// Res/editbg.png   30 x 36: a 2-px orange-red border, white inside; the edit stretches
//                  it as nine parts, so every part of it is plain
// Res/Search-16.png, Res/c_n.png, Res/c_h.png: 16 x 16 magnifier, grey and dark
//                  circled cross
// Res/brand.png    80 x 40 abstract logo of the list's header
// Res/shop.png     a shop-front glyph of the list's footer (shown stretched to 21 x 20)
#include "tools/progart/ProgramArt.h"

#include "platform/codecs/Codecs.h"
#include "tools/artwork/Paint.h"

#include <utility>

namespace progart {

namespace {

using namespace kelart;

// The program's accent: the search button's colour $0042FF, as RGB.
constexpr uint32_t Accent = 0xFF4200;

TBitmap32 Tabs()
{
    return Strip(3, 48, 26, [](int i, TBitmap32& f) {
        const TShape tab = RoundRect4(0.f, 2.f, 48.f, 26.f, 3.f, 3.f, 0.f, 0.f);
        if (i == 1) Fill(f, tab, Rgb(0xFFE3D6));
        if (i == 2) Fill(f, tab, Rgb(Accent));
    });
}

TBitmap32 EditBorder()
{
    TBitmap32 b = NewPicture(30, 36);
    Fill(b, [](float, float) { return -1.f; }, Rgb(Accent));
    Fill(b, RoundRect(2.f, 2.f, 28.f, 34.f, 0.f), Rgb(0xFFFFFF));
    return b;
}

TBitmap32 Magnifier()
{
    TBitmap32 b = NewPicture(16, 16);
    Fill(b, Stroke(Circle(6.5f, 6.5f, 4.5f), 1.8f), Rgb(0x999999));
    Fill(b, Line({10.f, 10.f}, {14.5f, 14.5f}, 2.2f), Rgb(0x999999));
    return b;
}

TBitmap32 ClearButton(uint32_t rgb)
{
    TBitmap32 b = NewPicture(16, 16);
    Fill(b, Circle(8.f, 8.f, 7.f), Rgb(rgb));
    Fill(b, Union(Line({5.f, 5.f}, {11.f, 11.f}, 1.6f), Line({11.f, 5.f}, {5.f, 11.f}, 1.6f)), Rgb(0xFFFFFF));
    return b;
}

TBitmap32 Brand()
{
    TBitmap32 b = NewPicture(80, 40);
    Fill(b, RoundRect(0.f, 0.f, 80.f, 40.f, 4.f), Rgb(0xF4F4F4));
    Fill(b, Circle(20.f, 20.f, 12.f), Rgb(Accent));
    Fill(b, Circle(20.f, 20.f, 6.f), Rgb(0xFFFFFF));
    Fill(b, RoundRect(38.f, 13.f, 72.f, 18.f, 2.f), Rgb(0x555555));
    Fill(b, RoundRect(38.f, 23.f, 62.f, 27.f, 2.f), Rgb(0xAAAAAA));
    return b;
}

TBitmap32 Shop()
{
    TBitmap32 b = NewPicture(21, 20);
    Fill(b, Polygon({{1.f, 8.f}, {4.f, 2.f}, {17.f, 2.f}, {20.f, 8.f}}), Rgb(Accent));
    Fill(b, RoundRect(3.f, 8.f, 18.f, 19.f, 0.f), Rgb(0xE0E0E0));
    Fill(b, RoundRect(8.f, 12.f, 13.f, 19.f, 0.f), Rgb(0x777777));
    return b;
}

} // namespace

std::vector<TProgramFile> KelSearchDemoFiles()
{
    const std::pair<const char*, TBitmap32> pictures[] = {
        {"Res/tb.png", Tabs()},
        {"Res/editbg.png", EditBorder()},
        {"Res/Search-16.png", Magnifier()},
        {"Res/c_n.png", ClearButton(0xC8C8C8)},
        {"Res/c_h.png", ClearButton(0x666666)},
        {"Res/brand.png", Brand()},
        {"Res/shop.png", Shop()},
    };
    std::vector<TProgramFile> files;
    for (const auto& [name, picture] : pictures) files.push_back({name, codecs::EncodePng(picture, 9)});
    return files;
}

} // namespace progart
