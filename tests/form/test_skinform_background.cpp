// The skinned form's client background in both styles, the colour shift, the shared
// settings reaching the forms, and when the background bitmaps are re-made.
#include "core/uBitmapHelper.h"
#include "core/uKelComm.h"
#include "core/uKelPictureDraw.h"
#include "core/uKelSkinRes.h"
#include "form/uKelSkinForm.h"
#include "form/uKelSkinHelper.h"
#include "platform/codecs/Codecs.h"
#include "platform/gr32/Blend.h"
#include "platform/vcl/Forms.h"
#include "tests/support/BoundedRun.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/LibraryTest.h"
#include "tests/support/TestKit.h"

#include <filesystem>
#include <fstream>

using namespace kelskin;
using namespace vcl;
using namespace win;
namespace fs = std::filesystem;

namespace {

// $BBGGRR -> the $RRGGBB the pixel assertions take.
uint32_t Rgb(vcl::TColor c)
{
    return ((uint32_t(c) & 0xFF) << 16) | (uint32_t(c) & 0xFF00) | ((uint32_t(c) >> 16) & 0xFF);
}

class SkinBackgroundTest : public testkit::TLibraryTest {
protected:
    SkinBackgroundTest() : TLibraryTest(vcl::TEdition::ZumList, "kelskin_bg_") {}
    // A skinned form 400 x 300 at (X, 50), not shown yet.
    TKelSkinForm* NewSkinnedForm(TForm** form, int X = 50)
    {
        auto* f = CreateForm<TForm>(Application);
        f->SetBounds(X, 50, 400, 300);
        *form = f;
        return new TKelSkinForm(f);
    }
    void Show(TForm* f)
    {
        f->Show();
        RunFor(200);
    }
    // A picture file: a left half of A and a right half of B, W x H.
    rtl::String Picture(const char* name, int W, int H, gr32::TColor32 A, gr32::TColor32 B)
    {
        gr32::TBitmap32 p;
        p.SetSize(W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) p.SetPixel(x, y, x < W / 2 ? A : B);
        const auto bytes = codecs::EncodePng(p);
        const fs::path file = Dir / name;
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return rtl::Utf8ToString(file.string());
    }
    // Screen pixel of client point (x, y) of f.
    uint32_t ClientPixel(TForm* f, TKelSkinForm* s, int x, int y)
    {
        return Screen().Pixel(f->Left() + s->FramWidth() + x, f->Top() + s->TitleHeight() + y) & 0xFFFFFF;
    }
    const fs::path& Dir = SkinFolder.Dir;
};

TEST_F(SkinBackgroundTest, ColourStyleContinuesTheGradientIntoTheClientColour)
{
    TForm* f;
    TKelSkinForm* s = NewSkinnedForm(&f);
    s->SetTitlerColor(0x0000FF); // red
    s->SetColor(0xFF0000);       // blue
    s->SetGradientHeight(100);
    Show(f);
    EXPECT_EQ(s->NCBkColor(), 0x0000FF);
    EXPECT_EQ(s->ClientBkColor(), 0xFF0000);
    gr32::TBitmap32 grad;
    grad.SetSize(1, 100);
    DrawGradient(grad, 0x0000FF, 0xFF0000, false, rtl::TRect{0, 0, 1, 100});
    const auto screen = Screen();
    const int L = f->Left() + 2, T = f->Top() + 27; // client origin
    for (int y : {0, 30, 72})
        EXPECT_PIXEL(screen, L + 100, T + y, grad.Pixel(0, y + 27) & 0xFFFFFF, 0) << y;
    EXPECT_PIXEL(screen, L + 100, T + 73, Rgb(0xFF0000), 0) << "below the strip: the client colour";
    EXPECT_PIXEL(screen, L + 300, T + 200, Rgb(0xFF0000), 0);
    ASSERT_NE(s->BackgroundPicture(), nullptr);
    EXPECT_EQ(s->BackgroundPicture()->Width(), 410);

    // No gradient rows: the flat client colour.
    s->SetGradientHeight(0);
    s->RefreshSkin();
    RunFor(50);
    EXPECT_EQ(ClientPixel(f, s, 100, 0), Rgb(0xFF0000));
}

// A gradient height no machine can hold, from the settings file or set by a program:
// the file's value is refused on load; a program's value fails the rebuild and its
// paint cleanly (once, through the application), and the form goes on working.
TEST_F(SkinBackgroundTest, AGradientTooHighFailsCleanlyAndTheFormStaysUsable)
{
    fs::create_directories(Dir / "Skin");
    std::ofstream(Dir / "Skin" / "Config.xml")
        << "<KelSkinRes><Config><Custom><Form><GradientHeight>10000000</GradientHeight></Form></Custom></Config>"
           "</KelSkinRes>";
    TKelSkinRes* res = new TKelSkinRes(Application);
    EXPECT_EQ(res->Form()->GradientHeight(), 168);
    TForm* f;
    TKelSkinForm* s = NewSkinnedForm(&f);
    s->SetSkinRes(res);
    s->SetColor(0xFF0000);
    Show(f);
    EXPECT_EQ(s->GradientHeight(), 168);

    std::vector<std::string> reports;
    Application->OnException = [&](TObject*, const std::exception& e) { reports.push_back(e.what()); };
    s->SetGradientHeight(10000000);
    EXPECT_THROW(s->RefreshSkin(), rtl::EOutOfMemory);
    InvalidateRect(f->Handle(), nullptr, TRUE);
    RunFor(200);
    EXPECT_LE(reports.size(), 1u);
    s->SetGradientHeight(0);
    s->RefreshSkin();
    RunFor(50);
    EXPECT_EQ(ClientPixel(f, s, 100, 10), Rgb(0xFF0000));
    Application->OnException = nullptr;
}

// A 41-byte GIF claiming a 65535 x 4096 screen, named by the settings as the form's
// background, once took gigabytes across the decode and the background pictures.
// Now it is refused at the decode: the form keeps its colour background, and the
// whole start costs no more than 64 MB beyond an idle one.
TEST_F(SkinBackgroundTest, AHostileBackgroundPictureCostsNoMemory)
{
    if (!testkit::BoundedRunSupported())
        GTEST_SKIP() << "address-space caps do not work under AddressSanitizer";
    fs::create_directories(Dir / "Skin" / "Custom");
    for (const auto& file : testkit::hostile::HostileFiles())
        std::ofstream(Dir / "Skin" / "Custom" / file.Name, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.Data.data()), std::streamsize(file.Data.size()));
    auto start = [&](const char* background) {
        return testkit::RunBounded(
            [&]() -> int64_t {
                std::ofstream(Dir / "Skin" / "Config.xml")
                    << "<KelSkinRes><Config><Custom><Form><Style>1</Style><FormBg>" << background
                    << "</FormBg></Form></Custom></Config></KelSkinRes>";
                TKelSkinRes* res = new TKelSkinRes(Application);
                TForm* f;
                TKelSkinForm* skin = NewSkinnedForm(&f);
                skin->SetSkinRes(res);
                Show(f);
                return skin->Style() == ssPicture && skin->BackgroundPicture() ? 1 : 0;
            },
            int64_t(2) << 30);
    };
    const testkit::TRunCost idle = start("none.png");
    ASSERT_TRUE(idle.Exited && idle.ExitCode == 0) << idle.Describe();
    for (const char* name : {"gif_huge_screen.gif", "gif_huge_screen_restore_previous.gif", "png_one_bit_huge.png",
                             "jpeg_claiming_huge.jpg"}) {
        const testkit::TRunCost cost = start(name);
        ASSERT_TRUE(cost.Exited && cost.ExitCode == 0) << name << ": " << cost.Describe();
        EXPECT_LE(cost.PeakRssBytes - idle.PeakRssBytes, int64_t(64) << 20) << name << ": " << cost.Describe();
        std::printf("%-40s as the background: %s (idle: %s)\n", name, cost.Describe().c_str(),
                    idle.Describe().c_str());
    }
}

