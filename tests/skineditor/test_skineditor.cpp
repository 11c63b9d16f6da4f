// The skin editor dialog over two skinned forms of a program (a friend list and a
// chat-sized form), all bound to one settings component in a skin folder of the test's
// own that holds the dialog's pictures and the preset backgrounds.
#include "apps/common/frmKelFormSkinEditor.h"

#include "core/uKelSkinResManager.h"
#include "form/uKelSkinHelper.h"
#include "platform/vcl/FileDialogs.h"
#include "tests/support/ControlsTest.h"
#include "tests/support/ProgramPictures.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace kelskin;
using namespace testkit;
using vcl::TForm;

namespace {

// Reads the file byte for byte, so copied pictures can be compared exactly with their sources.
std::string ReadAll(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every test starts with one settings component, two skinned forms bound to it, and the editor
// dialog. All three windows are attached to a message log, so tests can count the broadcasts each
// one receives.
class SkinEditorTest : public TControlsTest {
protected:
    SkinEditorTest() : TControlsTest(vcl::TEdition::ZumList, "skineditor_") {}

    void SetUp() override
    {
        TControlsTest::SetUp();
        // The dialog's pictures and preset backgrounds are written into the test's own skin folder
        // after the base setup and before any settings component or form is made.
        WriteEditorPictures(SkinFolder.Dir);
        // Exceptions that reach the application are collected as text in Reports instead of being
        // shown, so tests can count how many failures were reported.
        vcl::Application->OnException = [this](vcl::TObject*, const std::exception& e) {
            Reports.push_back(e.what());
        };
        // The program's settings as its data module streams them.
        Res = new TKelSkinRes(vcl::Application);
        // The settings are set between BeginLoading and EndReading and then finished with Loaded,
        // the same order the data module's streaming uses. The form style starts as a picture with
        // preset 0.
        Res->BeginLoading();
        TKelFormSkinRes* f = Res->Form();
        f->SetTitleHeight(45);
        f->SetStyle(ssPicture);
        f->SetDefaultSkinOrder(0);
        Res->EndReading();
        Res->Loaded();
        // Friends is bound before Chat; the hue test expects refreshes in the reverse of this
        // order.
        Friends = NewSkinnedForm({10, 10, 200, 400});
        Chat = NewSkinnedForm({10, 420, 210, 590});
        Editor = new TKelFormSkinEditorForm(vcl::Application, Res);
        // AfterConstruction is called by hand right after new, before the dialog is shown.
        Editor->AfterConstruction();
        Editor->Show();
        // Lets the forms appear and paint before the log is attached, so counts start from a
        // settled state.
        RunFor(200);
        for (TForm* form : {Friends, Chat, static_cast<TForm*>(Editor)}) Log.Attach(form->Handle());
    }
    void TearDown() override
    {
        // Drops any file dialog presenter a test installed. The one in OwnPicture captures that
        // test's locals by reference.
        vcl::SetFileDialogPresenter(nullptr);
        TControlsTest::TearDown();
    }

    TForm* NewSkinnedForm(const rtl::TRect& r)
    {
        // The skin component is owned by the form and bound to the shared settings. The form is
        // shown at once so it can be captured and receive broadcasts.
        auto* form = vcl::CreateForm<TForm>(vcl::Application);
        form->SetBounds(r.Left, r.Top, r.Width(), r.Height());
        (new TKelSkinForm(form))->SetSkinRes(Res);
        form->Show();
        return form;
    }
    // A file system path inside the test's skin folder. CustomFile, by contrast, builds the string
    // the settings are expected to hold.
    std::filesystem::path Path(const std::string& relative) const { return SkinFolder.Dir / relative; }
    // The window's picture as it is on the screen now.
    gr32::TBitmap32 Shot(TForm* form)
    {
        // Gives pending repaints time to run, so the capture shows the result of the last change.
        RunFor(100);
        return CaptureWindow(form->Handle());
    }
    void ClickControl(vcl::TControl* c, int x, int y)
    {
        // The x and y values are client coordinates of the control; the click goes to the matching
        // screen point.
        const rtl::TPoint p = c->ClientToScreen({x, y});
        Input().Click(p.X, p.Y);
        RunFor(50);
    }
    // How many KM_REFRESHSKIN each form got: friend list, chat, editor.
    std::vector<size_t> Refreshes() const
    {
        return {Log.Count(KM_REFRESHSKIN, Friends->Handle()), Log.Count(KM_REFRESHSKIN, Chat->Handle()),
                Log.Count(KM_REFRESHSKIN, Editor->Handle())};
    }
    // The expected stored path of a picture in Skin/Custom, built from KelSkinBaseFolder.
    rtl::String CustomFile(const char16_t* name) const { return KelSkinBaseFolder() + u"Skin/Custom/" + name; }

    TKelSkinRes* Res = nullptr;
    TForm* Friends = nullptr;
    TForm* Chat = nullptr;
    TKelFormSkinEditorForm* Editor = nullptr;
    TMessageLog Log;
    std::vector<std::string> Reports;
};

TEST_F(SkinEditorTest, HueDragRecoloursEveryFormLastRegisteredFirst)
{
    const gr32::TBitmap32 before = Shot(Friends);
    // The thumb sits in the middle at 0; the track is 286 pixels for 360 degrees.
    const rtl::TPoint grab = Editor->tkH->ClientToScreen({148, 10});
    Input().MoveTo(grab.X, grab.Y).Press().Wait(10).MoveTo(grab.X + 95, grab.Y).Wait(10).Release();
    RunFor(50);

    EXPECT_EQ(HSB_H, 120);
    // Only the hue moves; saturation keeps its starting 0.
    EXPECT_EQ(HSB_S, 0);
    EXPECT_EQ(Editor->edtH->Text(), u"120");
    // A drag broadcasts exactly once to each form, not once per mouse move.
    EXPECT_EQ(Refreshes(), (std::vector<size_t>{1, 1, 1}));
    std::vector<HWND> order;
    for (const auto& m : Log.Entries())
        if (m.Msg == KM_REFRESHSKIN) order.push_back(m.Wnd);
    EXPECT_EQ(order, (std::vector<HWND>{Editor->Handle(), Chat->Handle(), Friends->Handle()}));

    // The friend list now looks as a form started with that shift looks.
    const gr32::TBitmap32 after = Shot(Friends);
    // A form created after the shift serves as the reference for what the shifted skin should look
    // like.
    TForm* fresh = NewSkinnedForm({220, 10, 410, 400});
    const gr32::TBitmap32 reference = Shot(fresh);
    ASSERT_GE(before.Height(), 300);
    ASSERT_EQ(after.Height(), before.Height());
    ASSERT_EQ(reference.Height(), before.Height());
    ASSERT_EQ(reference.Width(), before.Width());
    const int y = 20, x = 60; // inside the caption
    // Tolerance 8: the caption must differ from its old colour by more than small rounding.
    EXPECT_FALSE(PixelIs(after, x, y, before.Pixel(x, y) & 0xFFFFFF, 8)) << "the caption changed colour";
    EXPECT_PIXEL(after, x, y, reference.Pixel(x, y) & 0xFFFFFF, 0);
    EXPECT_PIXEL(after, 60, 200, reference.Pixel(60, 200) & 0xFFFFFF, 0);
}

TEST_F(SkinEditorTest, PresetCopiesItsPictureShowsItAtOnceAndClosingSaves)
{
    const gr32::TBitmap32 leaf = Shot(Friends);
    // The shift is set directly on the global before the preset is clicked.
    HSB_S = -20; // kept through the preset, saved on close
    ClickControl(Editor->btnSkin[3], 20, 20);

    EXPECT_TRUE(Reports.empty());
    // Preset 3 copies the night background into Skin/Custom under the fixed name FormBg.jpg.
    EXPECT_EQ(ReadAll(Path("Skin/Custom/FormBg.jpg")), ReadAll(Path("Skin/Default/skin_bk_night.jpg")));
    const TKelFormSkinRes* f = Res->Form();
    EXPECT_EQ(f->DefaultSkinOrder(), 3);
    EXPECT_EQ(f->Style(), ssPicture);
    EXPECT_EQ(f->CustomPictureName(), u"FormBg.jpg");
    EXPECT_EQ(f->CustomPicture(), CustomFile(u"FormBg.jpg"));
    // Only the chosen preset's button stays down among the eight.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Editor->btnSkin[i]->Down(), i == 3) << i;
    // The night picture is dark where the leaf picture was light.
    const gr32::TBitmap32 night = Shot(Friends);
    // Sum of the three channels, 0 to 765; the limits 400 and 250 separate light from dark.
    const auto luma = [](uint32_t c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF); };
    EXPECT_GT(luma(leaf.Pixel(100, 80)), 400u);
    EXPECT_LT(luma(night.Pixel(100, 80)), 250u);

    // The same preset again reads the file again (its cached picture was dropped).
    std::filesystem::copy_file(Path("Skin/Default/skin_bk_leaf.jpg"), Path("Skin/Default/skin_bk_night.jpg"),
                               std::filesystem::copy_options::overwrite_existing);
    ClickControl(Editor->btnSkin[3], 20, 20);
    EXPECT_GT(luma(Shot(Friends).Pixel(100, 80)), 400u);

    Editor->Close();
    RunFor(50);
    const std::string xml = ReadAll(Path("Skin/Config.xml"));
    // Closing writes Config.xml. The picture style is stored as 1, and the hue and brightness are
    // written even when they are 0.
    for (const char* part : {"<Style>1</Style>", "<FormBg>FormBg.jpg</FormBg>", "<DefaultSkinOrder>3</DefaultSkinOrder>",
                             "<HSB_H>0</HSB_H>", "<HSB_S>-20</HSB_S>", "<HSB_B>0</HSB_B>"})
        EXPECT_NE(xml.find(part), std::string::npos) << part << " in " << xml;

    // The next start shows the saved skin.
    HSB_S = 0;
    // A new settings component reads the saved file when it is constructed; this also puts the
    // global saturation back to -20.
    auto* next = new TKelSkinRes(vcl::Application);
    EXPECT_EQ(next->Form()->CustomPicture(), CustomFile(u"FormBg.jpg"));
    EXPECT_EQ(next->Form()->DefaultSkinOrder(), 3);
    EXPECT_EQ(next->Form()->Style(), ssPicture);
    EXPECT_EQ(HSB_S, -20);
}

TEST_F(SkinEditorTest, PresetZeroIsTheColourStyle)
{
    // Preset 1 is clicked first, so returning to preset 0 is a real change.
    ClickControl(Editor->btnSkin[1], 20, 20);
    ClickControl(Editor->btnSkin[0], 20, 20);
    EXPECT_EQ(Res->Form()->Style(), ssColor);
    EXPECT_EQ(Res->Form()->DefaultSkinOrder(), 0);
    // Choosing the colour style keeps the stored picture name.
    EXPECT_EQ(Res->Form()->CustomPictureName(), u"FormBg.jpg") << "the picture stays for a later preset";
}

// A preset whose picture cannot be copied changes nothing and says so once.
TEST_F(SkinEditorTest, FailedPresetCopyChangesNothing)
{
    // A successful preset first, so the failed one has a choice to keep and a copied file to leave
    // alone.
    ClickControl(Editor->btnSkin[2], 20, 20); // leaf, succeeds
    ASSERT_TRUE(Reports.empty());
    const std::string copied = ReadAll(Path("Skin/Custom/FormBg.jpg"));
    std::filesystem::remove(Path("Skin/Default/skin_bk_night.jpg"));
    // Clears the log so only the failed click's messages are counted.
    Log.Clear();
    ClickControl(Editor->btnSkin[3], 20, 20);

    EXPECT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Res->Form()->DefaultSkinOrder(), 2);
    EXPECT_EQ(ReadAll(Path("Skin/Custom/FormBg.jpg")), copied);
    EXPECT_TRUE(Editor->btnSkin[2]->Down());
    EXPECT_FALSE(Editor->btnSkin[3]->Down()) << "the button shows the choice that still holds";
    EXPECT_EQ(Log.Count(KM_SKINCHANGED), 0u);

