// The skinned buttons: the state machine under the mouse (hover, press, release inside
// and outside), groups, the drop-down menu and what happens around its modal loop,
// auto-repeat and when it stops, keys and the dialog roles, and how each kind of
// button draws its frame, arrow, picture and caption.
#include "controls/uKelCustomButton.h"
#include "controls/uKelSkinButton.h"
#include "core/uKelPictureDraw.h"
#include "core/uKelSkinResManager.h"
#include "platform/codecs/Codecs.h"
#include "platform/text/Font.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "tests/support/ControlsTest.h"
#include "tests/support/TestKit.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace kelskin;
using namespace vcl;
using namespace win;
namespace fs = std::filesystem;

namespace {

// Buttons that let a test see their state flags.
template <class B>
class TProbe : public B {
public:
    using B::B;
    bool MouseIn() const { return this->FMouseIn; }
    bool MouseDownFlag() const { return this->FMouseDown; }
    bool Active() const { return this->FActive; }
};
using TImageProbe = TProbe<TKelSkinImageButton>;
using TButtonProbe = TProbe<TKelSkinButton>;

// A menu that records where it was asked to pop up instead of running its loop.
class TRecordingMenu : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    std::vector<rtl::TPoint> Points;
    void Popup(int X, int Y) override { Points.push_back({X, Y}); }
};

TMenuItem* NewItem(TComponent* owner, const rtl::String& caption)
{
    auto* item = new TMenuItem(owner);
    item->SetCaption(caption);
    return item;
}

// A focusable control that is not a button (stands for an edit).
class TFocusBox : public TCustomControl {
public:
    explicit TFocusBox(TComponent* AOwner) : TCustomControl(AOwner) { SetTabStop(true); }
};

class ButtonTest : public testkit::TControlsTest {
protected:
    ButtonTest() : TControlsTest(vcl::TEdition::ZumList, "kelskin_btn_") {}
    explicit ButtonTest(vcl::TEdition Edition) : TControlsTest(Edition, "kelskin_btn_") {}

    TForm* NewForm()
    {
        auto* f = CreateForm<TForm>(Application);
        f->SetBounds(40, 40, 400, 300);
        f->SetColor(0x000000);
        return f;
    }
    template <class B>
    B* NewButton(TWinControl* parent, int x, int y, int w = 75, int h = 25)
    {
        auto* b = new B(parent);
        b->SetParent(parent);
        b->SetBounds(x, y, w, h);
        return b;
    }
    // Keys go through the application's loop, which hands them to the controls first.
    void Keys() { Application->ProcessMessages(); }
    void Show(TForm* f)
    {
        f->Show();
        RunFor(100);
    }
    // Writes a strip of solid frames of W x H side by side as a PNG; its path.
    rtl::String Strip(const std::vector<uint32_t>& colours, int W, int H, const char* name = "strip.png")
    {
        gr32::TBitmap32 p;
        p.SetSize(W * int(colours.size()), H);
        for (size_t i = 0; i < colours.size(); ++i) p.FillRectS(int(i) * W, 0, int(i + 1) * W, H, colours[i]);
        return Save(p, name);
    }
    rtl::String Save(const gr32::TBitmap32& p, const char* name)
    {
        const auto bytes = codecs::EncodePng(p);
        const fs::path file = SkinFolder.Dir / name;
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return rtl::Utf8ToString(file.string());
    }
    // Screen point of a client point of a control.
    static rtl::TPoint At(TControl* c, int x, int y) { return c->ClientToScreen(rtl::TPoint{x, y}); }
    static void UseTestFont(TFont* f, TColor colour)
    {
        f->SetName(rtl::String(text::TestFontName));
        f->SetHeight(-12);
        f->SetColor(colour);
    }
};

