// The pictures the skin editor dialog loads, painted into a program folder for tests
// and scenes while the programs' own picture generator is not there: the seven preset
// backgrounds Skin/Default/skin_bk_*.jpg (360 x 420), the eight 40 x 40 preset
// thumbnails Res/sk2.png ... sk9.png painted by the same painter (sk2 is the colour
// style: the skin's form colour), the 3-frame button strip Res/btn1.png (3 x 69 x 24)
// and the 16 x 16 arrow Res/up1.png. Header only; deterministic.
#pragma once

#include "platform/codecs/Codecs.h"
#include "platform/gr32/GR32.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

namespace testkit {

// The preset backgrounds in the order of the presets 1..7.
inline const char* const PresetPictureFiles[7] = {"skin_bk_sea.jpg",  "skin_bk_leaf.jpg", "skin_bk_night.jpg",
                                                  "skin_bk_forest.jpg", "skin_bk_lake.jpg", "skin_bk_water.jpg",
                                                  "skin_bk_glass.jpg"};

// Preset N (1..7): a sky fading into haze above a rolling band of land or water.
inline void PaintPreset(gr32::TBitmap32& p, int N, int W, int H)
{
    // Sky top, sky horizon, ground top, ground bottom ($RRGGBB).
    static const uint32_t palettes[7][4] = {
        {0x1E5A9C, 0x9CD2F0, 0x1C7FB4, 0x0A3A66}, // sea
        {0x468CC8, 0xDCE6F0, 0x5AAA50, 0x285A28}, // leaf
        {0x0A0F2D, 0x323C6E, 0x1E1E3C, 0x05050F}, // night
        {0x5A8C78, 0xC8DCC8, 0x2D643C, 0x143219}, // forest
        {0x6496C8, 0xE6EEF5, 0x4682A0, 0x1E465A}, // lake
        {0x28A0C8, 0xB4F0FF, 0x14788C, 0x08323C}, // water
        {0xA0B4C8, 0xF5F8FA, 0xB4C8D2, 0x788C9B}, // glass
    };
    const uint32_t* c = palettes[(N - 1) % 7];
    auto mix = [](uint32_t a, uint32_t b, double t) {
        uint32_t r = 0;
        for (int s = 0; s < 24; s += 8) {
            const double v = ((a >> s) & 0xFF) * (1 - t) + ((b >> s) & 0xFF) * t;
            r |= uint32_t(v + 0.5) << s;
        }
        return r;
    };
    p.SetSize(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double hill = H * (0.45 + 0.05 * std::sin(x * 6.0 / W + N) + 0.025 * std::sin(x * 17.0 / W));
            const uint32_t rgb = y < hill ? mix(c[0], c[1], y / hill) : mix(c[2], c[3], (y - hill) / (H - hill));
            p.SetPixel(x, y, 0xFF000000u | rgb);
        }
}

inline void WritePicture(const std::filesystem::path& file, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    codecs::WriteFileBytes(file.string(), bytes);
}

// Paints every picture into Folder (the program folder, Skin/ and Res/ beneath it).
inline void WriteEditorPictures(const std::filesystem::path& Folder)
{
    gr32::TBitmap32 p;
    for (int n = 1; n <= 7; ++n) {
        PaintPreset(p, n, 360, 420);
        WritePicture(Folder / "Skin" / "Default" / PresetPictureFiles[n - 1], codecs::EncodeJpeg(p, 90));
    }
    for (int n = 0; n < 8; ++n) {
        gr32::TBitmap32 t;
        t.SetSize(40, 40);
        t.Clear(0xFFFFFFFF);
        if (n == 0) {
            t.FillRectS(1, 1, 39, 39, 0xFFE1ECF2);
        } else {
            PaintPreset(p, n, 38, 38);
            for (int y = 0; y < 38; ++y)
                for (int x = 0; x < 38; ++x) t.SetPixel(x + 1, y + 1, p.Pixel(x, y));
        }
        WritePicture(Folder / "Res" / ("sk" + std::to_string(n + 2) + ".png"), codecs::EncodePng(t));
    }
    // btn1.png: normal, hot, pressed; a rounded blue face with a light rim.
    gr32::TBitmap32 b;
    b.SetSize(69 * 3, 24);
    b.Clear(0);
    const uint32_t faces[3] = {0xFF3C8CD2, 0xFF5AAAE6, 0xFF286EAA};
    for (int f = 0; f < 3; ++f) {
        b.FillRectS(69 * f + 1, 0, 69 * f + 68, 24, 0xFFDCEBF8);
        b.FillRectS(69 * f, 1, 69 * f + 69, 23, 0xFFDCEBF8);
        b.FillRectS(69 * f + 1, 1, 69 * f + 68, 23, faces[f]);
    }
    WritePicture(Folder / "Res" / "btn1.png", codecs::EncodePng(b));
    // up1.png: an upward arrow.
    gr32::TBitmap32 u;
    u.SetSize(16, 16);
    u.Clear(0);
    for (int y = 2; y < 9; ++y) u.FillRectS(8 - (y - 2), y, 8 + (y - 2), y + 1, 0xFF2E7D32);
    u.FillRectS(6, 9, 10, 15, 0xFF2E7D32);
    WritePicture(Folder / "Res" / "up1.png", codecs::EncodePng(u));
}

} // namespace testkit
