// The layered picture border around a skinned form: where its four side windows sit
// for each kind of border, how they follow the form (move, resize, maximise, minimise,
// hide, activation), the opaque border's caption controls (taken over once, handed
// back before a top window goes, pressed and dragged through the top window), short
// forms, the z-order next to stay-on-top and topmost forms, the tiled picture
// background, and what the control-gallery edition does on activation and presses.
#include "core/uKelPictureDraw.h"
#include "core/uKelSkinResManager.h"
#include "form/uKelFormBorder.h"
#include "form/uKelSkinForm.h"
#include "form/uKelSkinHelper.h"
#include "form/uKelSkinNCButton.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinSystem.h"
#include "tests/support/LibraryTest.h"
#include "tests/support/TestKit.h"

#include <filesystem>
#include <string>

#include <unistd.h>

using namespace kelskin;
using namespace vcl;
using namespace win;
namespace fs = std::filesystem;

namespace {

constexpr int FormX = 100, FormY = 100, FormW = 300, FormH = 200;
constexpr TkelFormLayerBorderType Sides[] = {mpflTop, mpflBottom, mpflLeft, mpflRight};

class FormBorderTest : public testkit::TLibraryTest {
protected:
    explicit FormBorderTest(vcl::TEdition edition = vcl::TEdition::ZumList) : TLibraryTest(edition) {}

    // A skinned form at (100, 100), 300 x 200 with a border named in its skin, not shown.
    TForm* BorderedForm(TKelStretchKind kind = skTile, bool transparent = true)
    {
        Form = CreateForm<TForm>(Application);
        Form->SetBorderStyle(bsSizeable);
        Form->SetBounds(FormX, FormY, FormW, FormH);
        Skin = new TKelSkinForm(Form);
        Border = new TKelFormLayerBorder(Form);
        Border->SetStretchKind(kind);
        Border->SetTransparent(transparent);
        Skin->SetImageBorder(Border);
        return Form;
    }
    TForm* ShownBorderedForm(TKelStretchKind kind = skTile, bool transparent = true)
    {
        BorderedForm(kind, transparent);
        Form->Show();
        RunFor(100);
        return Form;
    }
    HWND Side(TkelFormLayerBorderType s) const
    {
        TkelFormLayerWindow* w = Border->SideWindow(s);
        return w && w->HandleAllocated() ? w->Handle() : nullptr;
    }
    RECT SideRect(TkelFormLayerBorderType s) const
    {
        RECT r{};
        GetWindowRect(Side(s), &r);
        return r;
    }
    bool SideVisible(TkelFormLayerBorderType s) const { return Side(s) && IsWindowVisible(Side(s)); }
    int VisibleSides() const
    {
        int n = 0;
        for (auto s : Sides) n += SideVisible(s) ? 1 : 0;
        return n;
    }
    // Every side sits (dx, dy) away from where it sat in `before`, with the same size.
    void ExpectMovedBy(const RECT (&before)[4], int dx, int dy)
    {
        for (int i = 0; i < 4; ++i) {
            const RECT& b = before[i];
            EXPECT_EQ(SideRect(Sides[i]), (RECT{b.Left + dx, b.Top + dy, b.Right + dx, b.Bottom + dy})) << i;
        }
    }
    void Snapshot(RECT (&out)[4]) const
    {
        for (int i = 0; i < 4; ++i) out[i] = SideRect(Sides[i]);
    }
    // A picture file whose pixel (x, y) is RGB(x, y, 0x80), w x h.
    rtl::String CodedPicture(int w, int h)
    {
        gr32::TBitmap32 p(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) p.SetPixel(x, y, 0xFF000080u | uint32_t(x) << 16 | uint32_t(y) << 8);
        TBitmap bmp;
        bmp.Assign(p, pf24bit);
        // Named after the test and the process: ctest runs tests side by side.
        const fs::path file = fs::path(testing::TempDir()) /
                              ("kelskin_border_coded_" + std::to_string(::getpid()) + "_" +
                               testing::UnitTest::GetInstance()->current_test_info()->name() + ".bmp");
        bmp.SaveToFile(rtl::Utf8ToString(file.string()));
        return rtl::Utf8ToString(file.string());
    }