// An image button over a 60 x 20 strip of red, green and blue frames.
TEST_F(ButtonTest, ImageButtonFollowsHoverPressAndRelease)
{
    TForm* f = NewForm();
    auto* b = NewButton<TImageProbe>(f, 20, 30);
    b->Pictures()->SetImage(Strip({0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, 20, 20));
    b->Pictures()->SetActive(true);
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    Show(f);
    EXPECT_PIXEL(b->Buffer(), 0, 0, 0xFF0000, 0);
    EXPECT_PIXEL(b->Buffer(), 20, 0, 0x000000, 0) << "the frame is drawn unscaled";

    const rtl::TPoint p = At(b, 5, 5);
    Input().MoveTo(p.X, p.Y);
    RunFor(20);
    EXPECT_PIXEL(b->Buffer(), 0, 0, 0x00FF00, 0) << "hover";
    Input().Press();
    RunFor(20);
    EXPECT_PIXEL(b->Buffer(), 0, 0, 0x000000, 0) << "column 0 shows the background";
    EXPECT_PIXEL(b->Buffer(), 1, 0, 0x0000FF, 0);
    EXPECT_PIXEL(b->Buffer(), 20, 19, 0x0000FF, 0);
    EXPECT_PIXEL(b->Buffer(), 21, 0, 0x000000, 0);
    EXPECT_TRUE(b->Down());
    Input().Release();
    RunFor(20);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->Down());
    EXPECT_PIXEL(b->Buffer(), 0, 0, 0x00FF00, 0) << "hot again after the release";

    // Pressed, dragged off and released outside: no click, normal look.
    Input().Press().Wait(10).MoveTo(p.X + 200, p.Y + 100).Wait(10).Release();
    RunFor(50);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->Down());
    EXPECT_FALSE(b->MouseIn());
    EXPECT_PIXEL(b->Buffer(), 0, 0, 0xFF0000, 0);
}

TEST_F(ButtonTest, IgnoreMouseKeepsTheLookAndNeverClicks)
{
    TForm* f = NewForm();
    auto* b = NewButton<TImageProbe>(f, 20, 30);
    b->Pictures()->SetImage(Strip({0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, 20, 20));
    b->Pictures()->SetActive(true);
    b->SetIgnoreMouse(true);
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    Show(f);
    const rtl::TPoint p = At(b, 5, 5);
    Input().MoveTo(p.X, p.Y).Wait(10).Press().Wait(10);
    RunFor(15);
    EXPECT_PIXEL(b->Buffer(), 0, 0, 0xFF0000, 0);
    Input().Release();
    RunFor(20);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, GroupedButtonsStayDownOneAtATime)
{
    TForm* f = NewForm();
    auto* a = NewButton<TImageProbe>(f, 10, 10);
    auto* b = NewButton<TImageProbe>(f, 100, 10);
    auto* loner = NewButton<TImageProbe>(f, 190, 10);
    a->SetGroupIndex(1);
    b->SetGroupIndex(1);
    std::vector<std::string> clicks;
    a->OnClick = [&](TObject*) { clicks.push_back("A"); };
    b->OnClick = [&](TObject*) { clicks.push_back("B"); };
    Show(f);
    const rtl::TPoint pa = At(a, 10, 10), pb = At(b, 10, 10);
    Input().Click(pa.X, pa.Y);
    RunFor(20);
    EXPECT_TRUE(a->Down());
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));
    Input().Click(pb.X, pb.Y);
    RunFor(20);
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down());
    EXPECT_EQ(clicks, (std::vector<std::string>{"A", "B"}));
    // Clicking the down button again keeps it down and clicks again.
    Input().Click(pb.X, pb.Y);
    RunFor(20);
    EXPECT_TRUE(b->Down());
    EXPECT_EQ(clicks.size(), 3u);
    EXPECT_FALSE(loner->Down());

    // Ungrouped buttons form group 0: one going down releases the other.
    auto* c = NewButton<TImageProbe>(f, 10, 60);
    c->SetDown(true);
    loner->SetDown(true);
    EXPECT_FALSE(c->Down());
    EXPECT_TRUE(b->Down()) << "other groups are left alone";
}