TEST_F(SkinBackgroundTest, PictureStyleByFillStyle)
{
    const rtl::String pic = Picture("bg.png", 200, 150, 0xFFFF0000, 0xFF0000FF); // red | blue
    struct Case {
        TKelFillStyle fill;
        // client points and their colours
        int x, y;
        uint32_t rgb;
        int tol;
    } cases[] = {
        {mfsBlur, 10, 10, 0xFF0000, 0},   // window (12, 37): the picture itself
        {mfsBlur, 300, 200, 0x7F007F, 0}, // beyond the picture: its average colour
        {mfsTile, 10, 10, 0xFF0000, 0},
        {mfsTile, 210, 10, 0xFF0000, 0},  // window x 212: the second tile's red half
        {mfsTile, 110, 10, 0x0000FF, 0},  // window x 112: the first tile's blue half
        {mfsStretch, 10, 10, 0xFF0000, 0}, // scaled to cover 410 x 310: left red ...
        {mfsStretch, 380, 250, 0x0000FF, 0}, // ... right blue
    };
    for (const Case& c : cases) {
        TForm* f;
        TKelSkinForm* s = NewSkinnedForm(&f);
        s->SetStyle(ssPicture);
        s->SetFillStyle(c.fill);
        s->SetCustomPicture(pic);
        Show(f);
        EXPECT_EQ(ClientPixel(f, s, c.x, c.y), c.rgb) << int(c.fill) << " at " << c.x << "," << c.y;
        if (c.fill == mfsBlur) {
            EXPECT_EQ(s->PictureBgColor(), 0x7F007Fu);
        }
        EXPECT_EQ(s->BackgroundPicture()->Height(), 310);
        f->Free();
        RunFor(20);
    }
}

