// The toolkit's own dialog windows on the headless desktop, answered by scripted keys:
// the message dialog (layout, buttons, default and cancel keys, the focus given back)
// and the file chooser (walking folders, filters, the default extension, the
// overwrite question).
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FileChooser.h"
#include "platform/text/DrawText.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/vcl/VclTestKit.h"

#include <filesystem>
#include <fstream>

using namespace vcl;
using namespace win;

namespace {

namespace fs = std::filesystem;

class DialogWindows : public vcltest::TVclTest {
protected:
    void SetUp() override
    {
        TVclTest::SetUp();
        // Every message shows as the toolkit's window (and is recorded).
        SetDialogPresenter([this](const TDialogRequest& r) {
            Dialogs.push_back(r);
            return ShowDialogWindow(r);
        });
    }
    void TearDown() override
    {
        SetFileDialogPresenter(nullptr);
        TVclTest::TearDown();
    }
    // Keys 50 ms apart, from 50 ms on.
    testkit::TInputScript Keys()
    {
        testkit::TInputScript s = Input();
        s.Wait(50);
        return s;
    }
};

TButton* Button(TComponent* form, int i) { return dynamic_cast<TButton*>(form->FindComponent(u"Button" + IntToStr(i))); }

TEST_F(DialogWindows, AMessageDialogWrapsItsTextAndCentresItsButtonsUnderIt)
{
    TDialogRequest r;
    r.Kind = TDialogKind::MessageDlg;
    r.DlgType = mtConfirmation;
    r.Buttons = mbYesNoCancel;
    r.Caption = u"Confirm";
    r.Text = u"The settings file was changed by another program while the editor was open. Keep the changes "
             u"made here and overwrite it?";
    std::unique_ptr<TCustomForm> form(CreateMessageDialog(r));
    auto* text = dynamic_cast<TLabel*>(form->FindComponent(u"Message"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Width(), MessageTextWidth);
    EXPECT_GE(text->Height(), 2 * text->Canvas()->TextHeight(u"Wg")) << "the long text is wrapped";
    EXPECT_GE(text->Left(), 12 + 32) << "the text stands right of the icon";
    EXPECT_EQ(form->Caption(), u"Confirm");

    const std::vector<String> captions{u"&Yes", u"&No", u"Cancel"};
    ASSERT_EQ(Button(form.get(), 4), nullptr);
    for (int i = 1; i <= 3; ++i) {
        TButton* b = Button(form.get(), i);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Caption(), captions[size_t(i - 1)]);
        EXPECT_GE(b->Top(), text->Top() + text->Height()) << "buttons under the text";
        EXPECT_EQ(b->Default(), i == 1);
        EXPECT_EQ(b->Cancel, i == 3);
    }
    const int left = Button(form.get(), 1)->Left();
    const int right = form->ClientWidth() - (Button(form.get(), 3)->Left() + Button(form.get(), 3)->Width());
    EXPECT_LE(std::abs(left - right), 1) << "the row of buttons is centred";

    // A short text keeps its one line's width and the dialog stays small.
    r.Text = u"Saved.";
    r.Kind = TDialogKind::Message;
    form.reset(CreateMessageDialog(r));
    text = dynamic_cast<TLabel*>(form->FindComponent(u"Message"));
    EXPECT_LT(text->Width(), 100);
    EXPECT_LT(form->Width(), 240);
    ASSERT_NE(Button(form.get(), 1), nullptr);
    EXPECT_EQ(Button(form.get(), 2), nullptr);

    // A short text under a long caption: the box widens so the title can be read, up to
    // the width of a wrapped text's box, with its button still centred.
    r.Caption = u"KelSkin.Demo, the search program's own caption";
    form.reset(CreateMessageDialog(r));
    EXPECT_GE(form->ClientWidth(), form->Canvas()->TextWidth(r.Caption));
    const int one = Button(form.get(), 1)->Left();
    EXPECT_LE(std::abs(one - (form->ClientWidth() - one - Button(form.get(), 1)->Width())), 1);
    r.Caption = String(200, u'W');
    form.reset(CreateMessageDialog(r));
    EXPECT_LE(form->ClientWidth(), 12 + 32 + 12 + MessageTextWidth + 12);
}

// Long texts never run past the box and the box stays inside the work area: a word
// longer than a line breaks inside it, and a text taller than the work area allows
// shows the whole lines that fit, the last ending with "...". On the default monitor
// and on a small one narrower than a box of MessageTextWidth.
TEST_F(DialogWindows, ALongTextStaysInsideTheBoxAndTheBoxInsideTheWorkArea)
{
    String unbroken = u"搜索：";
    for (int i = 0; i < 10000; ++i) unbroken.push_back(char16_t(u'a' + i % 26));
    String words, lines;
    for (int i = 0; i < 2000; ++i) words += u"word" + IntToStr(i) + u" ";
    for (int i = 0; i < 300; ++i) lines += u"line " + IntToStr(i) + u"\n";
    const String shortWord(150, u'x'); // a few lines: all of it shows
    struct Text {
        const char* what;
        const String& text;
        bool cut;
    };
    const Text texts[] = {{"10,000 characters without a space", unbroken, true},
                          {"a long text of words", words, true},
                          {"a text of many lines", lines, true},
                          {"a word of a few lines", shortWord, false}};
    const display::TMonitor small{{0, 0, 360, 300}, {0, 0, 360, 270}};
    for (const display::TMonitor& monitor : {display::THeadlessDesktop::DefaultMonitor(), small}) {
        Desktop().SetMonitors({monitor});
        const rtl::TRect work = monitor.Work;
        for (const Text& t : texts) {
            SCOPED_TRACE(std::string(t.what) + " on a work area " + std::to_string(work.Width()) + " wide");
            TDialogRequest r;
            r.Kind = TDialogKind::MessageDlg;
            r.DlgType = mtInformation;
            r.Text = t.text;
            std::unique_ptr<TCustomForm> form(CreateMessageDialog(r));
            PlaceOverActiveForm(form.get());
            const rtl::TRect box = form->BoundsRect();
            EXPECT_TRUE(box.Left >= work.Left && box.Top >= work.Top && box.Right <= work.Right &&
                        box.Bottom <= work.Bottom)
                << "the box " << box.Left << "," << box.Top << "," << box.Right << "," << box.Bottom;
            auto* text = dynamic_cast<TLabel*>(form->FindComponent(u"Message"));
            ASSERT_NE(text, nullptr);
            EXPECT_LE(text->Left() + text->Width(), form->ClientWidth() - 12);
            EXPECT_LE(text->Width(), MessageTextWidth);
            EXPECT_LE(text->Top() + text->Height(), Button(form.get(), 1)->Top()) << "the text above the button";
            EXPECT_LE(Button(form.get(), 1)->Top() + Button(form.get(), 1)->Height(), form->ClientHeight());

            // What the label draws: every line inside it; a cut text ends with "...".
            const text::TTextLayout layout =
                text::LayoutText(text->Font()->TextFont(), t.text, text->ClientRect(),
                                 text::DT_WORDBREAK | text::DT_EDITCONTROL | text::DT_END_ELLIPSIS | text::DT_NOPREFIX);
            ASSERT_FALSE(layout.Lines.empty());
            for (const text::TLayoutLine& line : layout.Lines) EXPECT_LE(line.X + line.Width, text->Width());
            EXPECT_LE(layout.Height, text->Height());
            const String& last = layout.Lines.back().Text;
            EXPECT_EQ(last.size() >= 3 && last.compare(last.size() - 3, 3, u"...") == 0, t.cut) << StringToUtf8(last);
            if (&t.text == &lines) {
                EXPECT_EQ(last, u"line " + IntToStr(static_cast<int>(layout.Lines.size()) - 1) + u"...")
                    << "the last line shown keeps its text before the ellipsis";
            }

            // On the screen: nothing drawn right of the label, and a cut text's lines
            // fill it to its bottom.
            form->Show();
            RunFor(50);
            const gr32::TBitmap32 shot = CaptureWindow(form->Handle());
            const rtl::TPoint at = text->ClientToScreen({0, 0});
            const int x0 = at.X - box.Left, y0 = at.Y - box.Top;
            const uint32_t face = shot.Pixel(x0 + text->Width() + 4, y0 + 2) & 0xFFFFFF;
            int stray = 0, lastInk = -1;
            for (int y = y0; y < y0 + text->Height(); ++y) {
                for (int x = x0 + text->Width(); x < shot.Width() - 6; ++x) stray += (shot.Pixel(x, y) & 0xFFFFFF) != face;
                for (int x = x0; x < x0 + text->Width(); ++x)
                    if ((shot.Pixel(x, y) & 0xFFFFFF) != face) lastInk = y - y0;
            }
            EXPECT_EQ(stray, 0) << "pixels right of the label";
            if (t.cut) {
                EXPECT_GE(lastInk, text->Height() - layout.LineHeight) << "the last line shown is drawn";
            }
            form->Hide();
        }
    }
}

TEST_F(DialogWindows, KeysAnswerTheMessageDialogs)
{
    TDialogRequest yesNo;
    yesNo.Kind = TDialogKind::MessageDlg;
    yesNo.Buttons = mbYesNo;
    TDialogRequest yesNoCancel = yesNo;
    yesNoCancel.Buttons = mbYesNoCancel;
    TDialogRequest box;
    box.Kind = TDialogKind::MessageBox;
    auto boxOf = [&](UINT flags) {
        TDialogRequest r = box;
        r.Flags = flags;
        return r;
    };
    TDialogRequest message;
    struct Case {
        const char* what;
        TDialogRequest request;
        std::vector<uint16_t> keys; // 0: type 'n'
        int answer;
    };
    const Case cases[] = {
        {"ShowMessage, Enter", message, {VK_RETURN}, mrOk},
        {"ShowMessage, Esc", message, {VK_ESCAPE}, mrOk},
        {"Yes/No, Enter presses Yes", yesNo, {VK_RETURN}, mrYes},
        {"Yes/No, Esc answers No", yesNo, {VK_ESCAPE}, mrNo},
        {"Yes/No, Right moves to No", yesNo, {VK_RIGHT, VK_RETURN}, mrNo},
        {"Yes/No, Tab then Space", yesNo, {VK_TAB, VK_SPACE}, mrNo},
        {"Yes/No, the accelerator", yesNo, {0}, mrNo},
        {"Yes/No/Cancel, Esc", yesNoCancel, {VK_ESCAPE}, mrCancel},
        {"MB_OK, Esc", boxOf(MB_OK), {VK_ESCAPE}, IDOK},
        {"MB_OKCANCEL, Esc", boxOf(MB_OKCANCEL), {VK_ESCAPE}, IDCANCEL},
        {"MB_YESNO, Esc does nothing", boxOf(MB_YESNO), {VK_ESCAPE, VK_RETURN}, IDYES},
        {"MB_YESNO | MB_DEFBUTTON2, Enter", boxOf(MB_YESNO | 0x100), {VK_RETURN}, IDNO},
        {"MB_ABORTRETRYIGNORE, Tab Tab Enter", boxOf(MB_ABORTRETRYIGNORE), {VK_TAB, VK_TAB, VK_RETURN}, IDIGNORE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto script = Keys();
        for (uint16_t k : c.keys) {
            if (k) script.Key(k);
            else script.Type(u"n");
            script.Wait(50);
        }
        EXPECT_EQ(ShowDialogWindow(c.request), c.answer);

        EXPECT_EQ(vcl::Screen->ActiveForm(), nullptr) << "the dialog is gone";
    }
}

TEST_F(DialogWindows, TheWindowsCloseAnswersAsCancelOrIsRefused)
{
    // Asks the active window (the dialog) to close every 50 ms.
    int closes = 0;
    auto* closer = new TTimer(Application);
    closer->SetInterval(50);
    closer->OnTimer = [&](TObject*) {
        ++closes;
        PostMessage(GetActiveWindow(), WM_CLOSE, 0, 0);
    };
    TDialogRequest r;
    r.Kind = TDialogKind::MessageDlg;
    r.Buttons = mbYesNo;
    EXPECT_EQ(ShowDialogWindow(r), mrNo) << "a close answers as Esc does";
    EXPECT_EQ(closes, 1);
    // A Yes/No box has no close: closes are refused until Enter answers.
    closes = 0;
    Input().Wait(175).Key(VK_RETURN);
    EXPECT_EQ(ShowMessageBox(u"Sure?", u"Box", MB_YESNO), IDYES);
    EXPECT_EQ(closes, 3);
    closer->Free();
}

TEST_F(DialogWindows, TheDialogSitsOverTheActiveFormAndGivesItsFocusBack)
{
    TForm* form = vcltest::ShownForm(200, 150, 400, 300);
    auto* first = new TButton(form);
    first->SetParent(form);
    first->SetBounds(10, 10, 75, 25);
    auto* second = new TButton(form);
    second->SetParent(form);
    second->SetBounds(10, 50, 75, 25);
    RunFor(50);
    second->SetFocus();
    RunFor(50);
    ASSERT_EQ(GetFocus(), second->Handle());

    TDialogRequest r;
    r.Text = u"Done.";
    std::unique_ptr<TCustomForm> dialog(CreateMessageDialog(r));
    PlaceOverActiveForm(dialog.get());
    const rtl::TRect b = dialog->BoundsRect();
    EXPECT_LE(std::abs((b.Left + b.Right) / 2 - 400), 1);
    EXPECT_LE(std::abs((b.Top + b.Bottom) / 2 - 300), 1);
    EXPECT_EQ(dialog->ParentWindow(), form->Handle()) << "owned by the active form";
    dialog.reset();

    Keys().Key(VK_RETURN);
    ShowMessage(u"Done.");
    RunFor(50);
    EXPECT_EQ(GetActiveWindow(), form->Handle());
    EXPECT_EQ(GetFocus(), second->Handle()) << "the keys go back where they were";
    EXPECT_EQ(Dialogs.size(), 1u);
}

// ---------------------------------------------------------------------------
// The chooser

class Chooser : public DialogWindows {
protected:
    void SetUp() override
    {
        DialogWindows::SetUp();
        std::string tmpl = (fs::temp_directory_path() / "vcl-chooser-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        FRoot = tmpl;
        for (const char* f : {"notes.txt", "photo.PNG", "draw.bmp", ".hidden.png", "sub/inner.png", "sub/old.xml"}) {
            fs::create_directories((FRoot / f).parent_path());
            std::ofstream(FRoot / f) << "x";
        }
        fs::create_directories(FRoot / "sub" / "deeper");
        SetFileDialogPresenter([](const TFileDialogRequest& r) { return ShowFileChooser(r); });
        Root = Utf8ToString(FRoot.string());
    }
    void TearDown() override
    {
        fs::remove_all(FRoot);
        DialogWindows::TearDown();
    }
    // The keys as a user types them: names as text, the rest as key presses.
    struct Step {
        std::u16string Text;
        uint16_t Key = 0;
        bool Shift = false;
    };
    void Play(const std::vector<Step>& steps)
    {
        auto script = Keys();
        for (const Step& s : steps) {
            if (!s.Text.empty()) script.Type(s.Text);
            else if (s.Shift) script.KeyDown(VK_SHIFT).Key(s.Key).KeyUp(VK_SHIFT);
            else script.Key(s.Key);
            script.Wait(50);
        }
    }
    static Step K(uint16_t key, bool shift = false) { return Step{u"", key, shift}; }
    static Step T(const std::u16string& text) { return Step{text, 0, false}; }

    fs::path FRoot;
    String Root;
};

TEST_F(Chooser, KeysWalkFoldersPickFilesThroughTheFilterAndAddTheDefaultExtension)
{
    TOpenDialog open(nullptr);
    open.Filter = u"Pictures|*.png;*.bmp|Text|*.txt|All files|*.*";
    open.InitialDir = Root;
    struct Case {
        const char* what;
        int filterIndex;
        const char16_t* defaultExt;
        std::vector<Step> keys;
        const char16_t* answer; // under the root; nullptr: cancelled
    };
    // The root lists "..", "sub", then the files the filter lets through, by name
    // without regard to case (the hidden one never): draw.bmp, photo.PNG.
    const Case cases[] = {
        {"a typed name", 1, u"", {T(u"draw.bmp"), K(VK_RETURN)}, u"/draw.bmp"},
        {"the last of the list", 1, u"", {K(VK_TAB), K(VK_END), K(VK_RETURN)}, u"/photo.PNG"},
        {"the arrows, then the name into the edit", 1, u"",
         {K(VK_TAB), K(VK_DOWN), K(VK_DOWN), K(VK_TAB, true), K(VK_RETURN)}, u"/draw.bmp"},
        {"another filter index", 2, u"", {K(VK_TAB), K(VK_END), K(VK_RETURN)}, u"/notes.txt"},
        {"the file type changed by keys", 1, u"",
         {K(VK_TAB), K(VK_TAB), K(VK_DOWN), K(VK_TAB, true), K(VK_END), K(VK_RETURN)}, u"/notes.txt"},
        {"a typed mask", 1, u"", {T(u"*.txt"), K(VK_RETURN), K(VK_TAB), K(VK_END), K(VK_RETURN)}, u"/notes.txt"},
        {"a typed folder, then a name and the default extension", 1, u"png",
         {T(u"sub"), K(VK_RETURN), T(u"inner"), K(VK_RETURN)}, u"/sub/inner.png"},
        {"into a folder from the list and out again", 1, u"",
         {K(VK_TAB), K(VK_DOWN), K(VK_RETURN), K(VK_HOME), K(VK_RETURN), K(VK_END), K(VK_RETURN)}, u"/photo.PNG"},
        {"Backspace goes up", 1, u"",
         {T(u"sub/deeper"), K(VK_RETURN), K(VK_TAB), K(VK_BACK), K(VK_END), K(VK_RETURN)}, u"/sub/inner.png"},
        {"Esc cancels", 1, u"", {T(u"draw.bmp"), K(VK_ESCAPE)}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open.FileName = u"kept";
        open.FilterIndex = c.filterIndex;
        open.DefaultExt = c.defaultExt;
        Play(c.keys);
        const bool chosen = open.Execute();
        EXPECT_EQ(chosen, c.answer != nullptr);
        EXPECT_EQ(open.FileName, c.answer ? Root + c.answer : String(u"kept"));
        EXPECT_EQ(vcl::Screen->ActiveForm(), nullptr) << "the chooser is gone";
    }
    EXPECT_TRUE(Dialogs.empty());
}

TEST_F(Chooser, SavingOverAFileAsksFirstAndOpeningAMissingOneIsRefused)
{
    TSaveDialog save(nullptr);
    save.Filter = u"Settings|*.xml";
    save.DefaultExt = u"xml";
    save.InitialDir = Root + u"/sub";
    save.Options.Include(ofOverwritePrompt);
    // "old" becomes old.xml, which exists: No keeps the chooser open with the name
    // selected, so the next name replaces it; Yes takes it.
    Play({T(u"old"), K(VK_RETURN), T(u"n"), T(u"fresh"), K(VK_RETURN)});
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, Root + u"/sub/fresh.xml");
    ASSERT_EQ(DialogTexts(), std::vector<std::string>{"old.xml already exists.\nDo you want to replace it?"});
    EXPECT_EQ(Dialogs[0].DlgType, mtWarning);
    Play({T(u"old"), K(VK_RETURN), T(u"y")});
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, Root + u"/sub/old.xml");
    EXPECT_EQ(Dialogs.size(), 2u);
    // Without the option nothing is asked.
    save.Options.Exclude(ofOverwritePrompt);
    Play({T(u"old"), K(VK_RETURN)});
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(Dialogs.size(), 2u);
    // A name in a folder that does not exist is refused.
    Play({T(u"nowhere/x"), K(VK_RETURN), K(VK_RETURN), K(VK_ESCAPE)});
    EXPECT_FALSE(save.Execute());
    ASSERT_EQ(Dialogs.size(), 3u);
    EXPECT_EQ(Dialogs[2].DlgType, mtError);

    TOpenDialog open(nullptr);
    open.InitialDir = Root;
    open.Options.Include(ofFileMustExist);
    Play({T(u"missing.txt"), K(VK_RETURN), K(VK_RETURN), T(u"notes.txt"), K(VK_RETURN)});
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, Root + u"/notes.txt");
    ASSERT_EQ(Dialogs.size(), 4u);
    EXPECT_NE(rtl::StringToUtf8(Dialogs[3].Text).find("File not found"), std::string::npos);
}

// A folder of 38 pictures: "..", then pic01.png .. pic38.png, more rows than the list
// shows. Steps run 100 ms apart inside the chooser's modal loop, each checking what the
// input queued by the one before did.
TEST_F(Chooser, TheListScrollsByItsBarAndTheKeysKeepTheBarInStep)
{
    fs::create_directories(FRoot / "many");
    for (int i = 1; i <= 38; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "pic%02d.png", i);
        std::ofstream(FRoot / "many" / name) << "x";
    }
    TOpenDialog open(nullptr);
    open.Filter = u"Pictures|*.png";
    open.InitialDir = Root + u"/many";