TEST_F(ButtonTest, DropdownMenuPopsUpBelowTheButtonAndTheNextPressIsSwallowed)
{
    TForm* f = NewForm();
    auto* b = NewButton<TImageProbe>(f, 10, 20);
    auto* menu = new TPopupMenu(f);
    menu->Items()->Add(NewItem(f, u"One"));
    b->SetDropdownMenu(menu);
    b->SetCycleDownClick(true);
    int repeats = 0, popups = 0;
    b->OnCycleDownClick = [&](TObject*) { ++repeats; };
    bool heldDuringMenu = false;
    menu->OnPopup = [&](TObject*) {
        ++popups;
        heldDuringMenu = b->Down();
    };
    Show(f);
    const gr32::TBitmap32 idle(b->Buffer());
    const rtl::TPoint origin = f->ClientOrigin();
    // A press anywhere (no OnClick) opens the menu; its loop eats the release.
    const rtl::TPoint p = At(b, 10, 10);
    Input().MoveTo(p.X, p.Y).Wait(5).Press().Wait(20).Release().Wait(20).Key(VK_ESCAPE);
    RunFor(100);
    ASSERT_EQ(popups, 1);
    EXPECT_EQ(menu->PopupPoint(), (rtl::TPoint{origin.X + 6, origin.Y + 41}));
    EXPECT_TRUE(heldDuringMenu);
    // The press is over all the same: not held, not down, no auto-repeat.
    EXPECT_FALSE(b->Down());
    EXPECT_FALSE(b->MouseDownFlag());
    RunFor(600);
    EXPECT_EQ(repeats, 0);
    for (int y = 0; y < 25; ++y)
        for (int x = 58; x < 75; ++x)
            ASSERT_EQ(b->Buffer().Pixel(x, y), idle.Pixel(x, y)) << "the arrow is no longer drawn pressed";

    // The next press only ends the menu's round; the one after opens it again.
    Input().Click(p.X, p.Y);
    RunFor(50);
    EXPECT_EQ(popups, 1);
    RunFor(600); // no double click
    Input().Click(p.X, p.Y).Wait(20).Key(VK_ESCAPE);
    RunFor(50);
    EXPECT_EQ(popups, 2);

    // Freed with its menu: the button no longer has one.
    menu->Free();
    EXPECT_EQ(b->DropdownMenu(), nullptr);
}

TEST_F(ButtonTest, WithOnClickOnlyTheArrowAreaOpensTheMenu)
{
    TForm* f = NewForm();
    auto* b = NewButton<TImageProbe>(f, 10, 20);
    auto* menu = new TRecordingMenu(f);
    b->SetDropdownMenu(menu);
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    Show(f);
    const rtl::TPoint body = At(b, 10, 10), arrow = At(b, 75 - 8, 10);
    Input().Click(body.X, body.Y);
    RunFor(20);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(menu->Points.empty());
    Input().MoveTo(arrow.X, arrow.Y).Wait(10).Press().Wait(10).Release();
    RunFor(30);
    EXPECT_EQ(menu->Points.size(), 1u);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, AButtonFreedByItsMenuIsNotTouchedAgain)
{
    TForm* f = NewForm();
    auto* b = NewButton<TImageProbe>(f, 10, 20);
    auto* menu = new TPopupMenu(Application);
    TMenuItem* close = NewItem(Application, u"Close");
    bool freed = false;
    close->OnClick = [&](TObject*) {
        f->Free();
        freed = true;
    };
    menu->Items()->Add(close);
    b->SetDropdownMenu(menu);
    Show(f);
    const rtl::TPoint p = At(b, 10, 10);
    Input().MoveTo(p.X, p.Y).Wait(5).Press().Wait(20).Key(VK_DOWN).Key(VK_RETURN).Wait(10).Release();
    EXPECT_NO_THROW(RunFor(100));
    EXPECT_TRUE(freed);
}

