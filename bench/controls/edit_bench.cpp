// The self-drawn edit's repaint: border, text drawn one character at a time with a
// selection and the caret, against two references measured in the same run: one
// blended draw of the edit's area, and one Textout of the whole text in one call (what
// drawing the text cannot beat). The search program's edit, whose text is in the
// Chinese code page and converted one character at a time while it is drawn, is
// measured against the same Chinese text in a UTF-16 edit.
//
//   edit_bench                                     all of them, then the ratio table
#include "controls/KelControlsStartup.h"
#include "controls/uKelSkinEdit.h"
#include "form/KelSkinStartup.h"
#include "platform/display/Headless.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Windows.h"

#include "bench/support/RatioReport.h"
#include "bench/support/ToolkitSession.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace gr32;

namespace {

constexpr int kEditW = 240, kEditH = 26;
const rtl::String kText = u"The quick brown fox jumps over";

void SetPixels(benchmark::State& state, double pixels)
{
    state.counters["MPix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_BlendRef_Edit(benchmark::State& state)
{
    TBitmap32 dst(kEditW, kEditH);
    dst.Clear(0xFF336699);
    TBitmap32 src(kEditW, kEditH);
    for (int y = 0; y < kEditH; ++y)
        for (int x = 0; x < kEditW; ++x) src.SetPixel(x, y, uint32_t((x + y) & 0xFF) << 24 | 0x00C08040u);
    src.SetDrawMode(dmBlend);
    for (auto _ : state) {
        dst.Draw(0, 0, src);
        benchmark::DoNotOptimize(dst.Bits());
    }
    SetPixels(state, double(kEditW) * kEditH);
}

void BM_TextoutRef_Edit(benchmark::State& state)
{
    TBitmap32 dst(kEditW, kEditH);
    dst.Clear(0xFFFFFFFF);
    dst.Font()->SetName(u"Tahoma");
    for (auto _ : state) {
        dst.Textout(4, 6, kText);
        benchmark::DoNotOptimize(dst.Bits());
    }
    SetPixels(state, double(kEditW) * kEditH);
}

// A focused edit of the given edition holding the text with a selection, repainted.
void RunEditRepaint(benchmark::State& state, vcl::TEdition edition, const rtl::String& text)
{
    {
        benchsupport::TToolkitSession session(
            [] {
                kelskin::RegisterLibraryUnits();
                kelskin::RegisterControlUnits();
            },
            edition);
        auto* form = vcl::CreateForm<vcl::TForm>(vcl::Application);
        form->SetBounds(10, 10, 400, 200);
        auto* edit = new kelskin::TKelSkinEdit(form);
        edit->SetParent(form);
        edit->SetBounds(10, 10, kEditW, kEditH);
        form->Show();
        for (int i = 0; i < 20; ++i) win::ProcessPendingMessages();
        edit->SetFocus();
        edit->SetText(text);
        edit->SetSelStart(4);
        edit->SetSelLength(12);
        for (auto _ : state) {
            edit->Invalidate();
            edit->Update();
        }
    }
    SetPixels(state, double(kEditW) * kEditH);
}

void BM_EditRepaint(benchmark::State& state) { RunEditRepaint(state, vcl::TEdition::ZumList, kText); }

const rtl::String kChinese = u"搜索手机壳钢化膜保暖尖货双十一";

void BM_EditRepaint_ChineseUnicode(benchmark::State& state)
{
    RunEditRepaint(state, vcl::TEdition::ZumList, kChinese);
}

void BM_EditRepaint_ChineseCodePage(benchmark::State& state)
{
    RunEditRepaint(state, vcl::TEdition::KelSearchDemo, kChinese);
}

BENCHMARK(BM_BlendRef_Edit);
BENCHMARK(BM_TextoutRef_Edit);
BENCHMARK(BM_EditRepaint);
BENCHMARK(BM_EditRepaint_ChineseUnicode);
BENCHMARK(BM_EditRepaint_ChineseCodePage);

const std::vector<benchsupport::TRatioRow> kRatioRows = {
    {"Edit 240x26 repaint, 30 chars, selection", "BM_EditRepaint", "Draw dmBlend 240x26", "BM_BlendRef_Edit"},
    {"Edit 240x26 repaint, 30 chars, selection", "BM_EditRepaint", "Textout of the 30 chars", "BM_TextoutRef_Edit"},
    {"Edit repaint, 15 Chinese chars in the code page", "BM_EditRepaint_ChineseCodePage",
     "the same in a UTF-16 edit", "BM_EditRepaint_ChineseUnicode"},
};

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunWithRatios(argc, argv, "edit", kRatioRows);
}