    // Skin/Custom that cannot be made (a file in its place) fails the same way.
    std::filesystem::remove_all(Path("Skin/Custom"));
    // A plain file named Skin/Custom stops the folder from being created.
    std::ofstream(Path("Skin/Custom")) << "x";
    ClickControl(Editor->btnSkin[4], 20, 20);
    EXPECT_EQ(Reports.size(), 2u);
    EXPECT_EQ(Res->Form()->DefaultSkinOrder(), 2);
}

TEST_F(SkinEditorTest, OwnPicture)
{
    // The upper-case extension lets the test check that the copy keeps the extension as chosen.
    const std::filesystem::path own = SkinFolder.Dir / "mine.PNG";
    std::filesystem::copy_file(Path("Res/sk5.png"), own);
    rtl::String answer;
    int asked = 0;
    vcl::SetFileDialogPresenter([&](const vcl::TFileDialogRequest& r) -> std::optional<rtl::String> {
        ++asked;
        EXPECT_EQ(r.Filters.size(), 1u);
        // An empty answer stands for a cancelled dialog.
        if (answer.empty()) return std::nullopt;
        return answer;
    });
    // Preset 5 is chosen first, so the cancelled and failed loads can be seen to leave it in
    // place.
    ClickControl(Editor->btnSkin[5], 20, 20);
    const auto cases = {u"", u"/no/such/picture.bmp"};
    for (const char16_t* a : cases) { // cancelled; a copy that fails
        answer = a;
        Editor->actLoadPicture->Execute();
        EXPECT_EQ(Res->Form()->DefaultSkinOrder(), 5);
        EXPECT_TRUE(Editor->btnSkin[5]->Down());
    }
    EXPECT_EQ(Reports.size(), 1u) << "only the failed copy is reported";

    answer = rtl::Utf8ToString(own.string());
    ClickControl(Editor->btnLoadPicture, 30, 10);
    // Three requests: the cancel and the failed copy from Execute, and one from the button.
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(ReadAll(Path("Skin/Custom/FormBg.PNG")), ReadAll(own)) << "the extension as chosen";
    EXPECT_EQ(Res->Form()->CustomPictureName(), u"FormBg.PNG");
    EXPECT_EQ(Res->Form()->CustomPicture(), CustomFile(u"FormBg.PNG"));
    // An own picture belongs to no preset: the order is -1 and every preset button is up.
    EXPECT_EQ(Res->Form()->DefaultSkinOrder(), -1);
    EXPECT_EQ(Res->Form()->Style(), ssPicture);
    for (auto* b : Editor->btnSkin) EXPECT_FALSE(b->Down());
}