TEST_F(ButtonTest, AutoRepeatStartsAfter330MsAndStopsWheneverThePressEnds)
{
    TForm* f = NewForm();
    auto* b = NewButton<TImageProbe>(f, 10, 20);
    b->SetCycleDownClick(true);
    std::vector<uint64_t> ticks;
    b->OnCycleDownClick = [&](TObject*) { ticks.push_back(GetTickCount()); };
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    Show(f);
    const rtl::TPoint p = At(b, 10, 10);
    Input().MoveTo(p.X, p.Y).Wait(5).Press();
    RunFor(5);
    const uint64_t pressed = GetTickCount();
    RunFor(400);
    ASSERT_GE(ticks.size(), 3u);
    EXPECT_EQ(ticks[0] - pressed, 330u);
    EXPECT_EQ(ticks[1] - ticks[0], 30u);
    // A plain leave keeps it repeating; the release stops it and still clicks.
    Input().MoveTo(p.X + 300, p.Y);
    RunFor(60);
    const size_t whileOutside = ticks.size();
    EXPECT_GT(whileOutside, 3u);
    Input().MoveTo(p.X, p.Y).Wait(5).Release();
    RunFor(10);
    const size_t atRelease = ticks.size();
    RunFor(200);
    EXPECT_EQ(ticks.size(), atRelease);

    // Lost capture (a dialog, WM_CANCELMODE) and disabling stop it for good.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        b->SetEnabled(true);
        Input().MoveTo(p.X, p.Y).Wait(5).Press();
        RunFor(400);
        const size_t before = ticks.size();
        EXPECT_GT(before, atRelease);
        if (way == 0) ReleaseCapture();
        else if (way == 1) SendMessage(b->Handle(), WM_CANCELMODE, 0, 0);
        else b->SetEnabled(false);
        RunFor(300);
        EXPECT_LE(ticks.size(), before + 1);
        const size_t stopped = ticks.size();
        RunFor(300);
        EXPECT_EQ(ticks.size(), stopped);
        Input().Release();
        RunFor(10);
    }
}

TEST_F(ButtonTest, DefaultButtonAnswersEnterFromAFocusedControlAndSetsModalResult)
{
    TForm* f = NewForm();
    auto* edit = new TFocusBox(f);
    edit->SetParent(f);
    edit->SetBounds(10, 10, 100, 20);
    auto* ok = NewButton<TButtonProbe>(f, 10, 60);
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    auto* cancel = NewButton<TButtonProbe>(f, 100, 60);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    int okClicks = 0, cancelClicks = 0;
    ok->OnClick = [&](TObject*) { ++okClicks; };
    cancel->OnClick = [&](TObject*) { ++cancelClicks; };
    Show(f);
    edit->SetFocus();
    RunFor(10);
    ASSERT_TRUE(edit->Focused());
    EXPECT_TRUE(ok->Active());
    EXPECT_FALSE(cancel->Active());
    Input().Key(VK_RETURN);
    Keys();
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(cancelClicks, 0);
    EXPECT_EQ(f->ModalResult(), mrOk);
    f->SetModalResult(mrNone);
    Input().Key(VK_ESCAPE);
    Keys();
    EXPECT_EQ(cancelClicks, 1);
    EXPECT_EQ(f->ModalResult(), mrCancel);

    // Focus on another button makes that one answer Enter.
    cancel->SetFocus();
    RunFor(10);
    EXPECT_FALSE(ok->Active());
    EXPECT_TRUE(cancel->Active());
    Input().Key(VK_RETURN);
    Keys();
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(cancelClicks, 2);
}

TEST_F(ButtonTest, SpaceClicksOnReleaseAndAcceleratorsAreDebounced)
{
    TForm* f = NewForm();
    auto* b = NewButton<TButtonProbe>(f, 10, 60);
    b->SetCaption(u"&Go");
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    Show(f);
    b->SetFocus();
    RunFor(10);
    Input().KeyDown(VK_SPACE);
    Keys();
    EXPECT_TRUE(b->Down());
    EXPECT_EQ(clicks, 0);
    Input().KeyUp(VK_SPACE);
    Keys();
    EXPECT_FALSE(b->Down());
    EXPECT_EQ(clicks, 1);

    // Accelerator twice within 100 ms: one click; again later: another.
    Advance(200);
    EXPECT_EQ(b->Perform(CM_DIALOGCHAR, 'g', 0), 1);
    Advance(50);
    EXPECT_EQ(b->Perform(CM_DIALOGCHAR, 'G', 0), 1);
    EXPECT_EQ(clicks, 2);
    Advance(120);
    b->Perform(CM_DIALOGCHAR, 'g', 0);
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(b->Perform(CM_DIALOGCHAR, 'x', 0), 0);

    // Without CanFocused: no keys of its own, no modal result.
    b->SetCanFocused(false);
    b->SetModalResult(mrYes);
    Input().KeyDown(VK_SPACE).KeyUp(VK_SPACE);
    Keys();
    EXPECT_EQ(clicks, 3);
    b->Click();
    EXPECT_EQ(clicks, 4);
    EXPECT_EQ(f->ModalResult(), mrNone);
    // ... but a default button still answers Enter through the form.
    b->SetDefault(true);
    EXPECT_EQ(f->Perform(CM_DIALOGKEY, VK_RETURN, 0), 1);
    EXPECT_EQ(clicks, 5);

    // Ignoring the mouse leaves the keys working.
    b->SetCanFocused(true);
    b->SetIgnoreMouse(true);
    Input().KeyDown(VK_SPACE).KeyUp(VK_SPACE);
    Keys();
    EXPECT_EQ(clicks, 6);
}

