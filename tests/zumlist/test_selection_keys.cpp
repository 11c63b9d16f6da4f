// How a selection ends under the caret keys, in every edit the friend list program
// shows (the chat's input and conversation, the search edit, the skin editor's number
// boxes) and in the toolkit's own edit (the file chooser's name): everything selected
// the way the edit selects everything, then one caret key without Shift, then
// Backspace. A key that ends the selection leaves Backspace one character to take.
#include "apps/common/frmKelFormSkinEditor.h"
#include "controls/uKelSkinSearchEdit.h"
#include "platform/vcl/FileChooser.h"
#include "platform/vcl/FileDialogs.h"
#include "tests/controls/EditKeySteps.h"
#include "tests/zumlist/ZumListTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace kelskin;
using namespace win;
using testkit::K;
using testkit::T;

class SelectionKeys : public zumlisttest::TZumListTest {
protected:
    SelectionKeys() : TZumListTest("zumlist_keys_") {}
    void TearDown() override
    {
        vcl::SetFileDialogPresenter(nullptr);
        TZumListTest::TearDown();
    }
    void Play(const std::vector<testkit::TEditStep>& steps)
    {
        testkit::QueueSteps(Input(), steps);
        RunFor(100 + 20 * steps.size());
    }
    void DoubleClick(vcl::TControl* c)
    {
        const rtl::TPoint p = c->ClientToScreen({c->Width() / 2, c->Height() / 2});
        RunFor(600); // apart from any click before
        Input().MoveTo(p.X, p.Y).Wait(20).Press().Release().Wait(50).Press().Release();
        RunFor(100);
    }
};

struct TKeyRow {
    const char* Key;
    testkit::TEditStep Step;
    // What each edit holds after the key and Backspace (the conversation, read-only:
    // where its caret went, nothing selected).
    const char* ChatInput;
    const char* Conversation;
    const char* SearchEdit;
    const char* NumberBox;
    const char* Chooser;
};

} // namespace

TEST_F(SelectionKeys, ACaretKeyWithoutShiftEndsTheSelectionInEveryEdit)
{
    // The self-drawn edit (search edit, number boxes) takes Left and Right one
    // character on from the caret, the selection ending there, does nothing with Right
    // at the end of the text, and takes no Up or Down; Home and End, with Ctrl or
    // without, go to the text's ends. Its select-all, a double click, leaves the caret
    // at the end.
    const std::vector<TKeyRow> rows = {
        // key            step                      chat input      conversation  search edit     number chooser
        {"Left", K(VK_LEFT), "hello world", "caret 0", "hello word", "13", "hello worl"},
        {"Right", K(VK_RIGHT), "hello worl", "caret 11", "", "0", "hello worl"},
        {"Home", K(VK_HOME), "hello world", "caret 0", "hello world", "123", "hello worl"},
        {"End", K(VK_END), "hello worl", "caret 11", "hello worl", "12", "hello worl"},
        {"Ctrl+Home", K(VK_HOME, false, true), "hello world", "caret 0", "hello world", "123", "hello worl"},
        {"Ctrl+End", K(VK_END, false, true), "hello worl", "caret 11", "hello worl", "12", "hello worl"},
        {"Up", K(VK_UP), "hello worl", "caret 11", "", "0", "hello worl"},
        {"Down", K(VK_DOWN), "hello worl", "caret 11", "", "0", "hello worl"},
    };

    TForm2* chat = vcl::CreateForm<TForm2>(vcl::Application);
    chat->Show();
    RunFor(300);
    auto chatInput = [&](const testkit::TEditStep& key) {
        chat->rvWrite->Clear();
        chat->rvWrite->Format();
        chat->rvWrite->SetFocus();
        Play({T(u"hello world"), K('A', false, true), key, K(VK_BACK)});
        std::u16string text;
        for (int i = 0; i < chat->rvWrite->Document().ItemCount(); ++i) text += chat->rvWrite->Document().Item(i).Text;
        return rtl::StringToUtf8(text);
    };
    auto conversation = [&](const testkit::TEditStep& key) {
        chat->rvOutput->Clear();
        chat->rvOutput->AddNL(u"hello world", 0, 0);
        chat->rvOutput->Format();
        chat->rvOutput->SetFocus();
        Play({K('A', false, true), key, K(VK_BACK)});
        if (chat->rvOutput->SelectionExists()) return "selected " + rtl::StringToUtf8(chat->rvOutput->GetSelText());
        return "caret " + std::to_string(chat->rvOutput->Caret().Offs);
    };

    auto* form = vcl::CreateForm<vcl::TForm>(vcl::Application);
    form->SetBounds(600, 100, 300, 100);
    auto* search = new TKelSkinSearchEdit(form);
    search->SetParent(form);
    search->SetBounds(10, 10, 200, 26);
    form->Show();
    RunFor(200);
    auto searchEdit = [&](const testkit::TEditStep& key) {
        search->SetText(u"");
        search->SetFocus();
        Play({T(u"hello world")});
        DoubleClick(search);
        Play({key, K(VK_BACK)});
        return rtl::StringToUtf8(search->Text());
    };

    auto* editor = new TKelFormSkinEditorForm(vcl::Application, MainSkinRes->kelsknrs1);
    editor->AfterConstruction();
    editor->Show();
    RunFor(300);
    auto numberBox = [&](const testkit::TEditStep& key) {
        editor->edtH->SetText(u"");
        editor->edtH->SetFocus();
        Play({T(u"123")});
        DoubleClick(editor->edtH);
        Play({key, K(VK_BACK)});
        return rtl::StringToUtf8(editor->edtH->Text());
    };

    vcl::SetFileDialogPresenter([](const vcl::TFileDialogRequest& r) { return vcl::ShowFileChooser(r); });
    const rtl::String folder = rtl::Utf8ToString(SkinFolder.Dir.string());
    auto chooser = [&](const testkit::TEditStep& key) {
        vcl::TOpenDialog open(nullptr);
        open.InitialDir = folder;
        open.FileName = u"hello world"; // put in selected
        testkit::QueueSteps(Input(), {key, K(VK_BACK), K(VK_RETURN)});
        Input().At(3000).Key(VK_ESCAPE); // in case Enter found no name to take
        const bool taken = open.Execute();
        Desktop().ClearInput();
        if (!taken) return std::string("cancelled");
        return rtl::StringToUtf8(open.FileName.substr(std::min(open.FileName.size(), folder.size() + 1)));
    };

    for (const TKeyRow& row : rows) {
        SCOPED_TRACE(row.Key);
        EXPECT_EQ(chatInput(row.Step), row.ChatInput) << "chat input";
        EXPECT_EQ(conversation(row.Step), row.Conversation) << "conversation";
        EXPECT_EQ(searchEdit(row.Step), row.SearchEdit) << "search edit";
        EXPECT_EQ(numberBox(row.Step), row.NumberBox) << "number box";
        EXPECT_EQ(chooser(row.Step), row.Chooser) << "file chooser";
    }
}