TEST_F(SkinEditorTest, ColourResetBroadcastsOnce)
{
    // The second start is all zeros, so a reset broadcasts once even when nothing changes.
    const int starts[][3] = {{30, -20, 10}, {0, 0, 0}};
    for (const auto& s : starts) {
        HSB_H = s[0], HSB_S = s[1], HSB_B = s[2];
        Editor->LoadValues();
        // Waits long enough that this click and the previous case's click are not taken as a
        // double click.
        RunFor(1000); // the second click is no double click
        Log.Clear();
        ClickControl(Editor->btnColorReset, 30, 12);
        EXPECT_EQ(Refreshes(), (std::vector<size_t>{1, 1, 1})) << s[0];
        EXPECT_EQ(HSB_H, 0);
        EXPECT_EQ(HSB_S, 0);
        EXPECT_EQ(HSB_B, 0);
        for (auto* e : {Editor->edtH, Editor->edtS, Editor->edtB}) EXPECT_EQ(e->Text(), u"0");
    }
}

TEST_F(SkinEditorTest, KeyReleasedInAnEditSetsTheShift)
{
    const struct {
        // A pointer to member picks which of the dialog's edits each case types into.
        TKelSkinEdit* TKelFormSkinEditorForm::*Edit;
        const char16_t* Text;
        const char16_t* Shown;
        int* Shift;
        int Value;
    } cases[] = {
        {&TKelFormSkinEditorForm::edtH, u"200", u"180", &HSB_H, 180}, // clamped, shown at once
        {&TKelFormSkinEditorForm::edtS, u"-150", u"-100", &HSB_S, -100},
        {&TKelFormSkinEditorForm::edtH, u"-", u"0", &HSB_H, 0},       // not a number yet
        {&TKelFormSkinEditorForm::edtB, u"-0", u"-1", &HSB_B, -1},
        {&TKelFormSkinEditorForm::edtB, u"+7", u"7", &HSB_B, 7},
        {&TKelFormSkinEditorForm::edtS, u"$10", u"16", &HSB_S, 16},
    };
    for (const auto& c : cases) {
        TKelSkinEdit* e = Editor->*c.Edit;
        e->SetFocus();
        e->SetText(c.Text);
        Log.Clear();
        // The right arrow changes no text; releasing it is what makes the edit apply its value.
        Input().Key(win::VK_RIGHT);
        RunFor(20);
        EXPECT_EQ(e->Text(), c.Shown) << rtl::StringToUtf8(c.Text);
        EXPECT_EQ(*c.Shift, c.Value) << rtl::StringToUtf8(c.Text);
        EXPECT_EQ(Refreshes(), (std::vector<size_t>{1, 1, 1})) << "one broadcast per key released";
    }
    // Each track bar holds the last value set through its edit: hue 0, saturation 16, brightness
    // 7.
    EXPECT_EQ(Editor->tkH->Value(), 0);
    EXPECT_EQ(Editor->tkS->Value(), 16);
    EXPECT_EQ(Editor->tkB->Value(), 7);
}

