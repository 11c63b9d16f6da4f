// One step of the skin editor's hue slider with three skinned forms open (a friend
// list, a chat-sized form and the editor itself, all in the picture style over the leaf
// background): the shift is copied, KM_REFRESHSKIN goes to every form, each rebuilds
// its shifted background and repaints with its skinned controls. A drag keeps 60
// frames a second when one step takes at most 16 ms, so the goal is the three forms'
// pixels per 16 ms. The reference in the same run is one opaque copy of the same
// pixels, which shows how the machine compares with others.
//
//   apps_bench                                  the step, its reference, the table
#include "apps/common/frmKelFormSkinEditor.h"
#include "controls/KelControlsStartup.h"
#include "form/KelSkinStartup.h"
#include "platform/display/Headless.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Windows.h"
#include "tests/support/ProgramPictures.h"

#include "bench/support/RatioReport.h"
#include "bench/support/ToolkitSession.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

using namespace kelskin;

// The skin folder of the run, removed once the toolkit has shut down.
struct TSkinFolder {
    std::filesystem::path Dir = std::filesystem::temp_directory_path() /
                                ("kelskin-apps-bench-" + std::to_string(::getpid()));
    ~TSkinFolder()
    {
        SetKelSkinBaseFolder(u"");
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }
};

struct TEditorSetup {
    TSkinFolder Folder; // declared first: it goes after the session
    benchsupport::TToolkitSession Session{[] {
        RegisterLibraryUnits();
        RegisterControlUnits();
    }};
    const std::filesystem::path& Dir = Folder.Dir;
    kelskin::TKelFormSkinEditorForm* Editor = nullptr;
    double Pixels = 0;

    TEditorSetup()
    {
        testkit::WriteEditorPictures(Dir);
        SetKelSkinBaseFolder(rtl::Utf8ToString(Dir.string() + "/"));
        auto* res = new TKelSkinRes(vcl::Application);
        res->BeginLoading();
        res->Form()->SetTitleHeight(45);
        res->Form()->SetStyle(ssPicture);
        res->EndReading();
        res->Loaded();
        const rtl::TRect forms[] = {{20, 20, 270, 560}, {300, 40, 780, 440}};
        for (const auto& r : forms) {
            auto* form = vcl::CreateForm<vcl::TForm>(vcl::Application);
            form->SetBounds(r.Left, r.Top, r.Width(), r.Height());
            (new TKelSkinForm(form))->SetSkinRes(res);
            form->Show();
            Pixels += double(r.Width()) * r.Height();
        }
        Editor = new TKelFormSkinEditorForm(vcl::Application, res);
        Editor->AfterConstruction();
        Editor->Show();
        Pixels += double(Editor->Width()) * Editor->Height();
        Pump();
    }
    static void Pump()
    {
        for (int i = 0; i < 4; ++i) win::ProcessPendingMessages();
    }
};

void SetPixels(benchmark::State& state, double pixels)
{
    state.counters["MPix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_HueSliderStep(benchmark::State& state)
{
    TEditorSetup setup;
    int step = 0;
    for (auto _ : state) {
        setup.Editor->tkH->SetValue(step++ % 2 ? 40 : 41); // every step a real change
        TEditorSetup::Pump();
    }
    SetPixels(state, setup.Pixels);
}
BENCHMARK(BM_HueSliderStep)->Unit(benchmark::kMillisecond);

// The same number of pixels copied once, opaque.
void BM_CopyReference(benchmark::State& state)
{
    const int w = 1000, h = 600; // about the three forms' area
    gr32::TBitmap32 src(w, h), dst(w, h);
    src.Clear(0xFF336699);
    for (auto _ : state) {
        src.DrawTo(dst, 0, 0);
        benchmark::DoNotOptimize(dst.Bits());
    }
    SetPixels(state, double(w) * h);
}
BENCHMARK(BM_CopyReference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The three forms: 250 x 540 + 480 x 400 + the editor's ~342 x 300, about 0.43 MPix,
    // in 16 ms: 27 MPix/s.
    const std::vector<benchsupport::TRatioRow> rows = {
        {"hue slider step, three skinned forms", "BM_HueSliderStep", "opaque copy", "BM_CopyReference", 0, 27},
    };
    return benchsupport::RunWithRatios(argc, argv, "apps", rows);
}