    TCustomControl* list = nullptr;
    HWND bar = nullptr;
    int page = 0, rowHeight = 0;
    rtl::TRect box;
    auto info = [&] {
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        EXPECT_TRUE(GetScrollInfo(bar, SB_CTL, &si));
        return si;
    };
    auto thumb = [&] {
        SCROLLBARINFO sbi;
        SendMessage(bar, SBM_GETSCROLLBARINFO, 0, reinterpret_cast<LPARAM>(&sbi));
        return sbi;
    };
    const std::vector<std::function<void()>> steps = {
        [&] {
            list = dynamic_cast<TCustomControl*>(vcl::Screen->ActiveForm()->FindComponent(u"FileList"));
            ASSERT_NE(list, nullptr);
            bar = GetWindow(list->Handle(), GW_CHILD);
            ASSERT_EQ(GetClassNameStr(bar), u"ScrollBar");
            box = rtl::Bounds(list->ClientOrigin().X, list->ClientOrigin().Y, list->Width(), list->Height());
            RECT r;
            GetWindowRect(bar, &r);
            EXPECT_EQ(r, (RECT{box.Right - 1 - GetSystemMetrics(SM_CXVSCROLL), box.Top + 1, box.Right - 1,
                               box.Bottom - 1}))
                << "along the list's right edge, inside its frame";
            rowHeight = list->Canvas()->TextHeight(u"Wg") + 4;
            page = (list->Height() - 4) / rowHeight;
            const SCROLLINFO si = info();
            EXPECT_EQ(si.nMin, 0);
            EXPECT_EQ(si.nMax, 38) << "a row each: .. and 38 pictures";
            EXPECT_EQ(int(si.nPage), page) << "the rows the list shows";
            EXPECT_LT(page, 39);
            EXPECT_EQ(si.nPos, 0);
            Input().Key(VK_TAB);
        },
        [&] {
            EXPECT_EQ(GetFocus(), list->Handle());
            Input().Key(VK_END);
        },
        [&] {
            EXPECT_EQ(info().nPos, 39 - page) << "End: the last file in view";
            Input().Key(VK_PRIOR).Wait(20).Key(VK_PRIOR);
        },
        [&] {
            EXPECT_EQ(info().nPos, 40 - 2 * page) << "two Page Ups: the selection at 38 - 2 x (page - 1), the first row";
            Input().Key(VK_HOME);
        },
        [&] {
            EXPECT_EQ(info().nPos, 0);
            Input().Key(VK_NEXT).Wait(20).Key(VK_NEXT);
        },
        [&] {
            EXPECT_EQ(info().nPos, page - 1) << "two Page Downs: the selection at 2 x (page - 1), the last row";
            Input().MoveTo(box.Left + 40, box.Top + 40).Wheel(-120);
        },
        [&] {
            EXPECT_EQ(info().nPos, page + 2) << "a notch of the wheel: three rows";
            Input().Click(box.Right - 9, box.Top + 1 + thumb().xyThumbBottom + 3);
        },
        [&] {
            EXPECT_EQ(info().nPos, std::min(2 * page + 2, 39 - page)) << "a click in the track: a page";
            const SCROLLBARINFO sbi = thumb();
            const int middle = box.Top + 1 + (sbi.xyThumbTop + sbi.xyThumbBottom) / 2;
            Input().PressAt(box.Right - 9, middle).Wait(20).MoveTo(box.Right - 9, middle - 40).Wait(20).MoveTo(
                box.Right - 9, box.Bottom + 100).Wait(20).ReleaseAt(box.Right - 9, box.Bottom + 100);
        },
        [&] {
            EXPECT_EQ(info().nPos, 39 - page) << "the thumb dragged to the end";
            EXPECT_EQ(GetFocus(), list->Handle()) << "the bar never takes the focus";
            // The last row shown is the last picture: clicked, then taken by Enter.
            Input().Click(box.Left + 60, box.Top + 2 + (page - 1) * rowHeight + rowHeight / 2).Wait(50).Key(VK_RETURN);
        },
    };
    size_t next = 0;
    auto* timer = new TTimer(Application);
    timer->SetInterval(100);
    timer->OnTimer = [&](TObject*) {
        if (next < steps.size()) steps[next++]();
    };
    Keys().Wait(2000).Key(VK_ESCAPE); // should a step fail to end it
    ASSERT_TRUE(open.Execute());
    timer->Free();
    EXPECT_EQ(next, steps.size());
    EXPECT_EQ(open.FileName, Root + u"/many/pic38.png");
}