// Letters never arrive; each released key rewrites the edit, and a text that changed
// puts the cursor at the start: "-" then "5" gives "0" and then "50".
TEST_F(SkinEditorTest, TypingIntoAnEdit)
{
    const auto type = [this](const std::u16string& keys) {
        for (char16_t k : keys) {
            // '<' stands for Home.
            const uint16_t vk = k == u'-' ? 0xBD : k == u'<' ? 0x24 : uint16_t(k >= u'a' ? k - 32 : k);
            Input().Key(vk); // the key's character comes with its press
            RunFor(10);
        }
    };
    const struct { const char16_t* Keys; const char16_t* Shown; int Value; } cases[] = {
        {u"4y2", u"42", 42},
        {u"x4", u"40", 40}, // the letter's release already wrote "0"
        {u"-5", u"50", 50},
        {u"5-", u"0", 0},   // "5-" is no number
        {u"5<-", u"-5", -5}, // the minus typed in front of the digit
    };
    for (const auto& c : cases) {
        Editor->edtH->SetFocus();
        // Each case starts from an empty edit, so earlier cases cannot affect later ones.
        Editor->edtH->SetText(u"");
        type(c.Keys);
        EXPECT_EQ(Editor->edtH->Text(), c.Shown) << rtl::StringToUtf8(c.Keys);
        EXPECT_EQ(HSB_H, c.Value) << rtl::StringToUtf8(c.Keys);
    }
}

