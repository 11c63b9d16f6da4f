// Glow text, the box blur, a full repaint of a skinned form carrying skinned
// controls (in each background style, and with panels, a page control and a toolbar),
// one step of the hue slider over three forms and full repaints of a scroll bar, a
// track bar and a toolbar, each measured against the blended-draw reference in the
// same run: one full-size dmBlend Draw of the area the operation produces. Glow text
// is drawn on
// every paint of every label and tab; a skin change repaints every control.
//
// Every benchmark reports megapixels per second of destination (counter "MPix/s");
// the form repaint also reports "repaints/s". After the run a table gives each figure
// as a ratio to its reference (above 1 = faster than one blended draw of the area).
//
//   controls_bench                                  all of them, then the ratio table
//   controls_bench --benchmark_filter=FormRepaint   one group
#include "apps/kelsearchdemo/uKelSkinToolbar.h"
#include "controls/KelControlsStartup.h"
#include "controls/uKelHLSTrackBar.h"
#include "controls/uKelSkinButton.h"
#include "controls/uKelSkinCtrls.h"
#include "controls/uKelSkinLabel.h"
#include "controls/uKelSkinPanel.h"
#include "controls/uKelSkinScrollBar.h"
#include "controls/uKelSkinTabs.h"
#include "core/uKelComm.h"
#include "core/uKelSkinRes.h"
#include "form/KelSkinStartup.h"
#include "form/uKelSkinForm.h"
#include "platform/codecs/Codecs.h"
#include "platform/display/Headless.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Windows.h"

#include "bench/support/RatioReport.h"
#include "bench/support/ToolkitSession.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

using namespace gr32;