    TForm* Form = nullptr;
    TKelSkinForm* Skin = nullptr;
    TKelFormLayerBorder* Border = nullptr;
};

// ---- Placement ---------------------------------------------------------------------------

TEST_F(FormBorderTest, TheFourSidesFrameTheFormByKindOfBorder)
{
    struct Case {
        TKelStretchKind Kind;
        bool Transparent;
        int E;
        RECT Top, Bottom, Left, Right;
    };
    // Size 8 on every side; the embed offset is 2 tiled, 0 stretched, 20 opaque.
    const Case cases[] = {
        {skTile, true, 2, {92, 92, 408, 102}, {92, 298, 408, 308}, {92, 102, 102, 298}, {398, 102, 408, 298}},
        {skAuto, true, 0, {92, 92, 408, 100}, {92, 300, 408, 308}, {92, 100, 100, 300}, {400, 100, 408, 300}},
        {skTile, false, 20, {92, 92, 408, 120}, {92, 280, 408, 308}, {92, 120, 120, 280}, {380, 120, 408, 280}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.Kind << " transparent " << c.Transparent);
        ShownBorderedForm(c.Kind, c.Transparent);
        EXPECT_EQ(Border->BorderEmbedOffset(), c.E);
        EXPECT_EQ(SideRect(mpflTop), c.Top);
        EXPECT_EQ(SideRect(mpflBottom), c.Bottom);
        EXPECT_EQ(SideRect(mpflLeft), c.Left);
        EXPECT_EQ(SideRect(mpflRight), c.Right);
        EXPECT_EQ(VisibleSides(), 4);
        for (auto s : Sides) {
            const LONG_PTR ex = GetWindowLong(Side(s), GWL_EXSTYLE);
            EXPECT_TRUE(ex & WS_EX_LAYERED);
            EXPECT_EQ((ex & WS_EX_TRANSPARENT) != 0, c.Transparent);
            EXPECT_EQ((ex & WS_EX_NOACTIVATE) != 0, !c.Transparent);
            // Each window shows its side picture, cut from the one frame picture.
            const gr32::TBitmap32* shown = LayeredSurface(Side(s));
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->Width(), Border->SideImage(s)->Width());
            EXPECT_EQ(shown->Height(), Border->SideImage(s)->Height());
        }
        Form->Free();
        RunFor(20);
    }
}

TEST_F(FormBorderTest, TheTiledPictureCoversTheFrameAndANamelessPictureLeavesItClear)
{
    BorderedForm();
    Border->SetImage(CodedPicture(64, 64));
    Form->Show();
    RunFor(100);
    // The frame picture starts at the frame's corner (92, 92), tiled every 64 pixels.
    auto coded = [](int x, int y) { return 0x000080u | uint32_t((x - 92) % 64) << 16 | uint32_t((y - 92) % 64) << 8; };
    const auto shot = Screen();
    for (POINT p : {POINT{200, 95}, POINT{95, 200}, POINT{405, 250}, POINT{300, 305}, POINT{92, 92}, POINT{407, 307}})
        EXPECT_PIXEL(shot, p.X, p.Y, coded(p.X, p.Y), 0) << p.X << "," << p.Y;
    // The sides lie below the form: where they reach into it, the form shows.
    EXPECT_FALSE(testkit::PixelIs(shot, 200, 101, coded(200, 101), 0));

    const auto desktop = Desktop().DesktopColor() & 0xFFFFFF;
    Border->SetImage(u"NoSuchPicture");
    Border->ShowWithForm(Skin->NCCtrlList());
    RunFor(20);
    const auto clear = Screen();
    EXPECT_PIXEL(clear, 200, 95, desktop, 0);
    EXPECT_PIXEL(clear, 95, 200, desktop, 0);
    EXPECT_EQ(VisibleSides(), 4);
}