// A stretched picture is scaled when the form's size or the picture changes, not on
// every paint; it still follows a new size.
TEST_F(SkinBackgroundTest, StretchedPictureIsScaledOncePerSize)
{
    TForm* f;
    TKelSkinForm* s = NewSkinnedForm(&f);
    s->SetStyle(ssPicture);
    s->SetFillStyle(mfsStretch);
    s->SetCustomPicture(Picture("halves.png", 200, 150, 0xFFFF0000, 0xFF0000FF)); // red | blue
    Show(f);
    // A scaling shows as another background picture (forms may share one, so a new
    // scale is a new picture) or as a change of the one there.
    const gr32::TBitmap32* seen = nullptr;
    int changes = 0;
    const auto scaled = [&] {
        const gr32::TBitmap32* now = s->BackgroundPicture();
        const int n = changes + (now != seen ? 1 : 0);
        changes = 0;
        if (now != seen) {
            seen = now;
            const_cast<gr32::TBitmap32*>(now)->OnChange = [&](gr32::TBitmap32&) { ++changes; };
        }
        return n;
    };
    scaled();
    for (int i = 0; i < 3; ++i) {
        f->Invalidate();
        RunFor(50);
    }
    EXPECT_EQ(scaled(), 0) << "repaints reuse the scaled picture";
    EXPECT_EQ(ClientPixel(f, s, 190, 100), 0xFF0000u);

    f->SetBounds(f->Left(), f->Top(), 600, 300);
    RunFor(200);
    EXPECT_GT(scaled(), 0);
    EXPECT_EQ(s->BackgroundPicture()->Width(), 610);
    EXPECT_EQ(ClientPixel(f, s, 290, 100), 0xFF0000u) << "the red half now reaches further";
    EXPECT_EQ(ClientPixel(f, s, 320, 100), 0x0000FFu);
    f->Invalidate();
    RunFor(50);
    EXPECT_EQ(scaled(), 0);

    // A hue shift makes a new picture, scaled again.
    HSB_H = 120;
    s->RefreshSkin();
    RunFor(50);
    EXPECT_GT(scaled(), 0);
    EXPECT_GT((ClientPixel(f, s, 100, 100) >> 8) & 0xFF, ClientPixel(f, s, 100, 100) >> 16) << "red turned towards green";
    HSB_H = 0;
}

