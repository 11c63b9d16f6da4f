// The gallery's main form in the KelSkinDemo edition, built in a copy of its program
// folder: size limits, the nine tabs in one row and switching, the first sheet, the
// logo, the background maximised, the caption buttons and the skin editor they open.
#include "apps/common/frmKelFormSkinEditor.h"
#include "apps/common/uSkinRes.h"
#include "apps/kelskindemo/frmMain.h"
#include "platform/codecs/Codecs.h"
#include "tests/support/ControlsTest.h"
#include "tests/support/ProgramStart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace kelskin;
using namespace kelskindemo;
using namespace vcl;

namespace {

namespace fs = std::filesystem;

class GalleryTest : public testkit::TControlsTest {
protected:
    GalleryTest() : TControlsTest(vcl::TEdition::KelSkinDemo, "gallery_") {}
    void SetUp() override
    {
        TControlsTest::SetUp();
        // The program's pictures in the test's own folder, which is the current one.
        fs::copy(fs::path(KELSKINDEMO_DIR) / "Res", SkinFolder.Dir / "Res", fs::copy_options::recursive);
        fs::create_directories(SkinFolder.Dir / "Skin");
        fs::copy(fs::path(KELSKINDEMO_DIR) / "Skin" / "Default", SkinFolder.Dir / "Skin" / "Default",
                 fs::copy_options::recursive);
        FOldDir = fs::current_path();
        fs::current_path(SkinFolder.Dir);
    }
    void TearDown() override
    {
        MainForm = nullptr;
        MainSkinRes = nullptr;
        TControlsTest::TearDown();
        fs::current_path(FOldDir);
    }
    TMainForm* Shown()
    {
        Application->CreateForm(MainSkinRes);
        Application->CreateForm(MainForm);
        MainForm->Show();
        RunFor(300);
        return MainForm;
    }
    fs::path FOldDir;
};

} // namespace

using testkit::CountNear;

// A control's rectangle on the screen.
rtl::TRect OnScreen(TControl* c)
{
    const rtl::TPoint p = c->ClientToScreen(rtl::TPoint{0, 0});
    return rtl::TRect{p.X, p.Y, p.X + c->Width(), p.Y + c->Height()};
}

int Brightness(uint32_t c) { return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF); }

TEST_F(GalleryTest, BoundToTheSharedSettingsAndNeverSmallerThan877By531)
{
    TMainForm* f = Shown();
    EXPECT_EQ(Application->MainForm(), f);
    EXPECT_EQ(f->sknfrm1->SkinRes(), MainSkinRes->kelsknrs1);
    EXPECT_EQ(f->Width(), 877);
    EXPECT_EQ(f->Height(), 531);
    f->SetBounds(f->Left(), f->Top(), 500, 300);
    RunFor(20);
    EXPECT_EQ(f->Width(), 877);
    EXPECT_EQ(f->Height(), 531);
    // The status bar stays at the bottom of the client area, across it.
    EXPECT_EQ(f->pnl1->Top() + f->pnl1->Height(), f->ClientHeight());
    EXPECT_EQ(f->pnl1->Width(), f->ClientWidth());
    EXPECT_EQ(f->kelsknpgcntrl1->Top() + f->kelsknpgcntrl1->Height(), f->pnl1->Top());
}

TEST_F(GalleryTest, NinePictureTabsInOneRowTheFirstDownAndAClickSwitches)
{
    TMainForm* f = Shown();
    TKelSkinPageControl* pc = f->kelsknpgcntrl1;
    ASSERT_EQ(pc->PageCount(), 9);
    EXPECT_EQ(pc->ActivePageIndex(), 0);
    const rtl::TRect first = pc->TabRect(0);
    for (int i = 0; i < 9; ++i) {
        const rtl::TRect r = pc->TabRect(i);
        EXPECT_EQ(r.Width(), 74) << i;
        EXPECT_EQ(r.Height(), 82) << i;
        EXPECT_EQ(r.Top, first.Top) << i << ": one row";
        EXPECT_EQ(r.Left, first.Left + 74 * i) << i;
    }
    // The down tab lies on the bright panel: its corner is lighter than the next tab's.
    const rtl::TPoint origin = pc->ClientToScreen(rtl::TPoint{0, 0});
    auto tabPixel = [&](int i, int x, int y) { return Screen().Pixel(origin.X + pc->TabRect(i).Left + x, origin.Y + pc->TabRect(i).Top + y); };
    EXPECT_GT(Brightness(tabPixel(0, 4, 40)), Brightness(tabPixel(1, 4, 40)) + 60);
    // Each tab shows its white glyph under the image offset.
    const gr32::TBitmap32 screen = Screen();
    for (int i = 0; i < 9; ++i) {
        const rtl::TRect glyph{origin.X + pc->TabRect(i).Left + 12, origin.Y + pc->TabRect(i).Top + 5,
                               origin.X + pc->TabRect(i).Left + 60, origin.Y + pc->TabRect(i).Top + 53};
        EXPECT_GT(CountNear(screen, glyph, 0xFFFFFF, 12), 150) << i;
    }

    const rtl::TRect third = pc->TabRect(2);
    Input().Click(origin.X + third.Left + 37, origin.Y + third.Top + 40);
    RunFor(100);
    EXPECT_EQ(pc->ActivePageIndex(), 2);
    EXPECT_FALSE(f->btn1->Showing()); // the first sheet's controls went with it
    EXPECT_GT(Brightness(tabPixel(2, 4, 40)), Brightness(tabPixel(0, 4, 40)) + 60);
}

