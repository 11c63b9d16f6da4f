// Long texts in every edit of the project: 100 KB of text pasted (Ctrl+V), all of it
// selected (Ctrl+A, or the select-all an edit without that key has), a selection made
// with Shift+Home, Shift+End and Ctrl+Shift+Home, and all of it deleted (Backspace).
// Each operation goes in as keys through the window system and ends once the edit
// has repainted what it did, as a user sees it. The edits: the chat's input and its
// conversation (the rich-text editor, read-only for the conversation; the text as
// lines and as one long paragraph), the self-drawn edit (the friend list's search
// edit and the skin editor's number boxes) and the same edit keeping its text in the
// Chinese code page (the search program's box).
//
// The reference in the same run is a plain copy of the text. Every operation is to
// take at most 50 ms: 100 KB in 50 ms is 2.05 MB a second, the goal printed beside
// each figure (the counter "MPix/s" holds millions of bytes of text a second here; the
// 100 KB are 102,400 Latin characters, or 51,200 Chinese ones in the code page).
//
//   longtext_bench                              all of them, then the table
//   longtext_bench --benchmark_filter=Rich      the rich-text editor only
#include "controls/KelControlsStartup.h"
#include "controls/uKelRichViewEdit.h"
#include "controls/uKelSkinEdit.h"
#include "controls/uKelSkinScrollBar.h"
#include "form/KelSkinStartup.h"
#include "platform/display/Headless.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Windows.h"

#include "bench/support/RatioReport.h"
#include "bench/support/ToolkitSession.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace win;

constexpr size_t kChars = 100 * 1024;

enum class TShape { Lines, Paragraph, Word, Chinese };

// 100 KB of chat-like words: as lines of about 70 characters, or as one paragraph; or
// one word of 100 KB (a long link, a picture as text); or Chinese text, 100 KB in the
// search program's code page.
rtl::String LongText(TShape shape)
{
    if (shape == TShape::Word) {
        rtl::String t(kChars, u'x');
        for (size_t i = 0; i < kChars; ++i) t[i] = char16_t(u'a' + (i * 7) % 26);
        return t;
    }
    if (shape == TShape::Chinese) { // 100 KB in the Chinese code page: 51,200 characters
        const std::u16string phrase = u"搜索手机壳钢化膜保暖尖货双十一，我们再聊聊长消息";
        rtl::String t;
        while (t.size() < kChars / 2) t += phrase;
        t.resize(kChars / 2);
        return t;
    }
    const bool lines = shape == TShape::Lines;
    const std::u16string words[] = {u"the", u"quick", u"brown", u"fox", u"jumps", u"over", u"a", u"lazy",
                                    u"dog", u"while", u"we", u"talk", u"about", u"long", u"messages", u"again"};
    rtl::String t;
    size_t line = 0;
    for (size_t i = 0; t.size() < kChars; ++i) {
        const std::u16string& w = words[(i * 7 + i / 16) % 16];
        t += w;
        line += w.size() + 1;
        if (lines && line > 70) {
            t += u"\r\n";
            line = 0;
        } else {
            t += u' ';
        }
    }
    t.resize(kChars);
    return t;
}