// Forms of one size showing one picture under one shift share one stretched picture,
// the picture scaling the shifted one to cover the form plus 10 would give; another
// size or another fill has its own.
TEST_F(SkinBackgroundTest, FormsOfOneSizeShareTheirStretchedPicture)
{
    const rtl::String file = Picture("halves.png", 300, 200, 0xFFFF0000, 0xFF0000FF);
    TForm* f[3];
    TKelSkinForm* s[3];
    for (int i = 0; i < 3; ++i) {
        s[i] = NewSkinnedForm(&f[i], 50 + 20 * i);
        s[i]->SetStyle(ssPicture);
        s[i]->SetFillStyle(mfsStretch);
        s[i]->SetCustomPicture(file);
    }
    f[2]->SetBounds(f[2]->Left(), 50, 350, 300);
    for (TForm* form : f) Show(form);
    HSB_H = 60;
    for (TKelSkinForm* skin : s) skin->RefreshSkin();
    RunFor(50);
    EXPECT_EQ(s[0]->BackgroundPicture(), s[1]->BackgroundPicture());
    EXPECT_NE(s[0]->BackgroundPicture(), s[2]->BackgroundPicture());

    gr32::TBitmap32 shifted;
    shifted.Assign(*KelSkinResManager()->GetImageByName(file));
    AdjustBitmapHSL(shifted, 60, 0, 0);
    shifted.SetDrawMode(gr32::dmOpaque);
    for (int i : {0, 2}) {
        SCOPED_TRACE(i);
        gr32::TBitmap32 want;
        want.SetSize(f[i]->Width() + 10, f[i]->Height() + 10);
        DrawScaledCover(shifted, want, 0);
        const gr32::TBitmap32& got = *s[i]->BackgroundPicture();
        ASSERT_EQ(got.Width(), want.Width());
        ASSERT_EQ(got.Height(), want.Height());
        EXPECT_TRUE(std::equal(got.Bits(), got.Bits() + size_t(got.Width()) * got.Height(), want.Bits()));
    }

    s[1]->SetFillStyle(mfsTile);
    s[1]->RefreshSkin();
    RunFor(50);
    EXPECT_NE(s[0]->BackgroundPicture(), s[1]->BackgroundPicture());
    EXPECT_EQ(s[0]->BackgroundPicture()->Width(), 410) << "the other form's picture is untouched";
    HSB_H = 0;
}

TEST_F(SkinBackgroundTest, MissingOrBrokenPictureKeepsThePreviousOne)
{
    TForm* f;
    TKelSkinForm* s = NewSkinnedForm(&f);
    s->SetStyle(ssPicture);
    s->SetFillStyle(mfsTile);
    s->SetCustomPicture(Picture("green.png", 50, 50, 0xFF00FF00, 0xFF00FF00));
    Show(f);
    EXPECT_EQ(ClientPixel(f, s, 60, 60), 0x00FF00u);
    std::ofstream(Dir / "broken.png", std::ios::binary) << "\x89PNG broken";
    for (const char* name : {"broken.png", "nothere.png"}) {
        s->SetCustomPicture(rtl::Utf8ToString((Dir / name).string()));
        EXPECT_NO_THROW(s->RefreshSkin()) << name;
        RunFor(50);
        EXPECT_EQ(ClientPixel(f, s, 60, 60), 0x00FF00u) << name;
    }
}

TEST_F(SkinBackgroundTest, APictureThatFailsUnderAShiftIsShiftedOnceFromThePreviousOne)
{
    TForm* f;
    TKelSkinForm* s = NewSkinnedForm(&f);
    s->SetStyle(ssPicture);
    s->SetFillStyle(mfsTile);
    s->SetCustomPicture(Picture("red.png", 50, 50, 0xFFFF0000, 0xFFFF0000));
    HSB_H = 60;
    Show(f);
    const uint32_t shifted = ClientPixel(f, s, 60, 60);
    EXPECT_NE(shifted, 0xFF0000u);
    // Every rebuild starts from the last picture that loaded: the shift never adds up.
    s->SetCustomPicture(rtl::Utf8ToString((Dir / "nothere.png").string()));
    for (int i = 0; i < 3; ++i) {
        s->RefreshSkin();
        RunFor(50);
        EXPECT_EQ(ClientPixel(f, s, 60, 60), shifted) << "rebuild " << i;
    }
    HSB_H = 0;
}