// ---- Painting --------------------------------------------------------------------------

class ButtonPaintTest : public ButtonTest {
protected:
    // Pixels of the text colour in a buffer.
    static std::vector<rtl::TPoint> Glyphs(const gr32::TBitmap32& b, uint32_t rgb)
    {
        std::vector<rtl::TPoint> pts;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                if ((b.Pixel(x, y) & 0xFFFFFF) == rgb) pts.push_back({x, y});
        return pts;
    }
};

TEST_F(ButtonPaintTest, PressedPushButtonMovesItsCaptionNotItsFrame)
{
    TForm* f = NewForm();
    auto* b = NewButton<TButtonProbe>(f, 10, 10, 90, 30);
    // Frames alike in every state, with a border that would show any shift.
    gr32::TBitmap32 strip;
    strip.SetSize(5 * 30, 30);
    for (int i = 0; i < 5; ++i) {
        strip.FillRectS(i * 30, 0, i * 30 + 30, 30, 0xFF204060);
        strip.FillRectS(i * 30 + 3, 3, i * 30 + 27, 27, 0xFF406080);
    }
    b->Pictures()->SetImage(Save(strip, "frames.png"));
    UseTestFont(b->Font(), 0x00FFFF);
    b->SetCaption(u"OK");
    Show(f);
    const gr32::TBitmap32 normal(b->Buffer());
    b->SetDown(true);
    RunFor(20);
    const gr32::TBitmap32& pressed = b->Buffer();
    const auto before = Glyphs(normal, 0xFFFF00), after = Glyphs(pressed, 0xFFFF00);
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i], (rtl::TPoint{before[i].X + 1, before[i].Y + 1}));
    // Every pixel that is no glyph in either picture is the same frame pixel.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 90; ++x) {
            if ((normal.Pixel(x, y) & 0xFFFFFF) == 0xFFFF00 || (pressed.Pixel(x, y) & 0xFFFFFF) == 0xFFFF00) continue;
            ASSERT_EQ(normal.Pixel(x, y), pressed.Pixel(x, y)) << x << "," << y;
        }
}

TEST_F(ButtonPaintTest, DisabledPushButtonShowsItsDisabledFrameAndGreyCaption)
{
    TForm* f = NewForm();
    f->SetColor(0x808080);
    auto* b = NewButton<TButtonProbe>(f, 10, 10, 120, 27);
    UseTestFont(b->Font(), 0x000000);
    b->SetCaption(u"OK");
    b->SetEnabled(false);
    Show(f);
    // What the stretched frames 3 (strip x 204 to 271) and 0 give over the form's grey.
    TPngPictures strip;
    strip.SetImage(u"KelSkinButton");
    strip.SetCount(5);
    auto stretched = [&](int index) {
        const auto frame = strip.GetImage(index);
        EXPECT_EQ(frame->Width(), 68);
        gr32::TBitmap32 expected;
        expected.SetSize(120, 27);
        expected.FillRectS(0, 0, 120, 27, 0xFF808080);
        DrawAutoStretch(*frame, expected, false);
        return expected;
    };
    const gr32::TBitmap32 disabled = stretched(3), normal = stretched(0);
    int differ = 0;
    for (const rtl::TPoint& p : {rtl::TPoint{0, 0}, rtl::TPoint{3, 13}, rtl::TPoint{60, 1}, rtl::TPoint{119, 26},
                                 rtl::TPoint{10, 20}}) {
        EXPECT_PIXEL(b->Buffer(), p.X, p.Y, disabled.Pixel(p.X, p.Y) & 0xFFFFFF, 0) << p.X << "," << p.Y;
        differ += disabled.Pixel(p.X, p.Y) != normal.Pixel(p.X, p.Y);
    }
    EXPECT_GT(differ, 0) << "the disabled frame is not the normal one";
    // "OK" in the test font: 12 x 12 centred, each glyph solid in its first 5 columns.
    EXPECT_PIXEL(b->Buffer(), 54 + 2, 7 + 4, 0xB2B2B2, 0);
    EXPECT_EQ(b->Font()->Color(), 0x000000) << "the control's font keeps its colour";
}