TEST_F(FormBorderTest, EachSideIsCutFromTheWholeFramePicture)
{
    // Tiled sides equal the tiled frame cut into four, for uneven sides and odd tiles.
    const rtl::String picture = CodedPicture(7, 5);
    TKelSkinImageRef tile = KelSkinResManager()->GetImageByName(picture);
    ASSERT_TRUE(tile);
    struct Case {
        bool Transparent;
        int W, H;
    };
    for (const Case& c : {Case{true, 50, 40}, Case{false, 61, 45}, Case{false, 33, 30}, Case{true, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.W << "x" << c.H);
        auto* border = new TKelFormLayerBorder(nullptr);
        border->SetStretchKind(skTile);
        border->SetTransparent(c.Transparent);
        border->SetImage(picture);
        border->Size()->SetLeft(3);
        border->Size()->SetTop(5);
        border->Size()->SetRight(7);
        border->Size()->SetBottom(2);
        border->Show(0, 0, c.W, c.H);
        const int E = border->BorderEmbedOffset(), SW = c.W + 10, SH = c.H + 7;
        gr32::TBitmap32 whole(SW, SH);
        whole.Clear(0);
        DrawTiled(*tile, whole);
        const int topH = std::min(5 + E, SH), bottomH = std::min(2 + E, SH), sideH = std::max(SH - topH - bottomH, 0);
        const RECT parts[4] = {{0, 0, SW, topH}, {0, SH - bottomH, SW, SH}, {0, topH, std::min(3 + E, SW), topH + sideH},
                               {SW - std::min(7 + E, SW), topH, SW, topH + sideH}};
        for (int i = 0; i < 4; ++i) {
            const gr32::TBitmap32* side = border->SideImage(Sides[i]);
            ASSERT_EQ(side->Width(), parts[i].Width()) << i;
            ASSERT_EQ(side->Height(), parts[i].Height()) << i;
            for (int y = 0; y < side->Height(); ++y)
                for (int x = 0; x < side->Width(); ++x)
                    ASSERT_EQ(side->Pixel(x, y), whole.Pixel(parts[i].Left + x, parts[i].Top + y)) << i << " " << x << "," << y;
        }
        border->Free();
    }
}

// ---- Following the form -----------------------------------------------------------------

TEST_F(FormBorderTest, SidesFollowMovesResizesMaximisingMinimisingAndHiding)
{
    ShownBorderedForm();
    RECT start[4];
    Snapshot(start);

    Form->SetBounds(FormX + 40, FormY + 20, FormW, FormH);
    RunFor(20);
    ExpectMovedBy(start, 40, 20);

    Form->SetBounds(FormX, FormY, 400, 250);
    RunFor(20);
    EXPECT_EQ(SideRect(mpflTop), (RECT{92, 92, 508, 102}));
    EXPECT_EQ(SideRect(mpflBottom), (RECT{92, 348, 508, 358}));
    EXPECT_EQ(SideRect(mpflLeft), (RECT{92, 102, 102, 348}));
    EXPECT_EQ(SideRect(mpflRight), (RECT{498, 102, 508, 348}));
    Form->SetBounds(FormX, FormY, FormW, FormH);
    RunFor(20);
    ExpectMovedBy(start, 0, 0);

    const HWND h = Form->Handle();
    SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    RunFor(100);
    ASSERT_TRUE(IsZoomed(h));
    EXPECT_EQ(VisibleSides(), 0);
    EXPECT_TRUE(Border->Minimized());
    // Activation does not bring the sides back around a maximised form.
    SendMessage(h, WM_NCACTIVATE, TRUE, 0);
    EXPECT_EQ(VisibleSides(), 0);
    SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
    RunFor(100);
    EXPECT_EQ(VisibleSides(), 4);
    ExpectMovedBy(start, 0, 0);

    SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    RunFor(100);
    EXPECT_EQ(VisibleSides(), 0);
    SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
    RunFor(100);
    EXPECT_EQ(VisibleSides(), 4);
    ExpectMovedBy(start, 0, 0);

    Form->Hide();
    RunFor(20);
    EXPECT_EQ(VisibleSides(), 0);
    Form->Show();
    RunFor(100);
    EXPECT_EQ(VisibleSides(), 4);
    ExpectMovedBy(start, 0, 0);
}

TEST_F(FormBorderTest, AFormThatStartsMaximisedKeepsItsBorderHiddenUntilRestored)
{
    BorderedForm();
    Form->SetWindowState(wsMaximized);
    Form->Show();
    RunFor(100);
    ASSERT_NE(Side(mpflTop), nullptr);
    EXPECT_EQ(VisibleSides(), 0);
    SendMessage(Form->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    RunFor(100);
    EXPECT_EQ(VisibleSides(), 4);
}

TEST_F(FormBorderTest, ActivationShowsTheSidesAgainWhenAMainFormExists)
{
    TForm* main = nullptr;
    Application->CreateForm(main);
    ShownBorderedForm();
    for (auto s : Sides) Border->SideWindow(s)->DoHide();
    ASSERT_EQ(VisibleSides(), 0);
    SendMessage(Form->Handle(), WM_NCACTIVATE, TRUE, 0);
    EXPECT_EQ(VisibleSides(), 4);
}

TEST_F(FormBorderTest, AFormLowerThanTwiceTheEmbedOffsetHidesItsEmptySides)
{
    BorderedForm(skTile, false);
    Form->SetBounds(FormX, FormY, FormW, 30);
    Form->Show();
    RunFor(100);
    EXPECT_TRUE(Border->SideImage(mpflLeft)->Empty());
    EXPECT_TRUE(Border->SideImage(mpflRight)->Empty());
    EXPECT_FALSE(SideVisible(mpflLeft));
    EXPECT_FALSE(SideVisible(mpflRight));
    EXPECT_TRUE(SideVisible(mpflTop));
    EXPECT_TRUE(SideVisible(mpflBottom));
    // Activation and restoring keep an empty side hidden; growing shows it.
    SendMessage(Form->Handle(), WM_NCACTIVATE, TRUE, 0);
    EXPECT_FALSE(SideVisible(mpflLeft));
    Form->SetBounds(FormX, FormY, FormW, 100);
    RunFor(20);
    EXPECT_TRUE(SideVisible(mpflLeft));
    EXPECT_EQ(SideRect(mpflLeft), (RECT{92, 120, 120, 180}));
}

// ---- Z-order --------------------------------------------------------------------------------

TEST_F(FormBorderTest, SidesStackDirectlyBelowTheFormAndAmongTopmostWindows)
{
    ShownBorderedForm();
    const HWND f = Form->Handle();
    // Directly below the form: right, left, bottom, top (each placed right below it).
    HWND below = GetWindow(f, GW_HWNDNEXT);
    for (auto s : {mpflRight, mpflLeft, mpflBottom, mpflTop}) {
        EXPECT_EQ(below, Side(s)) << s;
        below = GetWindow(below, GW_HWNDNEXT);
    }
    Form->Free();
    RunFor(20);

    // A topmost form that is not stay-on-top makes its sides topmost.
    ShownBorderedForm();
    SetWindowPos(Form->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Border->SetActive(true, true);
    for (auto s : Sides) EXPECT_TRUE(GetWindowLong(Side(s), GWL_EXSTYLE) & WS_EX_TOPMOST) << s;
    Form->Free();
    RunFor(20);

    // Stay-on-top: the sides are owned by the application window and plain pop-ups.
    BorderedForm();
    Form->SetFormStyle(fsStayOnTop);
    Form->Show();
    RunFor(100);
    for (auto s : Sides) {
        EXPECT_EQ(GetWindowLong(Side(s), GWL_STYLE) & ~static_cast<LONG_PTR>(WS_VISIBLE), WS_POPUP) << s;
        EXPECT_EQ(GetWindow(Side(s), GW_OWNER), Application->Handle()) << s;
    }
    EXPECT_EQ(GetWindow(Form->Handle(), GW_HWNDNEXT), Side(mpflRight));
}

// ---- Opaque border: the caption controls ----------------------------------------------------

class OpaqueBorderTest : public FormBorderTest {
protected:
    TKelSkinSystemButton* Close = nullptr;
    // A picture-style form with an opaque border and a close button, shown.
    void ShowOpaque()
    {
        BorderedForm(skTile, false);
        Skin->SetStyle(ssPicture);
        Skin->SetFillStyle(mfsTile);
        Skin->SetCustomPicture(CodedPicture(64, 64));
        // Opaque pictures: a layered window lets the mouse through its clear pixels.
        Border->SetImage(CodedPicture(64, 64));
        Close = new TKelSkinSystemButton(Form);
        Form->Show();
        RunFor(150);
    }
};

TEST_F(OpaqueBorderTest, TheFormDropsItsFrameAndTheTopSideCarriesTheButtons)
{
    ShowOpaque();
    EXPECT_EQ(Skin->TitleHeight(), 0);
    EXPECT_EQ(Skin->FramWidth(), 0);
    // The client area grew over the frame and caption it gave up.
    RECT c{};
    GetClientRect(Form->Handle(), &c);
    EXPECT_EQ(c, (RECT{0, 0, FormW, FormH}));
    TkelFormLayerWindow* top = Border->SideWindow(mpflTop);
    EXPECT_EQ(Close->Form(), top);
    EXPECT_EQ(Close->SourceForm(), Form);
    // Right-aligned: lowered by L + R, so it keeps its distance from the frame's right edge.
    EXPECT_EQ(Close->Pos()->XValue(), 40 - 16);
    EXPECT_EQ(Close->Pos()->GetX(), top->Width() - 40);
    // The button's picture is on the top window.
    const gr32::TBitmap32* shown = LayeredSurface(Side(mpflTop));
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown->Pixel(top->Width() - 40 + 20, 8), Border->SideImage(mpflTop)->Pixel(top->Width() - 40 + 20, 8));
}

TEST_F(OpaqueBorderTest, ControlsAreTakenOverOnceAndHandedBackBeforeTheTopWindowGoes)
{
    ShowOpaque();
    for (int round = 0; round < 3; ++round) {
        Border->ShowWithForm(Skin->NCCtrlList());
        RunFor(30);
        EXPECT_EQ(Close->Form(), Border->SideWindow(mpflTop)) << round;
        EXPECT_EQ(Close->SourceForm(), Form) << round;
        EXPECT_EQ(Close->Pos()->XValue(), 24) << round;
    }
    Border->Hide();
    EXPECT_EQ(Close->Form(), Form);
    EXPECT_EQ(Close->SourceForm(), nullptr);
    EXPECT_EQ(Close->Pos()->XValue(), 40);
    // The 10 ms polling and a repaint run on the form again (no freed window is touched).
    Input().MoveTo(FormX + FormW - 20, FormY + 5);
    RunFor(50);
    Close->Invalidate();

    Border->ShowWithForm(Skin->NCCtrlList());
    RunFor(30);
    ASSERT_EQ(Close->Form(), Border->SideWindow(mpflTop));
    Border->Free();
    EXPECT_EQ(Close->Form(), Form);
    EXPECT_EQ(Close->Pos()->XValue(), 40);
    EXPECT_EQ(Skin->ImageBorder(), nullptr);
    RunFor(50);
}

TEST_F(OpaqueBorderTest, AControlOnTheTopSideCanStillRemoveItself)
{
    ShowOpaque();
    ASSERT_EQ(Close->Form(), Border->SideWindow(mpflTop));
    const auto alive = Close->AliveFlag();
    Close->RemoveSelf();
    EXPECT_FALSE(*alive);
    EXPECT_EQ(Skin->NCCtrlList()->Count(), 0);
    // The top side repaints without it; nothing refers to the freed control.
    SendMessage(Side(mpflTop), KM_NCINVALIDATE, 0, 0);
    Border->ShowWithForm(Skin->NCCtrlList());
    RunFor(30);
}

TEST_F(OpaqueBorderTest, ABorderThatOutlivesItsSkinAndItsFormLetsGoOfThem)
{
    ShowOpaque();
    // A border of the application's, not of the form's.
    auto* border = new TKelFormLayerBorder(Application);
    border->SetTransparent(false);
    TkelFormLayerWindow* oldTop = Border->SideWindow(mpflTop);
    ASSERT_EQ(Close->Form(), oldTop);
    // The replaced border leaves; the new one takes the controls over.
    Skin->SetImageBorder(border);
    EXPECT_EQ(Border->SideWindow(mpflTop), nullptr);
    Border->Free();
    Border = border;
    RunFor(30);
    ASSERT_EQ(Close->Form(), Border->SideWindow(mpflTop));
    Skin->Free();
    EXPECT_EQ(Close->Form(), Form);
    EXPECT_EQ(Close->SourceForm(), nullptr);
    EXPECT_EQ(Border->NCCtrlList(), nullptr);
    SendMessage(Side(mpflTop), KM_NCINVALIDATE, 0, 0);
    Form->Free();
    EXPECT_EQ(Border->Form(), nullptr);
    for (auto s : Sides) EXPECT_EQ(Border->SideWindow(s), nullptr);
    Border->MoveWithForm(10, 10);
    Border->SetBoundsWithForm();
    RunFor(30);
    Border->Free();
}

TEST_F(OpaqueBorderTest, ClickingCloseOnTheTopSideClosesAndFreesTheForm)
{
    ShowOpaque();
    bool closed = false;
    Form->OnClose = [&](TObject*, TCloseAction& Action) {
        closed = true;
        Action = caFree;
    };
    const RECT top = SideRect(mpflTop);
    // The sides lie below the form: the part above the form's edge takes the press.
    const int x = top.Right - 40 + 20, y = top.Top + 4;
    Input().MoveTo(x, y).Wait(30).Press().Wait(20).Release();
    RunFor(150);
    EXPECT_TRUE(closed);
    EXPECT_EQ(KelFormSkinHelper()->Count(), 0);
}

TEST_F(OpaqueBorderTest, APressElsewhereOnTheTopSideDragsTheForm)
{
    ShowOpaque();
    RECT start[4];
    Snapshot(start);
    const RECT top = SideRect(mpflTop);
    Input().MoveTo(top.Left + 60, top.Top + 4).Press().Wait(30).MoveTo(top.Left + 90, top.Top + 24).Wait(30).Release();
    RunFor(150);
    EXPECT_EQ(Form->Left(), FormX + 30);
    EXPECT_EQ(Form->Top(), FormY + 20);
    ExpectMovedBy(start, 30, 20);
    // Without DragEnabled (for windows made afterwards) a press does nothing.
    Border->SetDragEnabled(false);
    Border->ShowWithForm(Skin->NCCtrlList());
    RunFor(30);
    Input().MoveTo(top.Left + 90, top.Top + 24).Press().Wait(30).MoveTo(top.Left + 120, top.Top + 34).Wait(30).Release();
    RunFor(150);
    EXPECT_EQ(Form->Left(), FormX + 30);
}

TEST_F(OpaqueBorderTest, ATransparentBorderLetsPressesThroughToTheForm)
{
    BorderedForm();
    Form->Show();
    RunFor(100);
    // The left side reaches 2 pixels into the form: the form is under the cursor there.
    POINT p{FormX + 1, FormY + 50};
    EXPECT_EQ(WindowFromPoint(p), Form->Handle());
}

// ---- Background --------------------------------------------------------------------------

TEST_F(FormBorderTest, ATiledBorderOffsetsThePictureBackgroundByTheFrame)
{
    struct Case {
        bool WithBorder;
        TKelStretchKind Kind;
        int DX, DY;
    };
    // FramWidth 2, TitleHeight 27, Size 8: (2 - 8, 27 - 8) under a tiled border.
    const Case cases[] = {{false, skTile, 0, 0}, {true, skAuto, 0, 0}, {true, skTile, -6, 19}};
    const rtl::String picture = CodedPicture(64, 64);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.WithBorder << " " << c.Kind);
        BorderedForm(c.Kind);
        if (!c.WithBorder) Skin->SetImageBorder(nullptr);
        Skin->SetStyle(ssPicture);
        Skin->SetFillStyle(mfsTile);
        Skin->SetCustomPicture(picture);
        Form->Show();
        RunFor(100);
        const gr32::TBitmap32* bk = Skin->BackgroundPicture();
        ASSERT_NE(bk, nullptr);
        const int px = (((10 - c.DX) % 64) + 64) % 64, py = (((30 - c.DY) % 64) + 64) % 64;
        EXPECT_EQ(bk->Pixel(10, 30) & 0xFFFFFF, 0x000080u | uint32_t(px) << 16 | uint32_t(py) << 8);
        Form->Free();
        RunFor(20);
    }
}