TEST_F(SkinEditorTest, OpensWithTheCurrentValuesAndAppliesDefaults)
{
    // The fixture's editor is closed, and the log is cleared before the new dialog is built, so
    // the count covers only its construction.
    Editor->Close();
    HSB_H = 30, HSB_S = -20, HSB_B = 10;
    Res->Form()->SetDefaultSkinOrder(-1);
    Log.Clear();
    auto* dialog = new TKelFormSkinEditorForm(vcl::Application, Res);
    dialog->AfterConstruction();
    EXPECT_EQ(dialog->tkH->Value(), 30);
    EXPECT_EQ(dialog->tkS->Value(), -20);
    EXPECT_EQ(dialog->tkB->Value(), 10);
    EXPECT_EQ(dialog->edtS->Text(), u"-20");
    for (auto* b : dialog->btnSkin) EXPECT_FALSE(b->Down());
    EXPECT_EQ(Log.Count(KM_REFRESHSKIN), 0u) << "loading the values broadcasts nothing";

    // Applying the defaults zeroes the shifts, selects the colour style and presses preset button
    // 0.
    dialog->actApplyDefault->Execute();
    EXPECT_EQ(HSB_H, 0);
    EXPECT_EQ(dialog->edtH->Text(), u"0");
    EXPECT_EQ(Res->Form()->Style(), ssColor);
    EXPECT_TRUE(dialog->btnSkin[0]->Down());
    dialog->Free();
}

// The modal dialog saves whenever it closes; a save that fails is reported once and
// does not keep it open.
int GClosed = 0;
// A one-shot thread timer callback: it kills its own timer, then posts WM_CLOSE to the active
// editor dialog and counts that it did.
void CloseActiveEditor(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD)
{
    win::KillTimer(nullptr, id);
    if (auto* f = dynamic_cast<TKelFormSkinEditorForm*>(vcl::Screen->ActiveForm())) {
        ++GClosed;
        win::PostMessage(f->Handle(), win::WM_CLOSE, 0, 0);
    }
}

TEST_F(SkinEditorTest, ModalDialogSavesOnCloseAndClosesWhenSavingFails)
{
    Editor->Close();
    RunFor(20);
    for (const bool writable : {true, false}) {
        // Each round starts without a saved file; in the unwritable round a plain file named Skin
        // stops the save.
        std::filesystem::remove_all(Path("Skin/Config.xml"));
        if (!writable) {
            std::filesystem::remove_all(Path("Skin"));
            std::ofstream(Path("Skin")) << "not a folder";
        }
        HSB_B = 33;
        Reports.clear();
        GClosed = 0;
        // The timer is set before Execute, whose modal loop dispatches it 50 ms later and returns
        // once the dialog closes.
        win::SetTimer(nullptr, 0, 50, CloseActiveEditor);
        TKelFormSkinEditorForm::Execute(vcl::Application, Res);
        // The dialog closes exactly once in both rounds, even when saving fails.
        EXPECT_EQ(GClosed, 1);
        if (writable) {
            EXPECT_TRUE(Reports.empty());
            EXPECT_NE(ReadAll(Path("Skin/Config.xml")).find("<HSB_B>33</HSB_B>"), std::string::npos);
        } else {
            EXPECT_EQ(Reports.size(), 1u);
        }
    }
}

} // namespace