// The chat input: with Shift the same keys move the selection's active end from where
// it is; a surrogate pair is one character to the chooser's Backspace.
TEST_F(SelectionKeys, ShiftMovesTheSelectionsActiveEnd)
{
    TForm2* chat = vcl::CreateForm<TForm2>(vcl::Application);
    chat->Show();
    RunFor(300);
    auto* e = chat->rvWrite;
    e->SetFocus();
    Play({T(u"one two\rthree"), K(VK_HOME, true, true)});
    EXPECT_EQ(rtl::StringToUtf8(e->GetSelText()), "one two\r\nthree") << "Ctrl+Shift+Home from the end";
    Play({K(VK_END, true, true)});
    EXPECT_FALSE(e->SelectionExists()) << "Ctrl+Shift+End back to the anchor";
    Play({K(VK_HOME, false, true), K(VK_END, true), K(VK_RIGHT, true)});
    EXPECT_EQ(rtl::StringToUtf8(e->GetSelText()), "one two\r\n") << "Shift+End, Shift+Right over the paragraph end";
    Play({K(VK_LEFT)});
    EXPECT_EQ(e->Caret(), (richview::TRVPosition{0, 0})) << "Left: the selection's start";
    Play({K(VK_END, true, true), K(VK_RIGHT), T(u"!")});
    EXPECT_EQ(e->Document().Item(1).Text, u"three!") << "Right: the selection's end";

    vcl::SetFileDialogPresenter([](const vcl::TFileDialogRequest& r) { return vcl::ShowFileChooser(r); });
    vcl::TOpenDialog open(nullptr);
    open.InitialDir = rtl::Utf8ToString(SkinFolder.Dir.string());
    open.FileName = u"face\U0001F600";
    testkit::QueueSteps(Input(), {K(VK_END), K(VK_BACK), K(VK_RETURN)});
    Input().At(3000).Key(VK_ESCAPE);
    ASSERT_TRUE(open.Execute());
    Desktop().ClearInput();
    EXPECT_EQ(rtl::StringToUtf8(open.FileName), SkinFolder.Dir.string() + "/face");
}