// ---- Editions -------------------------------------------------------------------------------

class FormBorderEditionTest : public FormBorderTest {
protected:
    FormBorderEditionTest() : FormBorderTest(vcl::TEdition::ZumList) {}
};

TEST_F(FormBorderEditionTest, TheGalleryPutsTheBorderBackAtTheFormOnActivationAndPresses)
{
    struct Case {
        vcl::TEdition Edition;
        UINT Msg;
        bool Back;
    };
    const Case cases[] = {
        {vcl::TEdition::ZumList, WM_NCACTIVATE, false},   {vcl::TEdition::ZumList, WM_NCLBUTTONDOWN, false},
        {vcl::TEdition::KelSkinDemo, WM_NCACTIVATE, true}, {vcl::TEdition::KelSkinDemo, WM_NCLBUTTONDOWN, true},
        {vcl::TEdition::KelSearchDemo, WM_NCACTIVATE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Edition) << " msg " << c.Msg);
        RestartAs(c.Edition);
        TForm* main = nullptr;
        Application->CreateForm(main);
        ShownBorderedForm();
        RECT start[4];
        Snapshot(start);
        Border->MoveWithForm(0, 0);
        const WPARAM w = c.Msg == WM_NCACTIVATE ? TRUE : HTNOWHERE;
        SendMessage(Form->Handle(), c.Msg, w, MAKELPARAM(FormX + 50, FormY + 50));
        RunFor(20);
        if (c.Back)
            ExpectMovedBy(start, 0, 0);
        else
            ExpectMovedBy(start, -FormX, -FormY);
    }
}