TEST_F(GalleryTest, TheFirstSheetTheLogoAndTheFourCaptionButtons)
{
    TMainForm* f = Shown();
    const gr32::TBitmap32 screen = Screen();
    // The radar: dark green in its disc, a white rim.
    const rtl::TRect radar = OnScreen(f->pnl3);
    EXPECT_EQ(radar.Width(), 126);
    EXPECT_GT(CountNear(screen, rtl::TRect{radar.Left + 40, radar.Top + 60, radar.Left + 60, radar.Top + 80}, 0x0A4A3C, 40), 200);
    // The big button: green.
    const rtl::TRect button = OnScreen(f->btn1);
    EXPECT_EQ(button.Width(), 174);
    EXPECT_EQ(button.Height(), 72);
    const uint32_t green = screen.Pixel(button.Left + 20, button.Top + 50);
    EXPECT_GT((green >> 8) & 0xFF, ((green >> 16) & 0xFF) + 60);
    // The banner's headline bar: white.
    const rtl::TRect banner = OnScreen(f->pnl4);
    EXPECT_PIXEL(screen, banner.Left + 100, banner.Top + 26, 0xFFFFFF, 8);

    // The logo: the stored picture at its own size at the top right of the client.
    EXPECT_EQ(f->img1->Width(), 128);
    EXPECT_EQ(f->img1->Height(), 48);
    const rtl::TRect logo = OnScreen(f->img1);
    EXPECT_EQ(f->ClientWidth() - f->pnl2->Left() - f->pnl2->Width(), 861 - 711 - 140); // anchored right
    EXPECT_PIXEL(screen, logo.Left + 24, logo.Top + 24, 0xFFFFFF, 8); // the ring's white centre
    EXPECT_GT(CountNear(screen, logo, 0xFFFFFF, 8), 300);

    // Four caption buttons, 33 wide each, right-aligned at 151, 118, 85 and 52: each
    // shows its white glyph in the middle of its frame.
    int glyphs = 0;
    for (int x : {151, 118, 85, 52}) {
        const int left = f->Left() + f->Width() - x;
        if (CountNear(screen, rtl::TRect{left + 8, f->Top() + 6, left + 25, f->Top() + 20}, 0xFFFFFF, 20) > 12) ++glyphs;
    }
    EXPECT_EQ(glyphs, 4);
}

// Maximised, the panels that moved show the picture of their new place: the same pixels
// as when they are painted afresh.
TEST_F(GalleryTest, MaximisedTheMovedPanelsShowTheirNewBackground)
{
    TMainForm* f = Shown();
    win::SendMessage(f->Handle(), win::WM_SYSCOMMAND, win::SC_MAXIMIZE, 0);
    RunFor(300);
    ASSERT_GT(f->Width(), 877);
    const gr32::TBitmap32 before = Screen();
    f->pnl1->Invalidate();
    f->pnl2->Invalidate();
    f->lbl1->Invalidate();
    RunFor(100);
    const gr32::TBitmap32 after = Screen();
    for (TControl* c : {static_cast<TControl*>(f->pnl1), static_cast<TControl*>(f->pnl2)}) {
        const rtl::TRect r = OnScreen(c);
        int differ = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) differ += before.Pixel(x, y) != after.Pixel(x, y);
        EXPECT_EQ(differ, 0) << rtl::StringToUtf8(c->Name());
    }
    // The logo stays anchored at the right.
    EXPECT_EQ(f->ClientWidth() - f->pnl2->Left() - f->pnl2->Width(), 861 - 711 - 140);
}

// Maximised beyond its 960 x 600 background picture, the picture's right and bottom
// margins (100 wide) fade into the average colour that fills the rest: across the
// picture's unfaded width no row steps away from the one above it, neither where the
// bottom margin begins (y 500) nor where the fill begins (y 600).
TEST_F(GalleryTest, MaximisedThePictureFadesIntoTheFillWithoutABand)
{
    TMainForm* f = Shown();
    win::SendMessage(f->Handle(), win::WM_SYSCOMMAND, win::SC_MAXIMIZE, 0);
    RunFor(300);
    ASSERT_GT(f->Width(), 960);
    ASSERT_GT(f->Height(), 600);
    const gr32::TBitmap32 screen = Screen();
    // The mean change per channel from row y - 1 to row y over x 0..859 of the window.
    const auto rowStep = [&](int y) {
        int64_t sum = 0;
        for (int x = f->Left(); x < f->Left() + 860; ++x) {
            const uint32_t a = screen.Pixel(x, f->Top() + y - 1), b = screen.Pixel(x, f->Top() + y);
            for (int shift = 0; shift < 24; shift += 8)
                sum += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
        }
        return double(sum) / (860 * 3);
    };
    // A band's edges step by 5 to 8 on average; the picture's own rows by well under 1.
    for (int y : {500, 600}) EXPECT_LT(rowStep(y), 1.0) << "row " << y;
}

