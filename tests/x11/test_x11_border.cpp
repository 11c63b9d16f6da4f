// A skinned form's picture border on the tests' X server: the four side windows appear
// where the window system put them, show their tiled pictures (Xvfb runs no compositing
// manager: clear pixels are shaped away, the opaque tile shows as it is), and follow
// the form when it moves. The real clock runs here, so every wait has a deadline.
// The library's headers first: Xlib's macros (None, Bool, ...) would spoil their names.
#include "form/KelSkinStartup.h"
#include "form/uKelFormBorder.h"
#include "form/uKelSkinForm.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Windows.h"

#include "X11LibraryTest.h"

#include <X11/extensions/XTest.h>

#include <filesystem>

using namespace win;
using x11test::X11LibraryTest;

namespace {

constexpr int FormX = 100, FormY = 100, FormW = 300, FormH = 200;

class X11BorderTest : public X11LibraryTest {
protected:
    void TearDown() override
    {
        X11LibraryTest::TearDown();
        std::error_code ec;
        std::filesystem::remove(FTile, ec);
    }
    // An opaque 16 x 16 tile whose pixel (x, y) is RGB(x * 16, y * 16, $60), as a file.
    rtl::String Tile()
    {
        gr32::TBitmap32 p(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) p.SetPixel(x, y, 0xFF000060u | uint32_t(x * 16) << 16 | uint32_t(y * 16) << 8);
        vcl::TBitmap bmp;
        bmp.Assign(p, vcl::pf24bit);
        FTile = std::filesystem::temp_directory_path() / "kelskin-x11-border-tile.bmp";
        bmp.SaveToFile(rtl::Utf8ToString(FTile.string()));
        return rtl::Utf8ToString(FTile.string());
    }
    rtl::TRect SideOnX(kelskin::TkelFormLayerBorderType side)
    {
        kelskin::TkelFormLayerWindow* w = FBorder->SideWindow(side);
        const Window xw = w && w->HandleAllocated() ? XWin(w->Handle()) : 0;
        return xw ? XGeometry(xw) : rtl::TRect{};
    }
    // Every side on the server where the window system has it, moved by (dx, dy) from
    // the places of a border around a form at (100, 100).
    bool SidesAt(int dx, int dy)
    {
        const struct {
            kelskin::TkelFormLayerBorderType Side;
            rtl::TRect Place;
        } sides[] = {
            {kelskin::mpflTop, rtl::Bounds(92, 92, 316, 10)},
            {kelskin::mpflBottom, rtl::Bounds(92, 298, 316, 10)},
            {kelskin::mpflLeft, rtl::Bounds(92, 102, 10, 196)},
            {kelskin::mpflRight, rtl::Bounds(398, 102, 10, 196)},
        };
        for (const auto& s : sides) {
            const rtl::TRect want = rtl::Bounds(s.Place.Left + dx, s.Place.Top + dy, s.Place.Width(), s.Place.Height());
            RECT r{};
            GetWindowRect(FBorder->SideWindow(s.Side)->Handle(), &r);
            if (r != want || SideOnX(s.Side) != want) return false;
        }
        return true;
    }

    kelskin::TKelFormLayerBorder* FBorder = nullptr;
    std::filesystem::path FTile;
};

} // namespace

TEST_F(X11BorderTest, TheSidesAppearAroundTheFormWithTheirPicturesAndFollowItsMoves)
{
    auto* form = vcl::CreateForm<vcl::TForm>(vcl::Application);
    form->SetBorderStyle(vcl::bsSizeable);
    form->SetBounds(FormX, FormY, FormW, FormH);
    auto* skin = new kelskin::TKelSkinForm(form);
    FBorder = new kelskin::TKelFormLayerBorder(form);
    FBorder->SetStretchKind(kelskin::skTile);
    FBorder->SetImage(Tile());
    skin->SetImageBorder(FBorder);
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return FBorder->SideWindow(kelskin::mpflTop) != nullptr; }, 2000));
    ASSERT_TRUE(PumpUntil([&] { return SidesAt(0, 0); }, 2000)) << "top on X at " << SideOnX(kelskin::mpflTop).Left
                                                                 << "," << SideOnX(kelskin::mpflTop).Top;
    // Above the form only the top side can show: the tile, anchored at the frame's corner.
    PumpFor(50);
    const gr32::TBitmap32 strip = ReadScreen(rtl::Bounds(92, 92, 316, 8));
    for (int x : {0, 7, 100, 315})
        for (int y : {0, 5}) {
            const uint32_t want = 0x000060u | uint32_t((x % 16) * 16) << 16 | uint32_t((y % 16) * 16) << 8;
            EXPECT_EQ(strip.Pixel(x, y) & 0xFFFFFF, want) << x << "," << y;
        }

    form->SetBounds(FormX + 40, FormY + 20, FormW, FormH);
    EXPECT_TRUE(PumpUntil([&] { return SidesAt(40, 20); }, 2000))
        << "top on X at " << SideOnX(kelskin::mpflTop).Left << "," << SideOnX(kelskin::mpflTop).Top;
}