// ---- The control-gallery edition's border ---------------------------------------------------

class InflatedBorderTest : public FormBorderTest {
protected:
    InflatedBorderTest() : FormBorderTest(vcl::TEdition::KelSkinDemo) {}
    // The windows below the form, top to bottom, as far as they are sides.
    std::vector<HWND> SidesBelowForm() const
    {
        std::vector<HWND> order;
        for (HWND h = GetWindow(Form->Handle(), GW_HWNDNEXT); h; h = GetWindow(h, GW_HWNDNEXT))
            for (auto s : Sides)
                if (h == Side(s)) order.push_back(h);
        return order;
    }
};

// Size 8 and InflateSize 5, 5, -5, -5 (used as absolute values) around a 300 x 200 form
// at (100, 100): the top and bottom sides are 8 + 5 high, the left and right 8 + 5 wide,
// running between top and bottom when transparent and the full height when opaque. A
// transparent tiled border reaches nowhere into the form (InflateSize becomes 0).
TEST_F(InflatedBorderTest, SidesReachTheInflateSizeIntoTheForm)
{
    struct Case {
        TKelStretchKind Kind;
        bool Transparent;
        int Inflate; // the InflateSize left afterwards (5: as given, 0: zeroed)
        RECT Top, Bottom, Left, Right;
    };
    const Case cases[] = {
        {skAuto, true, 5, {92, 92, 408, 105}, {92, 295, 408, 308}, {92, 105, 105, 295}, {395, 105, 408, 295}},
        {skTile, true, 0, {92, 92, 408, 100}, {92, 300, 408, 308}, {92, 100, 100, 300}, {400, 100, 408, 300}},
        {skTile, false, 5, {92, 92, 408, 105}, {92, 295, 408, 308}, {92, 92, 105, 308}, {395, 92, 408, 308}},
        {skAuto, false, 5, {92, 92, 408, 105}, {92, 295, 408, 308}, {92, 92, 105, 308}, {395, 92, 408, 308}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.Kind << " transparent " << c.Transparent);
        BorderedForm(c.Kind, c.Transparent);
        EXPECT_EQ(Border->InflateSize()->Left(), 5);
        EXPECT_EQ(Border->InflateSize()->Bottom(), -5);
        Form->Show();
        RunFor(100);
        EXPECT_EQ(Border->InflateSize()->Left(), c.Inflate);
        EXPECT_EQ(Border->InflateSize()->Top(), c.Inflate);
        EXPECT_EQ(Border->InflateSize()->Right(), -c.Inflate);
        EXPECT_EQ(Border->InflateSize()->Bottom(), -c.Inflate);
        EXPECT_EQ(SideRect(mpflTop), c.Top);
        EXPECT_EQ(SideRect(mpflBottom), c.Bottom);
        EXPECT_EQ(SideRect(mpflLeft), c.Left);
        EXPECT_EQ(SideRect(mpflRight), c.Right);
        EXPECT_EQ(VisibleSides(), 4);

        // A move takes every side along.
        RECT start[4];
        Snapshot(start);
        Form->SetBounds(FormX + 30, FormY + 10, FormW, FormH);
        RunFor(20);
        ExpectMovedBy(start, 30, 10);
        Form->Free();
        RunFor(20);
    }
}