TEST(FileMasks, MatchWithoutRegardToCase)
{
    const struct {
        const char16_t* name;
        const char16_t* masks;
        bool match;
    } cases[] = {
        {u"a.PNG", u"*.png;*.bmp", true}, {u"a.bmp", u"*.png; *.bmp", true}, {u"a.gif", u"*.png;*.bmp", false},
        {u"README", u"*.*", true},        {u"x.txt", u"", true},             {u"x.txt", u"a?.txt", false},
        {u"ab.txt", u"a?.txt", true},
    };
    for (const auto& c : cases) EXPECT_EQ(MatchesMasks(c.name, c.masks), c.match) << rtl::StringToUtf8(c.name);
}

} // namespace

// ---------------------------------------------------------------------------
// The desktop's chooser: a stand-in "zenity" / "kdialog" on PATH records how it was
// asked and answers as its exit status says.

class DesktopChooser : public Chooser {
protected:
    void SetUp() override
    {
        Chooser::SetUp();
        FOldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        fs::create_directories(FRoot / "bin");
        setenv("PATH", ((FRoot / "bin").string() + ":" + FOldPath).c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", FOldPath.c_str(), 1);
        Chooser::TearDown();
    }
    // A chooser program that writes its arguments, one a line, prints `answer` and
    // exits with `status`.
    void Fake(const char* program, const std::string& answer, int status)
    {
        const fs::path p = FRoot / "bin" / program;
        std::ofstream(p) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (FRoot / "args").string() << "'\nprintf '%s\\n' '"
                         << answer << "'\nexit " << status << "\n";
        fs::permissions(p, fs::perms::owner_all);
    }
    std::vector<std::string> Args()
    {
        std::ifstream in(FRoot / "args");
        std::vector<std::string> r;
        for (std::string line; std::getline(in, line);) r.push_back(line);
        return r;
    }
    std::string FOldPath;
};

TEST_F(DesktopChooser, ZenityIsAskedWithTheDialogsTitleFiltersAndStartAndAnswers)
{
    TFileDialogRequest r;
    r.Kind = TFileDialogKind::Save;
    r.Title = u"Save the chat";
    r.Filters = ParseFilter(u"Pages|*.html;*.htm|All files|*.*");
    r.FilterIndex = 2;
    r.InitialDir = Root;
    r.FileName = u"chat";
    r.Options.Include(ofOverwritePrompt);
    Fake("zenity", "/home/me/chat.html", 0);
    std::optional<String> answer;
    ASSERT_TRUE(RunDesktopChooser(r, TFileChooserChoice::Desktop, answer));
    EXPECT_EQ(answer, std::optional<String>(u"/home/me/chat.html"));
    EXPECT_EQ(Args(), (std::vector<std::string>{"--file-selection", "--title=Save the chat", "--save",
                                                 "--confirm-overwrite", "--filename=" + FRoot.string() + "/chat",
                                                 "--file-filter=All files | *",
                                                 "--file-filter=Pages | *.html *.htm"}))
        << "the selected filter comes first";

    // Cancelled (status 1); a failure (another status) lets the next chooser try.
    Fake("zenity", "", 1);
    answer = u"x";
    ASSERT_TRUE(RunDesktopChooser(r, TFileChooserChoice::Zenity, answer));
    EXPECT_EQ(answer, std::nullopt);
    Fake("zenity", "", 5);
    Fake("kdialog", "/k/chosen.html", 0);
    r.Kind = TFileDialogKind::Open;
    ASSERT_TRUE(RunDesktopChooser(r, TFileChooserChoice::Desktop, answer));
    EXPECT_EQ(answer, std::optional<String>(u"/k/chosen.html"));
    EXPECT_EQ(Args(), (std::vector<std::string>{"--title", "Save the chat", "--getopenfilename",
                                                 FRoot.string() + "/chat", "*|All files", "*.html *.htm|Pages"}))
        << "kdialog's filter lines (one argument)";
    EXPECT_FALSE(RunDesktopChooser(r, TFileChooserChoice::Zenity, answer)) << "zenity alone failed";
    fs::remove(FRoot / "bin" / "zenity");
    fs::remove(FRoot / "bin" / "kdialog");
    setenv("PATH", (FRoot / "bin").string().c_str(), 1);
    EXPECT_FALSE(RunDesktopChooser(r, TFileChooserChoice::Desktop, answer)) << "none installed";
}

TEST(FileChooserChoice, ReadFromItsVariable)
{
    EXPECT_EQ(ParseFileChooserChoice(nullptr), TFileChooserChoice::Desktop);
    EXPECT_EQ(ParseFileChooserChoice(""), TFileChooserChoice::Desktop);
    EXPECT_EQ(ParseFileChooserChoice("Toolkit"), TFileChooserChoice::Toolkit);
    EXPECT_EQ(ParseFileChooserChoice("zenity"), TFileChooserChoice::Zenity);
    EXPECT_EQ(ParseFileChooserChoice("KDIALOG"), TFileChooserChoice::KDialog);
    EXPECT_THROW(ParseFileChooserChoice("gtk"), EArgumentException);
}
