// The picture border's side pictures after a resize, measured against tiling the whole
// frame area once in the same run: the border tiles only its four sides, so it should
// beat that reference on a form of any real size.
//
// The skinned popup menu's item update, measured against the blended-draw reference in
// the same run: one full-size dmBlend Draw of the menu window's area. The menu calls
// it for every item when it opens and twice for every change of the selection, and
// each call hands the whole window picture over. The PNG round trip of the same
// picture (encode, decode) is measured beside it: the cost the hand-over avoids by
// giving the window the picture's own pixels. The search program's road through GDI+
// (taken with the classic theme or without composition) is measured against the
// direct road.
//
// Every benchmark reports megapixels per second of the window picture (counter
// "MPix/s"); after the run a table gives each figure as a ratio to its reference.
//
//   form_bench                                  all of them, then the ratio table
//   form_bench --benchmark_filter=MenuItem      one group
#include "core/uGR32_PNG.h"
#include "core/uKelPictureDraw.h"
#include "form/KelSkinStartup.h"
#include "form/uKelFormBorder.h"
#include "form/uKelSkinMenu.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/display/Headless.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Windows.h"

#include "bench/support/RatioReport.h"
#include "bench/support/ToolkitSession.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

using namespace gr32;

namespace {

// The window of a five-item menu with the default skin: 160 x 137.
constexpr int kMenuW = 160, kMenuH = 137;

void SetPixels(benchmark::State& state, double pixels)
{
    state.counters["MPix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

TBitmap32 Translucent(int w, int h)
{
    TBitmap32 src(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) src.SetPixel(x, y, uint32_t((x + y) & 0xFF) << 24 | 0x00C08040u);
    return src;
}

// A headless desktop of 1280 x 800 with the library started as ZumList.
struct TLibrarySession : benchsupport::TToolkitSession {
    TLibrarySession() : TToolkitSession([] { kelskin::RegisterLibraryUnits(); }) {}
};

// An 800 x 600 form with a tiled border of 8 on each side: the frame is 816 x 616.
constexpr int kFormW = 800, kFormH = 600, kFrameW = kFormW + 16, kFrameH = kFormH + 16;

TBitmap32 OpaqueTile()
{
    TBitmap32 tile(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) tile.SetPixel(x, y, 0xFF000000u | uint32_t(x * 16) << 8 | uint32_t(y * 16));
    return tile;
}

void BM_TileRef_Frame(benchmark::State& state)
{
    TBitmap32 tile = OpaqueTile();
    TBitmap32 frame(kFrameW, kFrameH);
    for (auto _ : state) {
        frame.Clear(0);
        kelskin::DrawTiled(tile, frame);
        benchmark::DoNotOptimize(frame.Bits());
    }
    SetPixels(state, double(kFrameW) * kFrameH);
}

// The four side pictures of a tiled border, as every WM_SIZE of its form builds them
// (the windows' hand-over and placing are the window system's cost and left out).
class TBenchBorder : public kelskin::TKelFormLayerBorder {
public:
    using kelskin::TKelFormLayerBorder::TKelFormLayerBorder;
    using kelskin::TKelFormLayerBorder::BuildSideImages;
};

void BM_BorderSideImages(benchmark::State& state)
{
    {
        TLibrarySession session;
        const rtl::String file =
            rtl::Utf8ToString((std::filesystem::temp_directory_path() / "kelskin-bench-border-tile.bmp").string());
        vcl::TBitmap bmp;
        bmp.Assign(OpaqueTile(), vcl::pf24bit);
        bmp.SaveToFile(file);
        auto* border = new TBenchBorder(nullptr);
        border->SetStretchKind(kelskin::skTile);
        border->SetImage(file);
        for (auto _ : state) {
            border->BuildSideImages(kFormW, kFormH);
            benchmark::DoNotOptimize(border->SideImage(kelskin::mpflTop));
        }
        border->Free();
        std::remove(rtl::StringToUtf8(file).c_str());
    }
    SetPixels(state, double(kFrameW) * kFrameH);
}

void BM_BlendRef_Menu(benchmark::State& state)
{
    TBitmap32 dst(kMenuW, kMenuH);
    dst.Clear(0xFF336699);
    TBitmap32 src = Translucent(kMenuW, kMenuH);
    src.SetDrawMode(dmBlend);
    for (auto _ : state) {
        dst.Draw(0, 0, src);
        benchmark::DoNotOptimize(dst.Bits());
    }
    SetPixels(state, double(kMenuW) * kMenuH);
}

// The update of a selected item with a submenu (highlight stretched, arrow frame cut,
// text) in a menu window, as the draw handler does it on WM_DRAWITEM. With `gdiplus`
// the search program's edition runs it with the classic theme, so every update hands
// the picture over through GDI+ (PNG, stream, GDI+ bitmap, bitmap handle).
void MenuItemUpdate(benchmark::State& state, bool gdiplus)
{
    {
        TLibrarySession session;
        uintptr_t token = 0;
        if (gdiplus) {
            vcl::ShutDown();
            vcl::SelectEdition(vcl::TEdition::KelSearchDemo);
            kelskin::RegisterLibraryUnits();
            vcl::StartUp();
            win::SetRegistryValue(u"Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", u"ThemeActive",
                                  u"0");
            const gdiplus::TGdiplusStartupInput input;
            gdiplus::GdiplusStartup(&token, &input, nullptr);
        }
        auto* form = vcl::CreateForm<vcl::TForm>(vcl::Application);
        auto* menu = new vcl::TPopupMenu(form);
        menu->SetOwnerDraw(true);
        vcl::TMenuItem* item = nullptr;
        for (const char16_t* caption : {u"Open", u"Recent", u"-", u"Save", u"Exit"}) {
            auto* i = new vcl::TMenuItem(form);
            i->SetCaption(caption);
            menu->Items()->Add(i);
            if (!item) item = i;
        }
        item = menu->Items()->Items(1);
        auto* sub = new vcl::TMenuItem(form);
        sub->SetCaption(u"a.txt");
        item->Add(sub);
        new kelskin::TKelSkinMenu(form);
        const win::HWND wnd = win::CreateWindowEx(0, u"#32768", nullptr, win::WS_POPUP | win::WS_VISIBLE, 100, 100,
                                                  kMenuW, kMenuH, nullptr, nullptr, nullptr, nullptr);
        const win::HDC dc = win::GetDC(wnd);
        vcl::TCanvas canvas;
        canvas.SetHandle(dc);
        const rtl::TRect r{0, 28, kMenuW - 6, 53};
        const unsigned handles = gdiplus::GdiplusCounters().HBitmaps;
        for (auto _ : state) item->OnAdvancedDrawItem(item, &canvas, r, vcl::odSelected);
        if (gdiplus && gdiplus::GdiplusCounters().HBitmaps == handles) state.SkipWithError("GDI+ was not used");
        canvas.SetHandle(nullptr);
        win::ReleaseDC(wnd, dc);
        gdiplus::GdiplusShutdown(token);
    }
    SetPixels(state, double(kMenuW) * kMenuH);
}

void BM_MenuItemUpdate(benchmark::State& state) { MenuItemUpdate(state, false); }

void BM_MenuItemUpdateGdiplus(benchmark::State& state) { MenuItemUpdate(state, true); }

// What the hand-over would cost with a PNG of the window picture between: encode and
// decode once per item.
void BM_MenuPngRoundTrip(benchmark::State& state)
{
    TBitmap32 picture = Translucent(kMenuW, kMenuH);
    for (auto _ : state) {
        std::unique_ptr<vcl::TPngImage> png;
        kelskin::Bitmap32ToPng(picture, png);
        vcl::TMemoryStream stream;
        png->SaveToStream(&stream);
        stream.SetPosition(0);
        TBitmap32 back;
        bool alpha = false;
        kelskin::LoadPngFromStream(back, &stream, alpha);
        benchmark::DoNotOptimize(back.Bits());
    }
    SetPixels(state, double(kMenuW) * kMenuH);
}

BENCHMARK(BM_TileRef_Frame);
BENCHMARK(BM_BorderSideImages);
BENCHMARK(BM_BlendRef_Menu);
BENCHMARK(BM_MenuItemUpdate);
BENCHMARK(BM_MenuItemUpdateGdiplus);
BENCHMARK(BM_MenuPngRoundTrip);

const std::vector<benchsupport::TRatioRow> kRatioRows = {
    {"Border side pictures, frame 816x616", "BM_BorderSideImages", "DrawTiled 816x616", "BM_TileRef_Frame"},
    {"Menu item update 160x137 (draw + hand-over)", "BM_MenuItemUpdate", "Draw dmBlend 160x137", "BM_BlendRef_Menu"},
    {"PNG round trip 160x137 (avoided)", "BM_MenuPngRoundTrip", "Draw dmBlend 160x137", "BM_BlendRef_Menu"},
    {"Menu item update through GDI+ 160x137", "BM_MenuItemUpdateGdiplus", "the direct road", "BM_MenuItemUpdate"},
};

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunWithRatios(argc, argv, "form", kRatioRows);
}