int GEditorsClosed = 0;
// Inside the modal editor: move the hue, then close it.
void RecolourAndClose(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD)
{
    win::KillTimer(nullptr, id);
    if (auto* e = dynamic_cast<TKelFormSkinEditorForm*>(Screen->ActiveForm())) {
        ++GEditorsClosed;
        e->tkH->SetValue(120);
        win::PostMessage(e->Handle(), win::WM_CLOSE, 0, 0);
    }
}

// The menu caption button opens the skin editor modally; moving its hue re-colours
// the gallery and closing it writes Skin/Config.xml beside the program.
TEST_F(GalleryTest, TheMenuButtonOpensTheSkinEditorWhichRecoloursAndSaves)
{
    TMainForm* f = Shown();
    const fs::path config = SkinFolder.Dir / "Skin" / "Config.xml";
    EXPECT_FALSE(fs::exists(config));
    const rtl::TPoint caption{f->Left() + 300, f->Top() + 12};
    const uint32_t before = Screen().Pixel(caption.X, caption.Y);
    GEditorsClosed = 0;
    win::SetTimer(nullptr, 0, 50, RecolourAndClose);
    Input().Click(f->Left() + f->Width() - 151 + 16, f->Top() + 13);
    RunFor(300);
    EXPECT_EQ(GEditorsClosed, 1);
    EXPECT_EQ(HSB_H, 120);
    ASSERT_TRUE(fs::exists(config));
    const std::vector<uint8_t> bytes = codecs::ReadFileBytes(config.string());
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("<HSB_H>120</HSB_H>"), std::string::npos);
    const uint32_t after = Screen().Pixel(caption.X, caption.Y);
    // Green turned by 120 degrees of hue: the blue channel now leads.
    EXPECT_GT((before >> 8) & 0xFF, before & 0xFF);
    EXPECT_GT(after & 0xFF, (after >> 8) & 0xFF);
}

// Closes whatever skin editor is open, every time it fires.
void CloseAnyEditor(win::HWND, win::UINT, win::UINT_PTR, win::DWORD)
{
    if (auto* e = dynamic_cast<TKelFormSkinEditorForm*>(Screen->ActiveForm())) {
        ++GEditorsClosed;
        win::PostMessage(e->Handle(), win::WM_CLOSE, 0, 0);
    }
}

// Random presses, drags, wheel turns and keys anywhere on the window but its close
// button (the skin editor they open is closed again): nothing is reported, the form
// lives on and keeps its limits.
TEST_F(GalleryTest, SurvivesAStormOfInput)
{
    TMainForm* f = Shown();
    std::vector<std::string> reports;
    Application->OnException = [&](TObject*, const std::exception& e) { reports.push_back(e.what()); };
    GEditorsClosed = 0;
    const win::UINT_PTR closer = win::SetTimer(nullptr, 0, 150, CloseAnyEditor);
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    const uint16_t keys[] = {uint16_t(win::VK_TAB), uint16_t(win::VK_LEFT), uint16_t(win::VK_RIGHT), uint16_t(win::VK_RETURN), uint16_t(win::VK_ESCAPE), uint16_t(win::VK_SPACE)};
    for (int round = 0; round < 6; ++round) {
        testkit::TInputScript script = Input();
        for (int i = 0; i < 60; ++i) {
            const rtl::TRect w{f->Left(), f->Top(), f->Left() + f->Width(), f->Top() + f->Height()};
            int x = w.Left + int(next(uint32_t(w.Width()))), y = w.Top + int(next(uint32_t(w.Height())));
            if (x >= w.Right - 52 && y < w.Top + 30) x -= 60; // not the close button
            if (i == 30) {
                // One of the menu, maximise and minimise buttons, on their centres.
                const int fromRight[] = {151, 85, 118};
                script.Click(w.Right - fromRight[next(3)] + 16, w.Top + 13).Wait(5);
                continue;
            }
            switch (next(5)) {
            case 0: script.Click(x, y).Wait(5); break;
            case 1: script.PressAt(x, y).Wait(5).MoveTo(x + int(next(80)) - 40, y + int(next(80)) - 40).Wait(5).Release(); break;
            case 2: script.MoveTo(x, y).Wheel(next(2) ? 120 : -120); break;
            case 3: script.Key(keys[next(6)]); break;
            default: script.MoveTo(x, y).Wait(3); break;
            }
        }
        RunFor(400);
        if (f->WindowState() == wsMinimized) win::SendMessage(f->Handle(), win::WM_SYSCOMMAND, win::SC_RESTORE, 0);
    }
    win::KillTimer(nullptr, closer);
    RunFor(300);
    Application->OnException = nullptr;
    EXPECT_TRUE(reports.empty()) << reports.front();
    ASSERT_EQ(MainForm, f);
    EXPECT_GE(f->Width(), 877);
    EXPECT_GE(f->Height(), 531);
    EXPECT_GE(f->kelsknpgcntrl1->ActivePageIndex(), 0);
}
