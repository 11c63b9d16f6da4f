// The tree list's repaint, scrolled to a new offset before every repaint: a tree of
// 100,000 owner-drawn rows against the same tree with 100 rows, in the same window.
// Only the rows on the screen may cost anything, so the ratio should stay near 1
// (the figure to hold: 100,000 rows no slower than 1.5 times 100 rows, a ratio of
// at least 0.67).
//
// Every benchmark reports megapixels per second of the tree's client area (counter
// "MPix/s"); the table after the run gives the large tree as a ratio to the small one.
//
//   vtree_bench
#include "platform/display/Headless.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vtree/VirtualTrees.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Windows.h"

#include "bench/support/RatioReport.h"
#include "bench/support/ToolkitSession.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kTreeW = 235, kTreeH = 400, kRowH = 24;

using benchsupport::TToolkitSession;

void TreeRepaint(benchmark::State& state, int rows)
{
    TToolkitSession session;
    auto* form = vcl::CreateForm<vcl::TForm>(vcl::Application);
    form->SetBorderStyle(vcl::bsNone);
    form->SetBounds(10, 10, kTreeW, kTreeH);
    auto* tree = new vtree::TVirtualDrawTree(form);
    tree->SetBorderStyle(vcl::bsNone);
    tree->SetParent(form);
    tree->SetBounds(0, 0, kTreeW, kTreeH);
    tree->SetNodeDataSize(sizeof(int));
    tree->SetDefaultNodeHeight(kRowH);
    tree->BeginUpdate();
    for (int i = 0; i < rows; ++i) *tree->GetNodeData<int>(tree->AddChild(nullptr)) = i;
    tree->EndUpdate();
    // A row as a program paints one: a fill and a line of text.
    tree->OnBeforeItemPaint = [](vtree::TBaseVirtualTree* t, vcl::TCanvas* c, vtree::PVirtualNode n,
                                 const rtl::TRect& r, bool& custom) {
        const int i = *t->GetNodeData<int>(n);
        c->Brush()->SetColor(n == t->FocusedNode() ? vcl::TColor(0xFCECAE) : vcl::TColor(0xFFFFFF));
        c->FillRect(r);
        c->Brush()->SetStyle(vcl::bsClear);
        c->TextOut(r.Left + 20, r.Top + 5, u"Row " + vcl::IntToStr(i));
        custom = true;
    };
    form->Show();
    for (int i = 0; i < 50; ++i) win::ProcessPendingMessages();
    const int range = rows * kRowH - kTreeH;
    uint64_t step = 0;
    for (auto _ : state) {
        tree->SetOffsetY(-static_cast<int>((step++ * 7919u) % uint64_t(range)));
        win::ProcessPendingMessages();
    }
    state.counters["MPix/s"] =
        benchmark::Counter(double(kTreeW) * kTreeH / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_TreeRepaint_100Rows(benchmark::State& state) { TreeRepaint(state, 100); }
void BM_TreeRepaint_100000Rows(benchmark::State& state) { TreeRepaint(state, 100000); }

BENCHMARK(BM_TreeRepaint_100Rows);
BENCHMARK(BM_TreeRepaint_100000Rows);

const std::vector<benchsupport::TRatioRow> kRatioRows = {
    {"Tree 235x400, 100,000 rows of 24, scroll + repaint", "BM_TreeRepaint_100000Rows", "the same with 100 rows",
     "BM_TreeRepaint_100Rows"},
};

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunWithRatios(argc, argv, "vtree", kRatioRows);
}