void SetBytes(benchmark::State& state, double bytes)
{
    state.counters["MPix/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

display::THeadlessDesktop& Desktop() { return dynamic_cast<display::THeadlessDesktop&>(display::Current()); }

// Everything due now, the repaints included.
void Pump()
{
    while (win::ProcessPendingMessages() > 0 || Desktop().PendingInputCount() > 0) {
    }
}

void Queue(display::TInputKind kind, uint16_t vk)
{
    display::TInputEvent e;
    e.Kind = kind;
    e.VirtualKey = vk;
    e.Time = Desktop().Now();
    Desktop().QueueInput(e);
}

// One key with modifiers held around it, as a keyboard sends it; returns once the
// edit has done it and repainted.
void Key(uint16_t vk, std::initializer_list<uint16_t> held = {})
{
    for (uint16_t h : held) Queue(display::TInputKind::KeyDown, h);
    Queue(display::TInputKind::KeyDown, vk);
    Queue(display::TInputKind::KeyUp, vk);
    for (auto h = std::rbegin(held); h != std::rend(held); ++h) Queue(display::TInputKind::KeyUp, *h);
    Pump();
}

// A double click in the middle of a control; the clock then moves on, so the next
// click is a click of its own.
void DoubleClick(vcl::TControl* c)
{
    const rtl::TPoint p = c->ClientToScreen({c->Width() / 2, c->Height() / 2});
    for (display::TInputKind k : {display::TInputKind::MouseMove, display::TInputKind::MouseDown,
                                  display::TInputKind::MouseUp, display::TInputKind::MouseDown,
                                  display::TInputKind::MouseUp}) {
        display::TInputEvent e;
        e.Kind = k;
        e.Pos = {p.X, p.Y};
        e.HasPos = true;
        e.Time = Desktop().Now();
        Desktop().QueueInput(e);
    }
    Pump();
    Desktop().Advance(1000);
}

void ShowWithKeyboard(vcl::TForm* form, vcl::TWinControl* edit)
{
    form->Show();
    Pump();
    edit->SetFocus();
    Pump();
}

enum class TOp { Paste, SelectAll, ShiftHome, ShiftEnd, CtrlShiftHome, Delete };

// An edit of one kind on a shown form, with the keyboard: fills itself with the long
// text (not timed) and says what it holds, so a run that measured nothing fails.
struct TSubject {
    rtl::String Text;                        // what is pasted and filled in
    std::function<void()> Fill;              // the text in, nothing selected, the caret at its end
    std::function<void()> Empty;             // no text
    std::function<void()> CaretHome;         // the caret at the text's start
    std::function<void()> SelectAll;         // the select-all the edit has (not timed)
    std::function<size_t()> Length;          // characters held
    std::function<size_t()> Selected;        // characters selected
    std::function<void()> SelectAllKeys;     // the user's select-all
};

void Run(benchmark::State& state, TOp op, const TSubject& s)
{
    const rtl::String& text = s.Text;
    // What an edit holds of it: line breaks make paragraphs.
    const size_t held = text.size() - size_t(std::count_if(text.begin(), text.end(), [](char16_t c) {
                                            return c == u'\r' || c == u'\n';
                                        }));
    auto check = [&](bool ok, const char* what) {
        if (!ok) state.SkipWithError(what);
        return ok;
    };
    for (auto _ : state) {
        state.PauseTiming();
        switch (op) {
        case TOp::Paste: s.Empty(); vcl::Clipboard()->SetAsText(text); break;
        case TOp::CtrlShiftHome:
        case TOp::ShiftHome:
        case TOp::SelectAll: s.Fill(); break;
        case TOp::ShiftEnd: s.Fill(); s.CaretHome(); break;
        case TOp::Delete: s.Fill(); s.SelectAll(); break;
        }
        Pump();
        state.ResumeTiming();
        switch (op) {
        case TOp::Paste: Key('V', {VK_CONTROL}); break;
        case TOp::SelectAll: s.SelectAllKeys(); break;
        case TOp::ShiftHome: Key(VK_HOME, {VK_SHIFT}); break;
        case TOp::ShiftEnd: Key(VK_END, {VK_SHIFT}); break;
        case TOp::CtrlShiftHome: Key(VK_HOME, {VK_CONTROL, VK_SHIFT}); break;
        case TOp::Delete: Key(VK_BACK); break;
        }
        state.PauseTiming();
        bool ok = true;
        switch (op) {
        case TOp::Paste: ok = check(s.Length() == held, "the paste did not arrive"); break;
        case TOp::SelectAll:
        case TOp::CtrlShiftHome: ok = check(s.Selected() + 64 >= s.Length(), "not all selected"); break;
        case TOp::ShiftHome:
        case TOp::ShiftEnd: ok = check(s.Selected() > 0, "nothing selected"); break;
        case TOp::Delete: ok = check(s.Length() == 0, "the text was not deleted"); break;
        }
        if (!ok) break; // reported; the timing stays paused
        state.ResumeTiming();
    }
    SetBytes(state, double(kChars));
}

// ---- The rich-text editor, as the chat's input and conversation ----------------------

struct TRichSetup {
    benchsupport::TToolkitSession Session{[] {
        kelskin::RegisterLibraryUnits();
        kelskin::RegisterControlUnits();
    }};
    kelskin::TKelRichViewEdit* Edit = nullptr;
    rtl::String Text;

    // The chat's input (500 x 90) or its conversation (500 x 300, read-only), with its
    // skinned bar, and the text of a shape.
    TRichSetup(bool readOnly, TShape shape) : Text(LongText(shape))
    {
        auto* form = vcl::CreateForm<vcl::TForm>(vcl::Application);
        form->SetBounds(10, 10, 520, readOnly ? 320 : 110);
        auto* bar = new kelskin::TKelSkinScrollBar(form);
        bar->SetParent(form);
        bar->SetKind(vcl::sbVertical);
        bar->SetAlign(vcl::alRight);
        bar->SetWidth(10);
        Edit = new kelskin::TKelRichViewEdit(form);
        Edit->SetParent(form);
        Edit->SetAlign(vcl::alClient);
        Edit->Options = {richview::rvoAllowSelection, richview::rvoScrollToEnd, richview::rvoFormatInvalidate,
                         richview::rvoDblClickSelectsWord, richview::rvoFastFormatting};
        Edit->SetVScrollBar(bar);
        Edit->SetReadOnly(readOnly);
        ShowWithKeyboard(form, Edit);
    }
    TSubject Subject()
    {
        TSubject s;
        s.Text = Text;
        s.Fill = [this] {
            Edit->Clear();
            const bool ro = Edit->ReadOnly();
            Edit->SetReadOnly(false);
            Edit->InsertText(Text);
            Edit->SetReadOnly(ro);
        };
        s.Empty = [this] {
            Edit->Clear();
            Edit->Format();
        };
        s.CaretHome = [this] { Edit->SetCaret({0, 0}); };
        s.SelectAll = [this] { Edit->SelectAll(); };
        s.SelectAllKeys = [] { Key('A', {VK_CONTROL}); };
        s.Length = [this] {
            size_t n = 0;
            for (int i = 0; i < Edit->Document().ItemCount(); ++i) n += Edit->Document().Item(i).Text.size();
            return n;
        };
        s.Selected = [this] { return Edit->GetSelText().size(); };
        return s;
    }
};

void BM_RichInput(benchmark::State& state, TOp op, TShape shape)
{
    TRichSetup setup(false, shape);
    Run(state, op, setup.Subject());
}

void BM_RichConversation(benchmark::State& state, TOp op)
{
    TRichSetup setup(true, TShape::Lines);
    Run(state, op, setup.Subject());
}

// ---- The self-drawn edit ---------------------------------------------------------------

struct TSkinEditSetup {
    benchsupport::TToolkitSession Session;
    kelskin::TKelSkinEdit* Edit = nullptr;
    rtl::String Text;

    TSkinEditSetup(vcl::TEdition edition, TShape shape)
        : Session(
              [] {
                  kelskin::RegisterLibraryUnits();
                  kelskin::RegisterControlUnits();
              },
              edition),
          Text(LongText(shape))
    {
        auto* form = vcl::CreateForm<vcl::TForm>(vcl::Application);
        form->SetBounds(10, 10, 460, 80);
        Edit = new kelskin::TKelSkinEdit(form);
        Edit->SetParent(form);
        Edit->SetBounds(10, 10, 422, 36);
        ShowWithKeyboard(form, Edit);
    }
    TSubject Subject()
    {
        TSubject s;
        s.Text = Text;
        s.Fill = [this] {
            Edit->SetText(u"");
            Edit->SetUnicodeText(Text);
            Edit->SetCursorPos(int(Edit->Text().size()));
        };
        s.Empty = [this] { // scrolled back to the start, as a new edit is
            Edit->SetText(u"x");
            Edit->SetText(u"");
        };
        s.CaretHome = [this] { Edit->SetCursorPos(0); };
        s.SelectAll = [this] { Edit->SelectAll(); };
        // The edit has no Ctrl+A: a double click selects all.
        s.SelectAllKeys = [this] { DoubleClick(Edit); };
        s.Length = [this] { return Edit->UnicodeText().size(); };
        s.Selected = [this] { return Edit->SelLength() == 0 ? 0 : Edit->UnicodeText().size(); };
        return s;
    }
};

void BM_SkinEdit(benchmark::State& state, TOp op)
{
    TSkinEditSetup setup(vcl::TEdition::ZumList, TShape::Paragraph);
    Run(state, op, setup.Subject());
}

void BM_SkinEditChinese(benchmark::State& state, TOp op)
{
    TSkinEditSetup setup(vcl::TEdition::ZumList, TShape::Chinese);
    Run(state, op, setup.Subject());
}

void BM_SkinEditCodePage(benchmark::State& state, TOp op)
{
    TSkinEditSetup setup(vcl::TEdition::KelSearchDemo, TShape::Chinese);
    Run(state, op, setup.Subject());
}

// ---- The reference ---------------------------------------------------------------------

void BM_CopyText(benchmark::State& state)
{
    const rtl::String text = LongText(TShape::Paragraph);
    rtl::String copy;
    for (auto _ : state) {
        copy = text;
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state, double(kChars));
}

BENCHMARK(BM_CopyText);
#define LONGTEXT_OPS(NAME, ...)                                                                            \
    BENCHMARK_CAPTURE(NAME, paste, TOp::Paste __VA_OPT__(, ) __VA_ARGS__)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(NAME, select_all, TOp::SelectAll __VA_OPT__(, ) __VA_ARGS__)                        \
        ->Unit(benchmark::kMillisecond);                                                                   \
    BENCHMARK_CAPTURE(NAME, shift_home, TOp::ShiftHome __VA_OPT__(, ) __VA_ARGS__)                        \
        ->Unit(benchmark::kMillisecond);                                                                   \
    BENCHMARK_CAPTURE(NAME, shift_end, TOp::ShiftEnd __VA_OPT__(, ) __VA_ARGS__)                          \
        ->Unit(benchmark::kMillisecond);                                                                   \
    BENCHMARK_CAPTURE(NAME, ctrl_shift_home, TOp::CtrlShiftHome __VA_OPT__(, ) __VA_ARGS__)               \
        ->Unit(benchmark::kMillisecond);                                                                   \
    BENCHMARK_CAPTURE(NAME, delete, TOp::Delete __VA_OPT__(, ) __VA_ARGS__)->Unit(benchmark::kMillisecond)

LONGTEXT_OPS(BM_RichInput, TShape::Lines);
BENCHMARK_CAPTURE(BM_RichInput, paste_paragraph, TOp::Paste, TShape::Paragraph)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RichInput, select_all_paragraph, TOp::SelectAll, TShape::Paragraph)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RichInput, ctrl_shift_home_paragraph, TOp::CtrlShiftHome, TShape::Paragraph)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RichInput, delete_paragraph, TOp::Delete, TShape::Paragraph)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RichInput, paste_word, TOp::Paste, TShape::Word)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RichInput, select_all_word, TOp::SelectAll, TShape::Word)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RichInput, shift_home_word, TOp::ShiftHome, TShape::Word)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RichConversation, select_all, TOp::SelectAll)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RichConversation, shift_home, TOp::ShiftHome)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RichConversation, ctrl_shift_home, TOp::CtrlShiftHome)->Unit(benchmark::kMillisecond);
LONGTEXT_OPS(BM_SkinEdit);
LONGTEXT_OPS(BM_SkinEditChinese);
LONGTEXT_OPS(BM_SkinEditCodePage);

} // namespace

