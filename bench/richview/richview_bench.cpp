// Typing into a long rich-text document: one character typed at the end of a
// document of 10,000 lines, with the re-layout and scroll update it causes, against
// a full Format of the same document in the same editor. Only the changed paragraph
// may be laid out again, so a keystroke must cost under 1/20 of a full Format (the
// figure to hold: a ratio of at least 20).
//
// Both report operations per second in the counter "MPix/s" (the ratio table reads
// that counter); the table after the run gives the keystroke as a ratio to the Format.
//
//   richview_bench
#include "platform/display/Headless.h"
#include "platform/richview/RichView.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Windows.h"

#include "bench/support/RatioReport.h"
#include "bench/support/ToolkitSession.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kLines = 10000;

using benchsupport::TToolkitSession;

// A shown 400 x 300 editor holding kLines paragraphs of chat-like text; the caret at
// the end.
richview::TRichViewEdit* LongDocument()
{
    auto* form = vcl::CreateForm<vcl::TForm>(vcl::Application);
    form->SetBorderStyle(vcl::bsNone);
    form->SetBounds(10, 10, 400, 300);
    auto* e = new richview::TRichViewEdit(form);
    e->SetBorderStyle(vcl::bsNone);
    e->SetParent(form);
    e->SetBounds(0, 0, 400, 300);
    for (int i = 0; i < kLines; ++i)
        e->AddNL(u"A line of the conversation with a few words, long enough to wrap once or not.", 0, 0);
    e->Format();
    form->Show();
    for (int i = 0; i < 20; ++i) win::ProcessPendingMessages();
    const int last = e->Document().ItemCount() - 1;
    e->SetCaret({last, static_cast<int>(e->Document().Item(last).Text.size())});
    return e;
}

void BM_FullFormat_10000Lines(benchmark::State& state)
{
    TToolkitSession session;
    richview::TRichViewEdit* e = LongDocument();
    int width = 0;
    for (auto _ : state) {
        // Another width each time, so nothing can be kept.
        e->SetMaxTextWidth(380 + (width++ & 7));
        e->Format();
    }
    state.counters["MPix/s"] = benchmark::Counter(1e-6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_TypeAtEnd_10000Lines(benchmark::State& state)
{
    TToolkitSession session;
    richview::TRichViewEdit* e = LongDocument();
    uint64_t n = 0;
    for (auto _ : state) {
        e->InsertText(u"x");
        if (++n % 64 == 0) { // keeps the last paragraph a paragraph of chat size
            state.PauseTiming();
            e->DeleteBack();
            for (int i = 0; i < 63; ++i) e->DeleteBack();
            state.ResumeTiming();
        }
    }
    state.counters["MPix/s"] = benchmark::Counter(1e-6, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_FullFormat_10000Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeAtEnd_10000Lines)->Unit(benchmark::kMicrosecond);

const std::vector<benchsupport::TRatioRow> kRatioRows = {
    {"One character typed at the end of 10,000 lines", "BM_TypeAtEnd_10000Lines", "a full Format",
     "BM_FullFormat_10000Lines"},
};

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunWithRatios(argc, argv, "richview", kRatioRows);
}
