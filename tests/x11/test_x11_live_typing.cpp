// The three programs on a live X server, typed into as a user types: real key
// presses from the server (XTest), without a window manager, under openbox with its
// default configuration and under a window manager that focuses every new window.
// Each character arrives once; the text reads back through the edit and, after Home,
// Shift+End and Ctrl+C, through the X clipboard; windows that never take activation
// never take the keyboard; the keyboard comes back where it was after a face picker.
// In the chat input a selection ends under Right, and 100 KB pasted from another
// client's clipboard is pasted and selected at once.
// The programs before any X header (Xlib defines KeyPress and None).
#include "apps/common/frmKelFormSkinEditor.h"
#include "apps/kelsearchdemo/program/Unit2.h"
#include "apps/kelsearchdemo/program/frmSearchList.h"
#include "apps/kelskindemo/frmMain.h"
#include "apps/zumlist/Unit1.h"
#include "apps/zumlist/Unit2.h"
#include "apps/zumlist/Unit3.h"
#include "platform/win/Windows.h"

#include "tests/support/CpuTime.h"

#include "LiveProgram.h"

#include "ClipboardOwner.h"

#include <cstdio>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace x11test;
using richview::TRichViewEdit;
using richview::rvikText;

namespace {

// ASCII, the shifted row and Chinese by key symbol.
const std::u16string Typed = u"Hello ZumList 123 !@#$%^&*() ABC 你好世界";

std::string Utf8(const std::u16string& s) { return rtl::StringToUtf8(s); }

// The text of a rich-text editor: its text items in order.
std::u16string EditorText(TRichViewEdit* e)
{
    std::u16string out;
    for (int i = 0; i < e->Document().ItemCount(); ++i)
        if (e->Document().Item(i).Kind == rvikText) out += e->Document().Item(i).Text;
    return out;
}

int EditorPictures(TRichViewEdit* e)
{
    int n = 0;
    for (int i = 0; i < e->Document().ItemCount(); ++i) n += e->Document().Item(i).Graphic != nullptr;
    return n;
}

bool Focused(vcl::TWinControl* c) { return c && c->HandleAllocated() && win::GetFocus() == c->Handle(); }

class LiveTyping : public TLiveProgramTest {
protected:
    // Selects the line with the keys an edit has and copies it: what the clipboard
    // then holds, read by another client.
    std::string CopyLine()
    {
        Keyboard().Key(XK_Home);
        Keyboard().Key(XK_End, {XK_Shift_L});
        Keyboard().Key(XK_c, {XK_Control_L});
        std::string copied;
        PumpUntil([&] { return (copied = ReadClipboard()) != ""; });
        return copied;
    }

};

// ZumList's chat input: the text typed, once, in the editor and on the clipboard. A
// new chat window has the keyboard in its input box without a click.
TEST_P(LiveTyping, ZumListChatInputTakesEachKeyOnceAndCopiesTheLine)
{
    StartProgram("ZumList");
    TForm2* chat = OpenChat();
    ASSERT_NE(chat, nullptr) << "no chat window became active";
    EXPECT_TRUE(PumpUntil([&] { return Focused(chat->rvWrite); })) << "the new chat window's input has no keyboard";

    Keyboard().Type(Typed);
    EXPECT_TRUE(PumpUntil([&] { return EditorText(chat->rvWrite).size() >= Typed.size(); }));
    EXPECT_EQ(Utf8(EditorText(chat->rvWrite)), Utf8(Typed));
    EXPECT_EQ(CopyLine(), Utf8(Typed));
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// The face picker drops down over the chat without taking the keyboard, and when a
// face is chosen the keys go on into the chat input.
TEST_P(LiveTyping, AfterAFaceIsChosenTheChatInputHasTheKeys)
{
    StartProgram("ZumList");
    TForm2* chat = OpenChat();
    ASSERT_NE(chat, nullptr) << "no chat window became active";
    ASSERT_TRUE(PumpUntil([&] { return Focused(chat->rvWrite); }));
    Keyboard().Type(u"ab");
    ASSERT_TRUE(PumpUntil([&] { return EditorText(chat->rvWrite) == u"ab"; }));

    ClickOn(chat->btnInsertFace);
    ASSERT_TRUE(PumpUntil([&] {
        return chat->FacePicker() && XWin(chat->FacePicker()->Handle()) != 0 && chat->FacePicker()->Visible();
    })) << "the face picker never showed";
    TForm3* picker = chat->FacePicker();
    EXPECT_NE(XFocus(), XWin(picker->Handle())) << "the picker took the X keyboard focus";

    ClickOn(picker->Faces[3]);
    ASSERT_TRUE(PumpUntil([&] { return EditorPictures(chat->rvWrite) == 1 && !picker->Visible(); }))
        << "no face reached the input";
    EXPECT_TRUE(PumpUntil([&] {
        return win::GetActiveWindow() == chat->Handle() && Focused(chat->rvWrite) && XFocus() == XWin(chat->Handle());
    })) << "the keyboard did not come back to the chat input (active " << (win::GetActiveWindow() == chat->Handle())
        << ", input focused " << Focused(chat->rvWrite) << ", X focus " << XFocus() << ", chat " << XWin(chat->Handle())
        << ", picker " << XWin(picker->Handle()) << ")";

    Keyboard().Type(u"cd");
    EXPECT_TRUE(PumpUntil([&] { return EditorText(chat->rvWrite) == u"abcd"; }))
        << "typed after the face: " << Utf8(EditorText(chat->rvWrite));
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// KelSearchDemo's search edit (its text in the Chinese code page): every character
// once, while the suggestion list drops open under it without taking the keys.
TEST_P(LiveTyping, SearchEditTakesEachKeyOnceAndCopiesTheLine)
{
    StartProgram("KelSearchDemo");
    kelskin::TKelSkinEdit* edit = kelsearch::Form2->edt1;
    ClickOn(edit);
    ASSERT_TRUE(PumpUntil([&] { return Focused(edit); }));

    Keyboard().Type(Typed);
    EXPECT_TRUE(PumpUntil([&] { return edit->UnicodeText().size() >= Typed.size(); }));
    EXPECT_EQ(Utf8(edit->UnicodeText()), Utf8(Typed));
    EXPECT_TRUE(Focused(edit));
    EXPECT_EQ(CopyLine(), Utf8(Typed));
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// The suggestion list opens under the edit as "k10" is typed and stays open with its
// rows, the edit keeping the keys and its text unselected; Down moves into the list,
// Enter writes the chosen phrase into the edit and closes the list.
TEST_P(LiveTyping, SuggestionListStaysOpenWhileTypingAndEnterWritesTheChosenPhrase)
{
    StartProgram("KelSearchDemo");
    kelskin::TKelSkinEdit* edit = kelsearch::Form2->edt1;
    ClickOn(edit);
    ASSERT_TRUE(PumpUntil([&] { return Focused(edit); }));

    Keyboard().Type(u"k10");
    kelsearch::TSearchListForm* list = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        list = kelsearch::SearchListForm;
        return edit->UnicodeText() == u"k10" && list && XWin(list->Handle()) != 0;
    })) << "typed: " << Utf8(edit->UnicodeText());
    // The list shows its rows, and the edit keeps the keyboard and its text as typed.
    EXPECT_EQ(list->vdt1->RootNode()->Children.size(), 9u);
    EXPECT_NE(XFocus(), XWin(list->Handle())) << "the list took the X keyboard focus";
    EXPECT_TRUE(Focused(edit));
    EXPECT_EQ(edit->SelLength(), 0);

    Keyboard().Key(XK_Down);
    ASSERT_TRUE(PumpUntil([&] { return kelsearch::SearchListForm == list && Focused(list->vdt1); }))
        << "Down did not reach the open list (list " << (kelsearch::SearchListForm == list) << ", focus in edit "
        << Focused(edit) << ", text " << Utf8(edit->UnicodeText()) << ")";
    Keyboard().Key(XK_Return);
    EXPECT_TRUE(PumpUntil([&] { return !kelsearch::SearchListForm && edit->UnicodeText() == u"K10"; }))
        << "the edit holds " << Utf8(edit->UnicodeText());
    EXPECT_TRUE(PumpUntil([&] { return Focused(edit) && XFocus() == XWin(kelsearch::Form2->Handle()); }));
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// KelSkinDemo's skin editor (a modal dialog): "50" typed into the hue box is 50, read
// back through the box and the clipboard.
TEST_P(LiveTyping, SkinEditorHueBoxTakesEachKeyOnce)
{
    auto* main = dynamic_cast<kelskindemo::TMainForm*>(StartProgram("KelSkinDemo"));
    ASSERT_NE(main, nullptr);
    kelskin::TKelFormSkinEditorForm* editor = nullptr;
    std::string copied;
    // What the hue box held when last seen: a failed step cancels the editor, which
    // frees it before the test reports.
    std::string hue;
    auto holds = [&](const std::u16string& text) {
        hue = Utf8(editor->edtH->Text());
        return editor->edtH->Text() == text;
    };
    auto selected = [&](int length) {
        hue = Utf8(editor->edtH->Text());
        return editor->edtH->SelLength() == length;
    };
    win::RECT r{};
    win::GetWindowRect(main->Handle(), &r);
    const rtl::TRect b = main->ncbtn1->ClientRect();
    const rtl::TPoint menuButton{r.Left + (b.Left + b.Right) / 2, r.Top + (b.Top + b.Bottom) / 2};
    const std::string failed = RunSteps({
        {"open the skin editor", [&] { ClickAt(menuButton); },
         [&] {
             editor = dynamic_cast<kelskin::TKelFormSkinEditorForm*>(vcl::Screen->ActiveForm());
             return editor && XWin(editor->Handle()) != 0 && XFocus() == XWin(editor->Handle());
         },
         true},
        {"focus the hue box",
         [&] { ClickAt(editor->edtH->ClientToScreen({editor->edtH->Width() / 2, editor->edtH->Height() / 2})); }, [&] { return Focused(editor->edtH); }, true},
        {"select its text", [&] { Keyboard().Key(XK_Home); Keyboard().Key(XK_End, {XK_Shift_L}); },
         [&] { return selected(int(editor->edtH->Text().size())); }},
        {"type 50", [&] { Keyboard().Type(u"50"); }, [&] { return holds(u"50"); }},
        {"copy the line",
         [&] {
             Keyboard().Key(XK_Home);
             Keyboard().Key(XK_End, {XK_Shift_L});
             Keyboard().Key(XK_c, {XK_Control_L});
         },
         [&] { return selected(2); }},
        {"read the clipboard", [&] { RequestClipboard(); },
         [&] {
             auto answer = ClipboardAnswer();
             if (answer && *answer != "50") RequestClipboard(); // the copy may still be on its way
             return answer && (copied = *answer) == "50";
         }},
        {"close the editor", [&] { editor->Close(); }, [&] { return vcl::Screen->ActiveForm() == main; }},
    });
    EXPECT_EQ(failed, "") << "hue box holds " << hue << ", active form "
                          << (vcl::Screen->ActiveForm() ? Utf8(vcl::Screen->ActiveForm()->ClassName()) : "none")
                          << ", main form active in the window system " << (win::GetActiveWindow() == main->Handle());
    EXPECT_EQ(copied, "50");
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// In the chat input a selection ends where Right takes the caret: "hello world",
// Ctrl+A, Right and Backspace leave "hello worl", read back through the X clipboard.
TEST_P(LiveTyping, ZumListChatInputRightEndsTheSelectionAndBackspaceTakesOneCharacter)
{
    StartProgram("ZumList");
    TForm2* chat = OpenChat();
    ASSERT_NE(chat, nullptr) << "no chat window became active";
    ASSERT_TRUE(PumpUntil([&] { return Focused(chat->rvWrite); }));
    Keyboard().Type(u"hello world");
    ASSERT_TRUE(PumpUntil([&] { return EditorText(chat->rvWrite) == u"hello world"; }));
    Keyboard().Key(XK_a, {XK_Control_L});
    ASSERT_TRUE(PumpUntil([&] { return chat->rvWrite->GetSelText() == u"hello world"; })) << "Ctrl+A";
    Keyboard().Key(XK_Right);
    Keyboard().Key(XK_BackSpace);
    EXPECT_TRUE(PumpUntil([&] { return EditorText(chat->rvWrite) == u"hello worl"; }))
        << "the input holds " << Utf8(EditorText(chat->rvWrite));
    EXPECT_EQ(CopyLine(), "hello worl");
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// 100 KB another program put on the CLIPBOARD, pasted into the chat input with Ctrl+V
// and all selected with Ctrl+A: each takes the program a small part of a second, and
// the selection shows on the screen; Backspace then empties the input.
TEST_P(LiveTyping, ZumListChatInputPastesAndSelects100KBAtOnce)
{
    StartProgram("ZumList");
    TForm2* chat = OpenChat();
    ASSERT_NE(chat, nullptr) << "no chat window became active";
    richview::TRichViewEdit* input = chat->rvWrite;
    ASSERT_TRUE(PumpUntil([&] { return Focused(input); }));
    std::string text;
    while (text.size() < 100 * 1024) text += "a long pasted paragraph of words ";
    text.resize(100 * 1024);
    TOtherOwner owner(DisplayString(Check()), text);
    auto shown = [&] { return !win::GetUpdateRect(input->Handle(), nullptr, false); };
    const double paste = testkit::ThreadCpuMs([&] {
        Keyboard().Key(XK_v, {XK_Control_L});
        EXPECT_TRUE(PumpUntil([&] { return EditorText(input).size() == text.size() && shown(); }, 10000))
            << "the input holds " << EditorText(input).size() << " characters";
    });
    const double selectAll = testkit::ThreadCpuMs([&] {
        Keyboard().Key(XK_a, {XK_Control_L});
        EXPECT_TRUE(PumpUntil([&] { return input->GetSelText().size() == text.size() && shown(); }, 10000));
    });
    std::printf("100 KB: the paste took %.1f ms of the program's processor time, Ctrl+A %.1f ms\n", paste, selectAll);
    EXPECT_LT(paste, 500);
    EXPECT_LT(selectAll, 500);
    // The lines in view are highlighted (clHighlight, where no glyph stands).
    const rtl::TPoint at = input->ClientToScreen({0, 0});
    const gr32::TBitmap32 lines = ReadScreen(rtl::Bounds(at.X, at.Y, input->Width(), input->Height()));
    int highlighted = 0;
    for (int y = 0; y < lines.Height(); ++y)
        for (int x = 0; x < lines.Width(); ++x) highlighted += (lines.Pixel(x, y) & 0xFFFFFF) == 0x0078D7;
    EXPECT_GT(highlighted, lines.Width() * lines.Height() / 4) << "the selection does not show";
    Keyboard().Key(XK_BackSpace);
    EXPECT_TRUE(PumpUntil([&] { return EditorText(input).empty(); }));
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

INSTANTIATE_TEST_SUITE_P(Wm, LiveTyping, ::testing::Values(TWmKind::Bare, TWmKind::Openbox, TWmKind::FocusesNew),
                         [](const ::testing::TestParamInfo<TWmKind>& i) { return WmName(i.param); });

} // namespace