namespace {

void SetPixels(benchmark::State& state, double pixels)
{
    state.counters["MPix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

TBitmap32 Backdrop(int w, int h)
{
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixel(x, y, 0xFF000000u | uint32_t(x * 3 & 0xFF) << 16 | uint32_t(y * 2 & 0xFF));
    return b;
}

// One dmBlend draw of a translucent picture of w x h onto a backdrop of its size.
void BlendRef(benchmark::State& state, int w, int h)
{
    TBitmap32 dst = Backdrop(w, h);
    TBitmap32 src(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) src.SetPixel(x, y, uint32_t((x + y) & 0xFF) << 24 | 0x00C08040u);
    src.SetDrawMode(dmBlend);
    for (auto _ : state) {
        dst.Draw(0, 0, src);
        benchmark::DoNotOptimize(dst.Bits());
    }
    SetPixels(state, double(w) * h);
}

// ---- Glow text and the blur ------------------------------------------------------------

constexpr int kCaptionW = 160, kCaptionH = 20;

void BM_BlendRef_Caption(benchmark::State& state) { BlendRef(state, kCaptionW, kCaptionH); }

void BM_DrawTextGlow_Caption(benchmark::State& state)
{
    TBitmap32 pic = Backdrop(kCaptionW + 20, kCaptionH + 20);
    vcl::TCanvas& canvas = *pic.Canvas();
    canvas.Font()->SetName(u"Tahoma");
    canvas.Font()->SetSize(9);
    const rtl::String caption = u"Skinned caption text"; // 20 characters
    const rtl::TRect r{10, 10, 10 + kCaptionW, 10 + kCaptionH};
    for (auto _ : state) {
        kelskin::DrawTextGlow(canvas, r, caption, 0x00FFFFFF, win::DT_LEFT | win::DT_VCENTER | win::DT_SINGLELINE);
        benchmark::DoNotOptimize(pic.Bits());
    }
    SetPixels(state, double(kCaptionW) * kCaptionH);
}

// The KelSkinDemo edition's default glow blends the halo twice (BlurRadius 1); a radius
// of 2 blends it four times, each pass compared with the one before.
void BM_DrawTextGlow_CaptionFourPasses(benchmark::State& state)
{
    TBitmap32 pic = Backdrop(kCaptionW + 20, kCaptionH + 20);
    vcl::TCanvas& canvas = *pic.Canvas();
    canvas.Font()->SetName(u"Tahoma");
    canvas.Font()->SetSize(9);
    const rtl::String caption = u"Skinned caption text";
    const rtl::TRect r{10, 10, 10 + kCaptionW, 10 + kCaptionH};
    for (auto _ : state) {
        kelskin::DrawTextGlow(canvas, r, caption, 0x00FFFFFF, win::DT_LEFT | win::DT_VCENTER | win::DT_SINGLELINE, 4);
        benchmark::DoNotOptimize(pic.Bits());
    }
    SetPixels(state, double(kCaptionW) * kCaptionH);
}

// The same caption size, but a text the kept masks do not hold yet: the first paint.
void BM_DrawTextGlow_CaptionFirst(benchmark::State& state)
{
    TBitmap32 pic = Backdrop(kCaptionW + 20, kCaptionH + 20);
    vcl::TCanvas& canvas = *pic.Canvas();
    canvas.Font()->SetName(u"Tahoma");
    canvas.Font()->SetSize(9);
    std::vector<rtl::String> captions;
    for (int i = 0; i < 100; ++i) captions.push_back(u"Skinned caption " + vcl::IntToStr(1000 + i)); // 20 characters
    const rtl::TRect r{10, 10, 10 + kCaptionW, 10 + kCaptionH};
    size_t next = 0;
    for (auto _ : state) {
        kelskin::DrawTextGlow(canvas, r, captions[next], 0x00FFFFFF, win::DT_LEFT | win::DT_VCENTER | win::DT_SINGLELINE);
        next = (next + 1) % captions.size();
        benchmark::DoNotOptimize(pic.Bits());
    }
    SetPixels(state, double(kCaptionW) * kCaptionH);
}

void BM_BlendRef_Blur(benchmark::State& state) { BlendRef(state, 256, 64); }

void BM_BoxBlur_256x64(benchmark::State& state)
{
    vcl::TBitmap bmp;
    bmp.SetPixelFormat(vcl::pf24bit);
    bmp.SetSize(256, 64);
    for (int y = 0; y < 64; ++y) {
        uint8_t* p = bmp.ScanLine(y);
        for (int x = 0; x < 256 * 3; ++x) p[x] = uint8_t((x * 7 + y * 13) & 0xFF);
    }
    for (auto _ : state) {
        kelskin::BoxBlur(bmp, 1, 4);
        benchmark::DoNotOptimize(bmp.ScanLine(0));
    }
    SetPixels(state, 256.0 * 64);
}

// The library and the controls started on a fresh headless desktop, for as long as
// the object lives.
struct TLibrarySession : benchsupport::TToolkitSession {
    TLibrarySession()
        : TToolkitSession([] {
              kelskin::RegisterLibraryUnits();
              kelskin::RegisterControlUnits();
          })
    {
    }
};

// ---- A full repaint of a skinned form with 20 skinned controls -------------------------

// A plain skinned control painting a translucent nine-part frame.
class TFramedBox : public kelskin::TKelSkinCustomControl {
public:
    explicit TFramedBox(vcl::TComponent* AOwner) : kelskin::TKelSkinCustomControl(AOwner)
    {
        FFrame.SetSize(20, 26);
        FFrame.SetDrawMode(dmBlend);
        FFrame.FillRectS(0, 0, 20, 26, 0xC0203040);
        FFrame.FillRectS(2, 2, 18, 24, 0x40FFFFFF);
    }

protected:
    void PaintControl(TBitmap32& Buffer) override { kelskin::DrawNinePart(FFrame, Buffer, rtl::TRect{6, 6, 14, 20}, false); }

private:
    TBitmap32 FFrame;
};

constexpr int kFormW = 800, kFormH = 600;

void BM_BlendRef_Form(benchmark::State& state) { BlendRef(state, kFormW, kFormH); }
void BM_BlendRef_ThreeForms(benchmark::State& state) { BlendRef(state, kFormW, 3 * kFormH); }

// The background styles a form paints: the colour gradient, a tiled picture, a
// picture stretched to cover the form (smaller than the form, or larger: a photo).
enum TBackground { bgColour, bgTiled, bgStretched, bgStretchedLarge };

std::filesystem::path PictureDir()
{
    return std::filesystem::temp_directory_path() / ("kelskin_bench_" + std::to_string(getpid()));
}

// A picture file for the picture styles: soft diagonal colour bands, as a photo-like
// background has.
std::string PictureFile(int w, int h)
{
    const auto dir = PictureDir();
    std::filesystem::create_directories(dir);
    const auto file = dir / ("bg" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    TBitmap32 p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.SetPixel(x, y, 0xFF000000u | uint32_t((x + y) * 255 / (w + h)) << 16 | uint32_t(x * 255 / w) << 8 |
                                 uint32_t(128 + (x * y) % 64));
    const auto bytes = codecs::EncodePng(p);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return file.string();
}

// A skinned 800 x 600 form of one background style, not shown yet.
struct TSkinnedForm {
    vcl::TForm* Form;
    kelskin::TKelSkinForm* Skin;
};

TSkinnedForm NewSkinnedForm(int offset, TBackground background, const std::string& picture)
{
    auto* form = vcl::CreateForm<vcl::TForm>(vcl::Application);
    form->SetBounds(10 + offset, 10 + offset, kFormW, kFormH);
    auto* skin = new kelskin::TKelSkinForm(form);
    skin->SetGradientHeight(300);
    if (background != bgColour) {
        skin->SetStyle(kelskin::ssPicture);
        skin->SetFillStyle(background == bgTiled ? kelskin::mfsTile : kelskin::mfsStretch);
        skin->SetCustomPicture(rtl::Utf8ToString(picture));
    }
    return {form, skin};
}

std::string PictureFor(TBackground background)
{
    switch (background) {
    case bgTiled: return PictureFile(128, 128);
    case bgStretched: return PictureFile(640, 480);
    case bgStretchedLarge: return PictureFile(1024, 768);
    default: return "";
    }
}

void RemovePictures()
{
    std::error_code ignored;
    std::filesystem::remove_all(PictureDir(), ignored);
}

// A skinned form with the controls Populate makes, repainted as a skin change does.
template <class Populate>
void FormRepaint(benchmark::State& state, Populate populate, TBackground background = bgColour)
{
    TLibrarySession session;
    {
        const auto [form, skin] = NewSkinnedForm(0, background, PictureFor(background));
        populate(form);
        form->Show();
        for (int i = 0; i < 50; ++i) win::ProcessPendingMessages();
        for (auto _ : state) {
            skin->Repaint(); // the form, its frame and every registered control
            win::ProcessPendingMessages();
        }
    }
    SetPixels(state, double(kFormW) * kFormH);
    state.counters["repaints/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

void TwentyBoxes(vcl::TForm* form)
{
    for (int i = 0; i < 20; ++i) {
        auto* box = new TFramedBox(form);
        box->SetParent(form);
        box->SetBounds(10 + (i % 4) * 190, 10 + (i / 4) * 110, 180, 100);
    }
}

void BM_FormRepaint_20Controls(benchmark::State& state) { FormRepaint(state, TwentyBoxes); }
void BM_FormRepaint_Tiled(benchmark::State& state)
{
    FormRepaint(state, TwentyBoxes, bgTiled);
    RemovePictures();
}
void BM_FormRepaint_Stretched(benchmark::State& state)
{
    FormRepaint(state, TwentyBoxes, bgStretched);
    RemovePictures();
}

// One step of the skin editor's hue slider: the shift changes and every open form
// (three, each with 20 controls) rebuilds its background and repaints.
void HueStep(benchmark::State& state, TBackground background)
{
    constexpr int kForms = 3;
    {
        TLibrarySession session;
        const std::string picture = PictureFor(background);
        std::vector<kelskin::TKelSkinForm*> skins;
        for (int f = 0; f < kForms; ++f) {
            const auto [form, skin] = NewSkinnedForm(20 * f, background, picture);
            TwentyBoxes(form);
            form->Show();
            skins.push_back(skin);
        }
        for (int i = 0; i < 50; ++i) win::ProcessPendingMessages();
        int hue = 0;
        for (auto _ : state) {
            hue = hue % 180 + 1;
            kelskin::HSB_H = hue;
            for (auto* skin : skins) skin->RefreshSkin();
            for (int i = 0; i < 50; ++i) win::ProcessPendingMessages();
        }
        kelskin::HSB_H = 0;
    }
    RemovePictures();
    SetPixels(state, double(kForms) * kFormW * kFormH);
    state.counters["steps/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_HueStep_Colour(benchmark::State& state) { HueStep(state, bgColour); }
void BM_HueStep_Tiled(benchmark::State& state) { HueStep(state, bgTiled); }
void BM_HueStep_Stretched(benchmark::State& state) { HueStep(state, bgStretched); }
void BM_HueStep_StretchedLarge(benchmark::State& state) { HueStep(state, bgStretchedLarge); }

// The library's own controls: four translucent panels, each holding a glowing label,
// two push buttons and a tool button with a caption (20 controls).
void BM_FormRepaint_RealControls(benchmark::State& state)
{
    FormRepaint(state, [](vcl::TForm* form) {
        for (int i = 0; i < 4; ++i) {
            auto* panel = new kelskin::TKelSkinPanel(form);
            panel->SetParent(form);
            panel->SetBounds(10 + (i % 2) * 390, 10 + (i / 2) * 280, 380, 270);
            auto* label = new kelskin::TKelSkinLabel(form);
            label->SetParent(panel);
            label->SetLeft(12);
            label->SetTop(12);
            label->SetCaption(u"Skinned caption text");
            for (int b = 0; b < 2; ++b) {
                auto* button = new kelskin::TKelSkinButton(form);
                button->SetParent(panel);
                button->SetBounds(12 + b * 90, 50, 80, 27);
                button->SetCaption(u"OK");
            }
            auto* tool = new kelskin::TKelSkinToolButton(form);
            tool->SetParent(panel);
            tool->SetBounds(200, 50, 90, 26);
            tool->SetCaption(u"Tool");
            tool->SetCaptionVisible(true);
            tool->CaptionOffset()->SetX(8);
            tool->CaptionOffset()->SetY(6);
        }
    });
}

// ---- Scroll bars and track bars ------------------------------------------------------
// A full repaint of one bar on a skinned form: its part of the form's background, then
// its pictures. A scroll bar repaints at every hot-part change, step and drag move; a
// track bar at every mouse move over it. The scroll bar with a page far larger than
// its range must cost what an ordinary one costs: only the visible part of its thumb
// is stretched.

constexpr int kBarLength = 400, kBarThick = 10, kTrackW = 230, kTrackH = 28;

void BM_BlendRef_ScrollBar(benchmark::State& state) { BlendRef(state, kBarThick, kBarLength); }
void BM_BlendRef_TrackBar(benchmark::State& state) { BlendRef(state, kTrackW, kTrackH); }

// Repaints Control (on a shown skinned form) as fast as it can.
void RepaintLoop(benchmark::State& state, vcl::TForm* form, vcl::TWinControl* control)
{
    form->Show();
    for (int i = 0; i < 50; ++i) win::ProcessPendingMessages();
    for (auto _ : state) {
        control->Invalidate();
        win::ProcessPendingMessages();
    }
}

void ScrollBarRepaint(benchmark::State& state, int page)
{
    TLibrarySession session;
    auto* form = vcl::CreateForm<vcl::TForm>(vcl::Application);
    form->SetBounds(10, 10, 200, kBarLength + 60);
    new kelskin::TKelSkinForm(form);
    auto* bar = new kelskin::TKelSkinScrollBar(form);
    bar->SetParent(form);
    bar->SetKind(vcl::sbVertical);
    bar->SetBounds(20, 10, kBarThick, kBarLength);
    bar->SetRange(0, 999, 300, page);
    RepaintLoop(state, form, bar);
    SetPixels(state, double(kBarThick) * kBarLength);
}

void BM_ScrollBarRepaint_Page(benchmark::State& state) { ScrollBarRepaint(state, 200); }
void BM_ScrollBarRepaint_HugePage(benchmark::State& state) { ScrollBarRepaint(state, 100000000); }

void BM_TrackBarRepaint_Hue(benchmark::State& state)
{
    TLibrarySession session;
    auto* form = vcl::CreateForm<vcl::TForm>(vcl::Application);
    form->SetBounds(10, 10, 300, 100);
    new kelskin::TKelSkinForm(form);
    auto* bar = new kelskin::TKelHLSTrackBar(form);
    bar->SetParent(form);
    bar->SetBounds(20, 10, kTrackW, kTrackH);
    bar->SetKind(kelskin::hlsH);
    RepaintLoop(state, form, bar);
    SetPixels(state, double(kTrackW) * kTrackH);
}

// The gallery's page control filling the form: nine 74 x 82 picture tabs with glowing
// captions, the tinted active sheet and two see-through panels on it.
void BM_FormRepaint_PageControl(benchmark::State& state)
{
    FormRepaint(state, [](vcl::TForm* form) {
        auto* pages = new kelskin::TKelSkinPageControl(form);
        pages->SetParent(form);
        pages->SetAlign(vcl::alClient);
        pages->SetTabHeight(82);
        pages->SetTabWidth(74);
        pages->CaptionLight()->SetActive(true);
        pages->TabImageOffset()->SetX(12);
        pages->TabImageOffset()->SetY(5);
        pages->TabCaptionOffset()->SetX(12);
        pages->TabCaptionOffset()->SetY(60);
        pages->SetTabHotPicture(u"KelSkinTabHover");
        pages->SetTabDownPicture(u"KelSkinTabDown");
        for (int i = 0; i < 9; ++i) {
            auto* sheet = new kelskin::TKelSkinTabSheet(form);
            sheet->SetCaption(u"Sheet");
            sheet->SetTabNormalImage(u"KelSkinMsgIcon_Info");
            sheet->SetPageControl(pages);
        }
        for (int i = 0; i < 2; ++i) {
            auto* panel = new kelskin::TKelSkinPanel(form);
            panel->SetParent(pages->Pages(0));
            panel->SetBounds(10 + i * 390, 10, 380, 270);
        }
    });
}

// ---- The search program's toolbar ------------------------------------------------------
// A full repaint of a toolbar: the panel's wash, then every item's frame, image and
// glowing text, and the copy kept for resizing. It repaints at every hot-item change.

constexpr int kToolbarW = 513, kToolbarH = 52;

void BM_BlendRef_Toolbar(benchmark::State& state) { BlendRef(state, kToolbarW, kToolbarH); }

void BM_ToolbarRepaint_FiveItems(benchmark::State& state)
{
    TLibrarySession session;
    auto* form = vcl::CreateForm<vcl::TForm>(vcl::Application);
    form->SetBounds(10, 10, kToolbarW + 40, 200);
    new kelskin::TKelSkinForm(form);
    auto* images = new vcl::TImageList(form, 24, 24);
    TBitmap32 disc(24, 24);
    disc.FillRectS(4, 4, 20, 20, 0xFF2E7DD7);
    images->Add(disc);
    auto* tb = new kelskin::TKelSkinToolbar(form);
    tb->SetParent(form);
    tb->SetAlign(vcl::alNone);
    tb->SetBounds(10, 10, kToolbarW, kToolbarH);
    tb->SetImages(images);
    for (const char16_t* name : {u"Web", u"Images", u"News", u"Maps", u"More"}) {
        kelskin::TKelSkinToolbarItem* item = tb->Items()->Add();
        item->Text()->SetText(name);
        item->SetImageIndex(0);
    }
    RepaintLoop(state, form, tb);
    SetPixels(state, double(kToolbarW) * kToolbarH);
}

BENCHMARK(BM_BlendRef_Caption);
BENCHMARK(BM_DrawTextGlow_Caption);
BENCHMARK(BM_DrawTextGlow_CaptionFirst);
BENCHMARK(BM_DrawTextGlow_CaptionFourPasses);
BENCHMARK(BM_BlendRef_Blur);
BENCHMARK(BM_BoxBlur_256x64);
BENCHMARK(BM_BlendRef_Form)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormRepaint_20Controls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormRepaint_RealControls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormRepaint_Tiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormRepaint_Stretched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlendRef_ThreeForms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HueStep_Colour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HueStep_Tiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HueStep_Stretched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HueStep_StretchedLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlendRef_ScrollBar);
BENCHMARK(BM_ScrollBarRepaint_Page);
BENCHMARK(BM_ScrollBarRepaint_HugePage);
BENCHMARK(BM_BlendRef_TrackBar);
BENCHMARK(BM_TrackBarRepaint_Hue);
BENCHMARK(BM_FormRepaint_PageControl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlendRef_Toolbar);
BENCHMARK(BM_ToolbarRepaint_FiveItems);

// Goals as time budgets: the area over the budget gives the MPix/s to reach.
const std::vector<benchsupport::TRatioRow> kRatioRows = {
    {"DrawTextGlow 160x20, again (goal 5 us)", "BM_DrawTextGlow_Caption", "Draw dmBlend 160x20", "BM_BlendRef_Caption", 0,
     160.0 * 20 / 5},
    {"DrawTextGlow 160x20, 4 passes (goal 8 us)", "BM_DrawTextGlow_CaptionFourPasses", "Draw dmBlend 160x20",
     "BM_BlendRef_Caption", 0, 160.0 * 20 / 8},
    {"DrawTextGlow 160x20, first (goal 25 us)", "BM_DrawTextGlow_CaptionFirst", "Draw dmBlend 160x20",
     "BM_BlendRef_Caption", 0, 160.0 * 20 / 25},
    {"BoxBlur 256x64, r 1, 4 passes (goal 6 ns/px)", "BM_BoxBlur_256x64", "Draw dmBlend 256x64", "BM_BlendRef_Blur", 0,
     1000.0 / 6},
    {"Form 800x600 + 20 controls, repaint (1 ms)", "BM_FormRepaint_20Controls", "Draw dmBlend 800x600",
     "BM_BlendRef_Form", 0, 800 * 600 / 1000.0},
    {"  the same, tiled picture (1 ms)", "BM_FormRepaint_Tiled", "Draw dmBlend 800x600", "BM_BlendRef_Form", 0,
     800 * 600 / 1000.0},
    {"  the same, stretched picture (1 ms)", "BM_FormRepaint_Stretched", "Draw dmBlend 800x600", "BM_BlendRef_Form", 0,
     800 * 600 / 1000.0},
    {"Hue step, 3 forms, colour style (8 ms)", "BM_HueStep_Colour", "Draw dmBlend 800x1800", "BM_BlendRef_ThreeForms", 0,
     3 * 800 * 600 / 8000.0},
    {"  the same, tiled picture (12 ms)", "BM_HueStep_Tiled", "Draw dmBlend 800x1800", "BM_BlendRef_ThreeForms", 0,
     3 * 800 * 600 / 12000.0},
    {"  the same, stretched picture (16 ms)", "BM_HueStep_Stretched", "Draw dmBlend 800x1800", "BM_BlendRef_ThreeForms",
     0, 3 * 800 * 600 / 16000.0},
    {"  the same, 1024x768 picture (10 ms)", "BM_HueStep_StretchedLarge", "Draw dmBlend 800x1800",
     "BM_BlendRef_ThreeForms", 0, 3 * 800 * 600 / 10000.0},
    {"Skinned form 800x600 + panels, labels, buttons, repaint", "BM_FormRepaint_RealControls",
     "Draw dmBlend 800x600", "BM_BlendRef_Form"},
    {"Scroll bar 10x400, page, repaint", "BM_ScrollBarRepaint_Page", "Draw dmBlend 10x400", "BM_BlendRef_ScrollBar"},
    {"Scroll bar 10x400, huge page, repaint", "BM_ScrollBarRepaint_HugePage", "Draw dmBlend 10x400",
     "BM_BlendRef_ScrollBar"},
    {"Hue track bar 230x28, repaint", "BM_TrackBarRepaint_Hue", "Draw dmBlend 230x28", "BM_BlendRef_TrackBar"},
    {"Skinned form 800x600 + page control, 9 picture tabs, repaint", "BM_FormRepaint_PageControl",
     "Draw dmBlend 800x600", "BM_BlendRef_Form"},
    {"Toolbar 513x52, 5 items with images and glowing texts, repaint", "BM_ToolbarRepaint_FiveItems",
     "Draw dmBlend 513x52", "BM_BlendRef_Toolbar"},
};

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunWithRatios(argc, argv, "controls", kRatioRows);
}