TEST_F(ButtonPaintTest, ArrowSitsInTheRightmost17PixelsAndNeedsRoom)
{
    TForm* f = NewForm();
    auto* b = NewButton<TButtonProbe>(f, 10, 10, 100, 27);
    auto* menu = new TRecordingMenu(f);
    UseTestFont(b->Font(), 0x00FFFF);
    b->SetCaption(u"AB");
    b->Pictures()->SetActive(false);
    Show(f);
    const auto centred = Glyphs(b->Buffer(), 0xFFFF00);
    ASSERT_FALSE(centred.empty());
    EXPECT_EQ(centred.front().X, (100 - 12) / 2);
    b->SetDropdownMenu(menu);
    RunFor(20);
    const auto left = Glyphs(b->Buffer(), 0xFFFF00);
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left.front().X, (100 - 17 - 12) / 2) << "the caption centres left of the arrow";
    // The arrow's frame: 15 x 32 cut to the middle 23 rows, at x 83.
    const TKelSkinImageRef strip = KelSkinResManager()->GetImageByName(u"KelSkinDropdownMenu");
    ASSERT_TRUE(strip);
    int changed = 0;
    for (int y = 2; y < 25; ++y)
        for (int x = 83; x < 98; ++x) changed += (b->Buffer().Pixel(x, y) & 0xFFFFFF) != 0;
    EXPECT_GT(changed, 0);
    for (int y = 0; y < 27; ++y) EXPECT_PIXEL(b->Buffer(), 82, y, 0x000000, 0);

    // Removing the menu keeps the area; a button too low for the band draws no arrow.
    b->SetDropdownMenu(nullptr);
    RunFor(20);
    EXPECT_EQ(Glyphs(b->Buffer(), 0xFFFF00).front().X, (100 - 17 - 12) / 2);
    auto* flat = NewButton<TButtonProbe>(f, 10, 60, 60, 4);
    flat->Pictures()->SetActive(false);
    flat->SetDropdownMenu(menu);
    EXPECT_NO_THROW(RunFor(20));
    for (int x = 0; x < 60; ++x) EXPECT_PIXEL(flat->Buffer(), x, 1, 0x000000, 0);
}

TEST_F(ButtonPaintTest, HotFontWhileHotAndWordWrapPlacesTheLinesByTheUnwrappedHeight)
{
    TForm* f = NewForm();
    auto* b = NewButton<TButtonProbe>(f, 10, 10, 40, 40);
    b->Pictures()->SetActive(false);
    UseTestFont(b->Font(), 0x00FFFF);
    UseTestFont(b->HotFont(), 0xFF0000);
    b->SetCaption(u"AAAA BBBB"); // 54 pixels: wider than the button
    Show(f);
    // One line, vertically centred: rows 14 to 22 hold ink.
    auto rows = [&](uint32_t rgb) {
        const auto pts = Glyphs(b->Buffer(), rgb);
        int top = 99, bottom = -1;
        for (const auto& p : pts) {
            top = std::min(top, p.Y);
            bottom = std::max(bottom, p.Y);
        }
        return std::make_pair(top, bottom);
    };
    EXPECT_EQ(rows(0xFFFF00), std::make_pair(14, 22));
    b->SetWordWrap(true);
    b->Invalidate();
    RunFor(20);
    // Two lines from the top the unwrapped height gives: (40 - 12) / 2 = 14.
    EXPECT_EQ(rows(0xFFFF00), std::make_pair(14, 26 + 8));
    const rtl::TPoint p = At(b, 5, 5);
    Input().MoveTo(p.X, p.Y);
    RunFor(20);
    EXPECT_TRUE(Glyphs(b->Buffer(), 0xFFFF00).empty());
    EXPECT_EQ(rows(0x0000FF), std::make_pair(14, 26 + 8)) << "the hot caption in HotFont";
}