TEST_F(InflatedBorderTest, AWholeBorderSizeIsCopiedSideBySide)
{
    BorderedForm(skAuto, true);
    TKelBorderSize wanted;
    wanted.SetSigned(1, 2, -3, 4);
    Border->SetInflateSize(&wanted);
    EXPECT_EQ(Border->InflateSize()->Left(), 1);
    EXPECT_EQ(Border->InflateSize()->Top(), 2);
    EXPECT_EQ(Border->InflateSize()->Right(), -3);
    EXPECT_EQ(Border->InflateSize()->Bottom(), 4);
    wanted.SetLeft(6);
    Border->SetSize(&wanted);
    EXPECT_EQ(Border->Size()->Left(), 6);
    EXPECT_EQ(Border->Size()->Right(), -3) << "Assign copies the four values as they are";
}

// Maximised, the four sides stay (visible windows, same places in the z-order) and are
// drawn at constant alpha 0; restoring draws them again where they were.
TEST_F(InflatedBorderTest, MaximisingDrawsTheSidesTransparentAndRestoringBringsThemBack)
{
    const gr32::TBitmap32 bare = Screen();
    BorderedForm(skAuto, true);
    Border->SetImage(CodedPicture(64, 64));
    Form->Show();
    RunFor(100);
    const std::vector<HWND> order = SidesBelowForm();
    ASSERT_EQ(order.size(), 4u);
    RECT start[4];
    Snapshot(start);
    const std::pair<int, int> onSides[] = {{200, 93}, {93, 200}, {405, 200}, {200, 306}};
    auto sidesShow = [&](bool shown) {
        const gr32::TBitmap32 now = Screen();
        for (const auto& [x, y] : onSides)
            EXPECT_EQ((now.Pixel(x, y) & 0xFFFFFF) != (bare.Pixel(x, y) & 0xFFFFFF), shown) << x << "," << y;
    };
    sidesShow(true);

    const HWND h = Form->Handle();
    SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    RunFor(100);
    ASSERT_TRUE(IsZoomed(h));
    EXPECT_EQ(VisibleSides(), 4) << "the windows stay";
    for (auto s : Sides) EXPECT_TRUE(Border->SideWindow(s)->IsHided()) << s;
    EXPECT_EQ(SidesBelowForm(), order);

    SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
    RunFor(100);
    ASSERT_FALSE(IsZoomed(h));
    for (auto s : Sides) EXPECT_FALSE(Border->SideWindow(s)->IsHided()) << s;
    EXPECT_EQ(SidesBelowForm(), order);
    ExpectMovedBy(start, 0, 0);
    sidesShow(true);

    // Hidden by alpha around a form of normal size: nothing of them on the screen.
    Border->Minimizing();
    RunFor(20);
    EXPECT_EQ(VisibleSides(), 4);
    sidesShow(false);
    Border->ReAlign(); // not zoomed: Restoring
    RunFor(20);
    sidesShow(true);
}

} // namespace