TEST_F(SkinBackgroundTest, RefreshWithAHueShiftRecoloursEveryRegisteredForm)
{
    TForm *f1, *f2;
    TKelSkinForm* s1 = NewSkinnedForm(&f1, 20);
    TKelSkinForm* s2 = NewSkinnedForm(&f2, 500);
    s1->SetColor(0x0000FF); // red
    s1->SetActiveGradient(false);
    s2->SetStyle(ssPicture);
    s2->SetFillStyle(mfsTile);
    s2->SetCustomPicture(Picture("red.png", 40, 40, 0xFFFF0000, 0xFFFF0000));
    Show(f1);
    Show(f2);
    EXPECT_EQ(ClientPixel(f1, s1, 100, 100), 0xFF0000u);
    EXPECT_EQ(ClientPixel(f2, s2, 100, 100), 0xFF0000u);

    HSB_H = 120;
    for (const auto& e : KelFormSkinHelper()->Items()) e->KelSkinObj->RefreshSkin();
    RunFor(50);
    EXPECT_EQ(s1->ClientBkColor(), 0x00FF00) << "red turned by 120 degrees is green";
    EXPECT_EQ(ClientPixel(f1, s1, 100, 100), 0x00FF00u);
    const uint32_t p2 = ClientPixel(f2, s2, 100, 100);
    EXPECT_NE(p2, 0xFF0000u);
    EXPECT_GT((p2 >> 8) & 0xFF, p2 >> 16) << "the picture turned towards green";
}

TEST_F(SkinBackgroundTest, SharedSettingsReachTheFormsThatNameThem)
{
    TKelSkinRes* res = new TKelSkinRes(Application);
    TForm *f1, *f2;
    TKelSkinForm* s1 = NewSkinnedForm(&f1, 20);
    TKelSkinForm* s2 = NewSkinnedForm(&f2, 500); // without SkinRes
    Show(f1);
    Show(f2);
    s1->SetSkinRes(res);
    int changes1 = 0, changes2 = 0;
    s1->Changed = [&](TObject*) { ++changes1; };
    s2->Changed = [&](TObject*) { ++changes2; };

    res->Form()->BeginUpdate();
    res->Form()->SetColor(0x00FF00);
    res->Form()->SetTitleHeight(40); // not taken by the form
    res->Form()->SetGradientHeight(0);
    res->Form()->EndUpdate();
    RunFor(50);
    EXPECT_EQ(s1->Color(), 0x00FF00);
    EXPECT_EQ(s1->TitleHeight(), 27);
    EXPECT_EQ(ClientPixel(f1, s1, 100, 10), 0x00FF00u);
    EXPECT_EQ(changes1, 1);
    EXPECT_EQ(changes2, 0) << "a form without SkinRes takes nothing";
    EXPECT_EQ(s2->Color(), 15920353);
    ASSERT_NE(DefaultFormSkinRes, nullptr);
    EXPECT_EQ(DefaultFormSkinRes->Color(), 0x00FF00) << "the form's settings became the default ones";

    // The order of the broadcast: the last registered form first.
    s2->SetSkinRes(res);
    std::vector<TForm*> order;
    s1->Changed = [&](TObject*) { order.push_back(f1); };
    s2->Changed = [&](TObject*) { order.push_back(f2); };
    res->Apply();
    EXPECT_EQ(order, (std::vector<TForm*>{f2, f1}));

    // Freed settings are forgotten by the form.
    res->Free();
    EXPECT_EQ(s1->SkinRes(), nullptr);
}

TEST_F(SkinBackgroundTest, BackgroundIsRemadeOnlyWhenTheFormOutgrowsIt)
{
    for (TKelSkinStyle style : {ssColor, ssPicture}) {
        TForm* f;
        TKelSkinForm* s = NewSkinnedForm(&f);
        s->SetStyle(style);
        s->SetCustomPicture(Picture("p.png", 60, 60, 0xFF808080, 0xFF808080));
        Show(f);
        ASSERT_EQ(s->BackgroundPicture()->Width(), 410);
        f->SetBounds(f->Left(), f->Top(), 405, 305);
        RunFor(100);
        EXPECT_EQ(s->BackgroundPicture()->Width(), 410) << "grown by 5: kept";
        EXPECT_EQ(s->BackgroundPicture()->Height(), 310);
        f->SetBounds(f->Left(), f->Top(), 416, 316);
        RunFor(100);
        EXPECT_EQ(s->BackgroundPicture()->Width(), 426) << "grown past the margin: re-made";
        EXPECT_EQ(s->BackgroundPicture()->Height(), 326);
        f->Free();
        RunFor(20);
    }
}