TEST_F(ButtonPaintTest, ToolButtonDrawsPictureAndGlowingCaptionAtTheirOffsets)
{
    TForm* f = NewForm();
    auto* b = NewButton<TProbe<TKelSkinToolButton>>(f, 10, 10, 80, 30);
    b->Pictures()->SetActive(false);
    gr32::TBitmap32 pic;
    pic.SetSize(6, 6);
    pic.FillRectS(0, 0, 6, 6, 0xFFFF00FF);
    b->SetImage(Save(pic, "pic.png"));
    b->ImageOffset()->SetX(3);
    b->ImageOffset()->SetY(4);
    b->CaptionOffset()->SetX(20);
    b->CaptionOffset()->SetY(8);
    UseTestFont(b->Font(), 0x0000FF);
    b->SetCaption(u"A");
    Show(f);
    EXPECT_PIXEL(b->Buffer(), 3, 4, 0xFF00FF, 0);
    EXPECT_PIXEL(b->Buffer(), 2, 4, 0x000000, 0);
    EXPECT_TRUE(Glyphs(b->Buffer(), 0xFF0000).empty()) << "CaptionVisible is off by default";
    b->SetCaptionVisible(true);
    RunFor(20);
    auto glyph = Glyphs(b->Buffer(), 0xFF0000);
    ASSERT_FALSE(glyph.empty());
    EXPECT_EQ(glyph.front(), (rtl::TPoint{20, 8}));
    // The glyph fills columns 20..24 of its 6-pixel cell; the glow lights column 25.
    EXPECT_NE(b->Buffer().Pixel(25, 10) & 0xFFFFFF, 0u) << "the glow lights the background beside the text";
    b->Light()->SetActive(false);
    b->Invalidate();
    RunFor(20);
    EXPECT_PIXEL(b->Buffer(), 25, 10, 0x000000, 0);

    // Pressed: the picture moves by PressedOffset, the caption by one pixel, both only
    // to the right; a disabled tool button looks like a normal one.
    b->SetPressedOffset(3);
    b->SetDown(true);
    RunFor(20);
    EXPECT_PIXEL(b->Buffer(), 6, 4, 0xFF00FF, 0);
    EXPECT_PIXEL(b->Buffer(), 5, 4, 0x000000, 0);
    EXPECT_EQ(Glyphs(b->Buffer(), 0xFF0000).front(), (rtl::TPoint{21, 8}));
    b->SetDown(false);
    b->Pictures()->SetActive(true);
    RunFor(20);
    const gr32::TBitmap32 normal(b->Buffer());
    b->SetEnabled(false);
    RunFor(20);
    EXPECT_EQ(b->Buffer().Pixel(1, 15), normal.Pixel(1, 15));
    EXPECT_EQ(b->Buffer().Pixel(40, 1), normal.Pixel(40, 1));
}

// In the KelSkinDemo edition the tool button's glow is blended 2 x BlurRadius times.
class KelSkinDemoButtonTest : public ButtonTest {
protected:
    KelSkinDemoButtonTest() : ButtonTest(vcl::TEdition::KelSkinDemo) {}
};

TEST_F(KelSkinDemoButtonTest, ToolButtonGlowFollowsTheBlurRadius)
{
    TForm* f = NewForm();
    auto* b = NewButton<TKelSkinToolButton>(f, 10, 10, 80, 30);
    b->Pictures()->SetActive(false);
    b->CaptionOffset()->SetX(20);
    b->CaptionOffset()->SetY(8);
    UseTestFont(b->Font(), 0x0000FF);
    b->SetCaption(u"A");
    b->SetCaptionVisible(true);
    Show(f);
    // Column 25 lies beside the glyph (columns 20..24): only the halo lights it.
    const auto beside = [&](int radius) {
        b->Light()->SetBlurRadius(radius);
        b->Invalidate();
        RunFor(20);
        return b->Buffer().Pixel(25, 10) >> 8 & 0xFF;
    };
    EXPECT_EQ(beside(0), 0u);
    const uint32_t one = beside(1), two = beside(2);
    EXPECT_GT(one, 0u);
    EXPECT_GT(two, one);
}

} // namespace