int main(int argc, char** argv)
{
    // 100 KB in 50 ms.
    constexpr double goal = double(kChars) / 1e6 / 0.050;
    std::vector<benchsupport::TRatioRow> rows;
    const char* names[] = {"BM_RichInput/paste", "BM_RichInput/select_all", "BM_RichInput/shift_home",
                           "BM_RichInput/shift_end", "BM_RichInput/ctrl_shift_home", "BM_RichInput/delete",
                           "BM_RichInput/paste_paragraph", "BM_RichInput/select_all_paragraph",
                           "BM_RichInput/ctrl_shift_home_paragraph", "BM_RichInput/delete_paragraph",
                           "BM_RichInput/paste_word", "BM_RichInput/select_all_word", "BM_RichInput/shift_home_word",
                           "BM_RichConversation/select_all", "BM_RichConversation/shift_home",
                           "BM_RichConversation/ctrl_shift_home", "BM_SkinEdit/paste", "BM_SkinEdit/select_all",
                           "BM_SkinEdit/shift_home", "BM_SkinEdit/shift_end", "BM_SkinEdit/ctrl_shift_home",
                           "BM_SkinEdit/delete", "BM_SkinEditChinese/paste", "BM_SkinEditChinese/select_all",
                           "BM_SkinEditChinese/shift_home", "BM_SkinEditChinese/shift_end",
                           "BM_SkinEditChinese/ctrl_shift_home", "BM_SkinEditChinese/delete",
                           "BM_SkinEditCodePage/paste", "BM_SkinEditCodePage/select_all",
                           "BM_SkinEditCodePage/shift_home", "BM_SkinEditCodePage/shift_end",
                           "BM_SkinEditCodePage/ctrl_shift_home", "BM_SkinEditCodePage/delete"};
    for (const char* n : names) rows.push_back({n + 3, n, "copy of the text", "BM_CopyText", 0, goal});
    return benchsupport::RunWithRatios(argc, argv, "longtext", rows);
}