// A form sized while it does not show (hidden with its minimised application window,
// which keeps it Visible) paints its caption and frame at the new size when it shows
// again: the frame is painted before the client area, which is what used to re-make the
// outgrown background, and the caption beyond the old width came out black.
TEST_F(SkinBackgroundTest, AFormSizedWhileHiddenShowsItsCaptionAtTheNewSize)
{
    for (TKelFillStyle fill : {mfsBlur, mfsTile, mfsStretch}) {
        SCOPED_TRACE(int(fill));
        TForm* f;
        TKelSkinForm* s = NewSkinnedForm(&f);
        s->SetStyle(ssPicture);
        s->SetFillStyle(fill);
        s->SetCustomPicture(Picture("green.png", 60, 60, 0xFF00C000, 0xFF00C000));
        Show(f);
        const HWND h = f->Handle();
        ShowWindow(h, SW_HIDE);
        RunFor(50);
        SetWindowPos(h, nullptr, 0, 0, 600, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RunFor(100);
        ShowWindow(h, SW_SHOWNA);
        RunFor(200);
        ASSERT_EQ(f->Width(), 600);
        const int captionY = f->Top() + s->TitleHeight() / 2;
        for (int x : {200, 450, 520})
            EXPECT_EQ(Screen().Pixel(f->Left() + x, captionY) & 0xFFFFFF, 0x00C000u) << "caption at x " << x;
        EXPECT_EQ(ClientPixel(f, s, 500, 350), 0x00C000u);
        f->Free();
        RunFor(20);
    }
}

TEST_F(SkinBackgroundTest, ChangesNestAndRunTheChangeRoutineOnce)
{
    TForm* f;
    TKelSkinForm* s = NewSkinnedForm(&f);
    Show(f);
    int changes = 0;
    s->Changed = [&](TObject*) { ++changes; };
    s->BeginChange();
    s->BeginChange();
    s->Repaint();
    s->EndChange();
    EXPECT_EQ(changes, 0);
    s->EndChange();
    EXPECT_EQ(changes, 1);
    s->EndChange(); // unbalanced: nothing
    EXPECT_EQ(changes, 1);

    // Tag 99999 leaves the default settings alone.
    DefaultFormSkinRes->SetColor(1);
    s->Tag = 99999;
    s->Repaint();
    EXPECT_EQ(DefaultFormSkinRes->Color(), 1);
    s->Tag = 0;
    s->Repaint();
    EXPECT_EQ(DefaultFormSkinRes->Color(), s->Color());
}

TEST_F(SkinBackgroundTest, OnePixelFrameDarkensTheInnerBottomCorners)
{
    for (TKelSkinStyle style : {ssColor, ssPicture}) {
        TForm* f;
        TKelSkinForm* s = NewSkinnedForm(&f);
        s->SetStyle(style);
        s->SetFillStyle(mfsTile);
        s->SetCustomPicture(Picture("w.png", 30, 30, 0xFFFFFFFF, 0xFFFFFFFF));
        s->SetColor(0xFFFFFF);
        s->SetActiveGradient(false);
        s->SetFramWidth(1);
        Show(f);
        const auto screen = Screen();
        const uint32_t dark = gr32::BlendPixel(0x40000000, 0xFFFFFFFF) & 0xFFFFFF;
        EXPECT_PIXEL(screen, f->Left() + 1, f->Top() + 298, dark, 0) << int(style);
        EXPECT_PIXEL(screen, f->Left() + 398, f->Top() + 298, dark, 0) << int(style);
        EXPECT_PIXEL(screen, f->Left() + 200, f->Top() + 298, 0xFFFFFF, 0) << int(style);
        f->Free();
        RunFor(20);
    }
}

} // namespace
