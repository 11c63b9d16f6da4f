// Panels and the skinned label: the wash, the border lines and the client rectangle
// they leave to aligned children, the picture ring of the border panel and what
// switches it hot, the label's sizing to its caption and where its alignments and
// word wrapping put the text.
#include "controls/uKelSkinLabel.h"
#include "controls/uKelSkinPanel.h"
#include "core/uKelPictureDraw.h"
#include "core/uKelSkinResManager.h"
#include "platform/codecs/Codecs.h"
#include "platform/text/Font.h"
#include "platform/vcl/Forms.h"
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

class PanelTest : public testkit::TControlsTest {
protected:
    // ZumList is the default edition; the second constructor lets a derived fixture choose another
    // one, as KelSkinDemoLabelTest does.
    PanelTest() : TControlsTest(vcl::TEdition::ZumList, "kelskin_pnl_") {}
    explicit PanelTest(vcl::TEdition Edition) : TControlsTest(Edition, "kelskin_pnl_") {}

    // Pixels are read back as 0xRRGGBB while TColor values are written with red in the low byte,
    // so the red 0x0000FF set on a panel reads back as 0xFF0000; the default black reads 0x000000
    // either way.
    TForm* NewForm(TColor colour = 0x000000)
    {
        auto* f = CreateForm<TForm>(Application);
        f->SetBounds(40, 40, 400, 300);
        f->SetColor(colour);
        return f;
    }
    template <class C>
    C* New(TWinControl* parent, int x, int y)
    {
        // The parent is both owner and parent, and only the position is set, so the control keeps
        // its own default size, which for a panel is 185 x 114.
        auto* c = new C(parent);
        c->SetParent(parent);
        c->SetLeft(x);
        c->SetTop(y);
        return c;
    }
    // The 100 ms run lets the form and its children paint once before any buffer or screen pixel
    // is read.
    void Show(TForm* f)
    {
        f->Show();
        RunFor(100);
    }
    // The picture is written as a PNG into the fixture's skin folder, and its path is returned as
    // an rtl::String, the form SetBackgroundImage takes.
    rtl::String Save(const gr32::TBitmap32& p, const char* name)
    {
        const auto bytes = codecs::EncodePng(p);
        const fs::path file = SkinFolder.Dir / name;
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return rtl::Utf8ToString(file.string());
    }
    // A height of -12 asks for a 12-pixel character height; the label cases rely on it for
    // 12-pixel lines and 6-pixel glyph boxes, so "ABCDEFGH" measures 8 x 6 = 48.
    static void UseTestFont(TFont* f, TColor colour)
    {
        f->SetName(rtl::String(text::TestFontName));
        f->SetHeight(-12);
        f->SetColor(colour);
    }
    // Bounding box of the pixels of one colour.
    static rtl::TRect Ink(const gr32::TBitmap32& b, uint32_t rgb)
    {
        // The box starts inverted, with Left and Top at the far edges and Right and Bottom at 0,
        // so a colour found nowhere gives Right 0; Right and Bottom are exclusive, one past the
        // last matching pixel.
        rtl::TRect r{b.Width(), b.Height(), 0, 0};
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                if ((b.Pixel(x, y) & 0xFFFFFF) == rgb) {
                    r.Left = std::min(r.Left, x);
                    r.Top = std::min(r.Top, y);
                    r.Right = std::max(r.Right, x + 1);
                    r.Bottom = std::max(r.Bottom, y + 1);
                }
        return r;
    }
};

// A default-size panel on black: the outer line lies at x 10 and 194 (10 + 185 - 1) and at y 123
// (10 + 114 - 1), the inner line one pixel in at x 11, x 193 and y 122, the wash reads 0xC0C0C0
// inside, and x 195 is the form again.
TEST_F(PanelTest, DefaultPanelOnBlackShowsWashAndDoubleBorder)
{
    TForm* f = NewForm(0x000000);
    auto* p = New<TKelSkinPanel>(f, 10, 10);
    Show(f);
    EXPECT_EQ(p->Width(), 185);
    EXPECT_EQ(p->Height(), 114);
    const gr32::TBitmap32 screen = Screen();
    const rtl::TPoint o = f->ClientOrigin();
    for (int y : {10, 60, 123}) EXPECT_PIXEL(screen, o.X + 10, o.Y + y, 0xBACBD9, 0) << "left outer, y " << y;
    for (int y : {11, 60, 122}) EXPECT_PIXEL(screen, o.X + 11, o.Y + y, 0xFFFFFF, 0) << "left inner, y " << y;
    EXPECT_PIXEL(screen, o.X + 60, o.Y + 60, 0xC0C0C0, 0);
    for (int x : {10, 100, 194}) EXPECT_PIXEL(screen, o.X + x, o.Y + 123, 0xBACBD9, 0) << "bottom outer, x " << x;
    EXPECT_PIXEL(screen, o.X + 194, o.Y + 60, 0xBACBD9, 0) << "right outer";
    EXPECT_PIXEL(screen, o.X + 193, o.Y + 60, 0xFFFFFF, 0) << "right inner";
    EXPECT_PIXEL(screen, o.X + 195, o.Y + 60, 0x000000, 0);
}

// Every pixel of a small panel on black: O outer line, I inner line, . wash-free.
TEST_F(PanelTest, BorderLinesOnSmallPanels)
{
    struct TCase {
        int W, H;
        bool Double;
        std::vector<std::string> Rows;
    };
    // A 6 x 5 double border leaves a 2 x 1 hole, at 5 x 4 the inner lines fill the middle, a 4 x 3
    // single border leaves two clear pixels, a one-pixel column shows only the outer line, and a
    // one-row panel is a single outer row.
    const TCase cases[] = {
        {6, 5, true, {"OOOOOO", "OIIIIO", "OI..IO", "OIIIIO", "OOOOOO"}},
        {5, 4, true, {"OOOOO", "OIIIO", "OIIIO", "OOOOO"}},
        {4, 3, false, {"OOOO", "O..O", "OOOO"}},
        {1, 3, true, {"O", "O", "O"}}, // left and top only
        {3, 1, true, {"OOO"}},          // the bottom needs two rows
    };
    TForm* f = NewForm(0x000000);
    Show(f);
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H));
        auto* p = New<TKelSkinPanel>(f, 10, 10);
        p->SetBounds(10, 10, c.W, c.H);
        // Alpha 0 keeps the wash off, so '.' pixels stay the black of the form; the border colour
        // 0x0000FF reads back as 0xFF0000.
        p->SetAlpha(0);
        p->SetBorderColor(0x0000FF);
        p->SetDoubleBorder(c.Double);
        RunFor(20);
        for (int y = 0; y < c.H; ++y)
            for (int x = 0; x < c.W; ++x) {
                const char want = c.Rows[y][x];
                const uint32_t rgb = want == 'O' ? 0xFF0000 : want == 'I' ? 0xFFFFFF : 0x000000;
                EXPECT_PIXEL(p->Buffer(), x, y, rgb, 0) << x << "," << y;
            }
        // Each panel is freed before the next one, so two cases never share the same spot on the
        // form.
        p->Free();
    }
}

// The client-aligned child takes what the border leaves of the 185 x 114 panel: a double border
// leaves 181 x 110, a single one 183 x 112, left and bottom lines only give 184 x 113 from x 1 and
// y 0, and no lines give the whole panel.
TEST_F(PanelTest, AlignedChildStaysInsideTheBorderLines)
{
    TForm* f = NewForm();
    auto* p = New<TKelSkinPanel>(f, 10, 10);
    auto* child = New<TKelSkinPanel>(p, 0, 0);
    child->SetAlign(alClient);
    Show(f);
    EXPECT_EQ(child->BoundsRect(), rtl::Bounds(2, 2, 181, 110));
    // Realign is called after each border change, so the child's bounds are read from a fresh
    // layout.
    p->SetDoubleBorder(false);
    p->Realign();
    EXPECT_EQ(child->BoundsRect(), rtl::Bounds(1, 1, 183, 112));
    p->SetBorderSides({sdLeft, sdBottom});
    p->Realign();
    EXPECT_EQ(child->BoundsRect(), rtl::Bounds(1, 0, 184, 113));
    p->SetBorderSides({});
    p->Realign();
    EXPECT_EQ(child->BoundsRect(), rtl::Bounds(0, 0, 185, 114));
}

// A red wash at alpha 255 is drawn opaque and raises no OnCustomDraw; below 255 it is blended over
// the black form and the event fires once. At 254 the red comes out as 0xFE, and at 0 the form
// shows through. The 4 x 4 green picture sits at the offsets, so (20, 30) is green and (19, 30) is
// wash.
TEST_F(PanelTest, OpaqueAtAlpha255WithoutCustomDrawBlendedBelow)
{
    TForm* f = NewForm(0x000000);
    auto* p = New<TKelSkinPanel>(f, 10, 10);
    p->SetBorderSides({});
    p->SetColor(0x0000FF); // red
    gr32::TBitmap32 pic;
    pic.SetSize(4, 4);
    pic.FillRectS(0, 0, 4, 4, 0xFF00FF00);
    p->SetBackgroundImage(Save(pic, "pic.png"));
    p->SetBackgroundOffsetX(20);
    p->SetBackgroundOffsetY(30);
    int draws = 0;
    // The handler checks the sender, and checks that the picture is already in the bitmap it
    // receives.
    p->OnCustomDraw = [&](TObject* Sendre, gr32::TBitmap32* B) {
        EXPECT_EQ(Sendre, p);
        EXPECT_PIXEL(*B, p->BackgroundOffsetX() + 1, 31, 0x00FF00, 0) << "the picture is in place before the event";
        ++draws;
    };
    struct TCase {
        uint8_t Alpha;
        uint32_t Wash;
        int Draws;
    };
    // The three cases run in order on one panel, with the draw count reset each time.
    for (const TCase& c : {TCase{255, 0xFF0000, 0}, TCase{254, 0xFE0000, 1}, TCase{0, 0x000000, 1}}) {
        SCOPED_TRACE(int(c.Alpha));
        draws = 0;
        p->SetAlpha(c.Alpha);
        RunFor(20);
        // The form is shown only on the first pass, after the first alpha has been set.
        if (!f->Visible()) Show(f);
        EXPECT_PIXEL(p->Buffer(), 5, 5, c.Wash, 0);
        EXPECT_PIXEL(p->Buffer(), 20, 30, 0x00FF00, 0);
        EXPECT_PIXEL(p->Buffer(), 19, 30, c.Wash, 0);
        EXPECT_EQ(draws, c.Draws);
    }
    // The offsets store only; BorderAlpha set to its value does not repaint.
    draws = 0;
    p->SetBackgroundOffsetX(40);
    p->SetBorderAlpha(p->BorderAlpha());
    RunFor(20);
    EXPECT_EQ(draws, 0);
    // After an explicit Invalidate, the picture is drawn at the new X offset of 40.
    p->Invalidate();
    RunFor(20);
    EXPECT_PIXEL(p->Buffer(), 40, 30, 0x00FF00, 0);
}

// A designing panel paints its wash opaque white and raises no OnCustomDraw. Its outermost pixel
// on all four sides is within 2 per channel of 0x5FCBD0, and the pixel one step inward is white,
// so there is no inner line.
TEST_F(PanelTest, InTheDesignerAPanelPaintsOpaqueWithAnOutlineAndNoEvent)
{
    TForm* f = NewForm(0x000000);
    auto* p = New<TKelSkinPanel>(f, 10, 10);
    p->SetDesigning(true);
    int draws = 0;
    p->OnCustomDraw = [&](TObject*, gr32::TBitmap32*) { ++draws; };
    Show(f);
    p->Invalidate();
    RunFor(20);
    EXPECT_EQ(draws, 0);
    EXPECT_PIXEL(p->Buffer(), 60, 60, 0xFFFFFF, 0) << "the wash is opaque";
    // $B017B4BB over white on every side, no inner line.
    for (const rtl::TPoint& q : {rtl::TPoint{0, 50}, rtl::TPoint{50, 0}, rtl::TPoint{184, 50}, rtl::TPoint{50, 113}})
        EXPECT_PIXEL(p->Buffer(), q.X, q.Y, 0x5FCBD0, 2) << q.X << "," << q.Y;
    EXPECT_PIXEL(p->Buffer(), 1, 50, 0xFFFFFF, 0);
    EXPECT_PIXEL(p->Buffer(), 50, 1, 0xFFFFFF, 0);
}

// A border panel inside a panel that shows a picture.
class BorderPanelTest : public PanelTest {
protected:
    // The host is an opaque 300 x 200 panel without border lines. It shows a gradient whose every
    // pixel depends on its position (red x, green y, blue x + y, each wrapping at 256), so a pixel
    // read from the wrong place is caught. The 120 x 80 border panel sits at (30, 40) inside it.
    void SetUp() override
    {
        PanelTest::SetUp();
        Form = NewForm();
        Host = New<TKelSkinPanel>(Form, 0, 0);
        Host->SetBounds(0, 0, 300, 200);
        Host->SetAlpha(255);
        Host->SetBorderSides({});
        gr32::TBitmap32 pic;
        pic.SetSize(300, 200);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x) pic.SetPixel(x, y, gr32::Color32(uint8_t(x), uint8_t(y), uint8_t(x + y)));
        Host->SetBackgroundImage(Save(pic, "bg.png"));
        Border = New<TKelSkinBorderPanel>(Host, 30, 40);
        Border->SetBounds(30, 40, 120, 80);
        Show(Form);
    }
    // What the border panel must show with the named frame picture.
    gr32::TBitmap32 Expected(const char16_t* frame)
    {
        // The expected image starts as the host pixels under the border panel, and then gets the
        // named frame picture stretched over it with DrawAutoStretch.
        gr32::TBitmap32 e;
        e.SetSize(120, 80);
        e.Draw(0, 0, rtl::TRect{30, 40, 150, 120}, Host->Buffer());
        const TKelSkinImageRef pic = KelSkinResManager()->GetImageByName(frame);
        // A missing picture fails the case, but the helper still returns the background alone.
        EXPECT_TRUE(pic);
        if (pic) DrawAutoStretch(*pic, e, false);
        return e;
    }
    ::testing::AssertionResult ShowsRing(const char16_t* frame)
    {
        // Compares the whole 120 x 80 buffer on RGB only: the 2-pixel ring against Expected, and
        // everything inside the ring against the host's pixel at the same place. It stops at the
        // first difference and reports its coordinates.
        const gr32::TBitmap32 ring = Expected(frame);
        const gr32::TBitmap32& b = Border->Buffer();
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 120; ++x) {
                const bool inRing = x < 2 || y < 2 || x >= 118 || y >= 78;
                const uint32_t want = inRing ? ring.Pixel(x, y) : Host->Buffer().Pixel(30 + x, 40 + y);
                if ((b.Pixel(x, y) & 0xFFFFFF) != (want & 0xFFFFFF))
                    return ::testing::AssertionFailure() << (inRing ? "ring" : "inside") << " pixel (" << x << ","
                                                         << y << ") " << std::hex << b.Pixel(x, y) << " want " << want;
            }
        return ::testing::AssertionSuccess();
    }
    TForm* Form = nullptr;
    TKelSkinPanel* Host = nullptr;
    TKelSkinBorderPanel* Border = nullptr;
};

TEST_F(BorderPanelTest, RingFromThePictureInsideFromTheParentAndHotOnHoverOrFocus)
{
    // The two pictures differ, or the test could not tell them apart.
    EXPECT_FALSE(Expected(u"KelSkinBorderNormal").Pixel(0, 40) == Expected(u"KelSkinBorderHot").Pixel(0, 40) &&
                 Expected(u"KelSkinBorderNormal").Pixel(60, 0) == Expected(u"KelSkinBorderHot").Pixel(60, 0));
    EXPECT_TRUE(ShowsRing(u"KelSkinBorderNormal"));
    // The pointer in the middle makes the ring hot; moving it 300 pixels to the right, off the
    // panel, brings the normal ring back.
    const rtl::TPoint in = Border->ClientToScreen(rtl::TPoint{60, 40});
    Input().MoveTo(in.X, in.Y);
    RunFor(20);
    EXPECT_TRUE(Border->OverControl());
    EXPECT_TRUE(ShowsRing(u"KelSkinBorderHot"));
    Input().MoveTo(in.X + 300, in.Y);
    RunFor(20);
    EXPECT_TRUE(ShowsRing(u"KelSkinBorderNormal"));
    Border->UpdateFrame(false, true); // the bound control took the focus
    RunFor(20);
    EXPECT_TRUE(ShowsRing(u"KelSkinBorderHot"));
    // SetActiveHotFrame(false) returns the ring to normal after the hot frame that
    // UpdateFrame(false, true) turned on.
    Border->SetActiveHotFrame(false);
    RunFor(20);
    EXPECT_TRUE(ShowsRing(u"KelSkinBorderNormal"));
    // Children are inset by NCSize.
    auto* child = New<TKelSkinPanel>(Border, 0, 0);
    child->SetAlign(alClient);
    // 120 - 2 - 2 = 116 wide and 80 - 2 - 2 = 76 high.
    EXPECT_EQ(child->BoundsRect(), rtl::Bounds(2, 2, 116, 76));
}

TEST_F(BorderPanelTest, WithoutCMMouseOnlyUpdateFrameEndsTheHover)
{
    // With CMMouse off, the pointer leaving does not end the hover: OverControl stays true and the
    // ring stays hot until UpdateFrame(true, false) turns it back.
    Border->SetCMMouse(false);
    const rtl::TPoint in = Border->ClientToScreen(rtl::TPoint{60, 40});
    Input().MoveTo(in.X, in.Y).Wait(10).MoveTo(in.X + 300, in.Y);
    RunFor(30);
    EXPECT_TRUE(Border->OverControl());
    EXPECT_TRUE(ShowsRing(u"KelSkinBorderHot"));
    Border->UpdateFrame(true, false);
    RunFor(20);
    EXPECT_TRUE(ShowsRing(u"KelSkinBorderNormal"));
    // A missing picture leaves the ring showing what lies behind.
    Border->SetBorderEffectNormal(u"NoSuchPicture");
    RunFor(20);
    // Row 0 at x 0, 1 and 60 equals the host's pixel at (30 + x, 40), with nothing of a frame
    // drawn over it.
    for (int x : {0, 1, 60}) EXPECT_EQ(Border->Buffer().Pixel(x, 0), Host->Buffer().Pixel(30 + x, 40));
}

// ---- The label ---------------------------------------------------------------------------

TEST_F(PanelTest, LabelSizesToItsCaptionButNotToARunTimeFontChange)
{
    // A new label is 60 x 17 before it has a caption or the test font; from then on its size
    // follows the caption in 6-pixel boxes and 12-pixel lines.
    TForm* f = NewForm();
    auto* l = New<TKelSkinLabel>(f, 10, 10);
    EXPECT_EQ(l->Width(), 60);
    EXPECT_EQ(l->Height(), 17);
    UseTestFont(l->Font(), 0xFFFFFF);
    EXPECT_EQ(l->Width(), 60) << "a run-time font change does not resize";
    // "AB\r\nCDE" is two lines, the longer one three boxes wide: 18 x 24.
    l->SetCaption(u"AB\r\nCDE");
    EXPECT_EQ(l->Width(), 18);
    EXPECT_EQ(l->Height(), 24);
    l->SetCaption(u"ABCDEFGH");
    EXPECT_EQ(l->Width(), 48);
    EXPECT_EQ(l->Height(), 12);
    // Font height -20 leaves the width at 48 until AutoSize is switched on again, when "A"
    // measures 10 wide, against 6 in the 12-pixel font.
    l->Font()->SetHeight(-20);
    EXPECT_EQ(l->Width(), 48);
    l->SetAutoSize(false);
    l->SetCaption(u"A");
    EXPECT_EQ(l->Width(), 48);
    l->SetAutoSize(true);
    EXPECT_EQ(l->Width(), 10) << "switching AutoSize on measures at once, in the new font";

    // Read from a form resource: no sizing until Loaded.
    auto* r = new TKelSkinLabel(f);
    // Between BeginLoading and Loaded, a caption does not resize the label; Loaded then measures
    // "ABCD" as 4 x 6 = 24 by 12.
    r->BeginLoading();
    r->SetParent(f);
    UseTestFont(r->Font(), 0xFFFFFF);
    r->SetCaption(u"ABCD");
    EXPECT_EQ(r->Width(), 60);
    r->EndReading();
    r->Loaded();
    EXPECT_EQ(r->Width(), 24);
    EXPECT_EQ(r->Height(), 12);
}

// A 100 x 30 label with a 12 x 12 text block: centring puts the first glyph at x (100 - 12) / 2 =
// 44, right alignment at 100 - 12 = 88, vertical centring at y (30 - 12) / 2 = 9, and bottom
// alignment at 30 - 12 = 18.
TEST_F(PanelTest, LabelAlignmentsPlaceTheText)
{
    struct TCase {
        TAlignment H;
        TVerticalAlignment V;
        int X, Y; // top-left of the first glyph ("AB": 12 x 12 cells, glyph 5 x 9)
    };
    const TCase cases[] = {
        {taLeftJustify, taAlignTop, 0, 0},      {taCenter, taAlignTop, 44, 0},
        {taRightJustify, taAlignTop, 88, 0},    {taLeftJustify, taVerticalCenter, 0, 9},
        {taCenter, taVerticalCenter, 44, 9},    {taRightJustify, taVerticalCenter, 88, 9},
        {taLeftJustify, taAlignBottom, 0, 18},  {taCenter, taAlignBottom, 44, 18},
        {taRightJustify, taAlignBottom, 88, 18},
    };
    TForm* f = NewForm();
    Show(f);
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.H) + "/" + std::to_string(c.V));
        auto* l = New<TKelSkinLabel>(f, 10, 10);
        // The text colour 0x00FFFF reads back as 0xFFFF00, the colour Ink looks for.
        UseTestFont(l->Font(), 0x00FFFF);
        l->SetAutoSize(false);
        l->SetCaption(u"AB");
        l->SetBounds(10, 10, 100, 30);
        l->SetAlignmentHorizontal(c.H);
        l->SetAlignmentVertical(c.V);
        RunFor(20);
        const rtl::TRect ink = Ink(l->Buffer(), 0xFFFF00);
        EXPECT_EQ(ink.Left, c.X);
        EXPECT_EQ(ink.Top, c.Y);
        // The pixel just right of the ink, two rows down, must not be black: with the light left
        // at its default, a glow is drawn there.
        EXPECT_NE(l->Buffer().Pixel(ink.Right, ink.Top + 2) & 0xFFFFFF, 0u) << "the glow around the text";
        l->Free();
    }
}

// The label's window class carries no CS_VREDRAW. Setting the horizontal alignment to the value it
// already has keeps the window handle, while a new value gives a new handle once messages have
// run.
TEST_F(PanelTest, LabelAlignmentRecreatesTheWindowOnlyOnAChange)
{
    TForm* f = NewForm();
    auto* l = New<TKelSkinLabel>(f, 10, 10);
    Show(f);
    const HWND first = l->Handle();
    EXPECT_EQ(GetClassLong(first, GCL_STYLE) & CS_VREDRAW, 0u);
    l->SetAlignmentHorizontal(taLeftJustify);
    EXPECT_EQ(l->Handle(), first);
    l->SetAlignmentHorizontal(taCenter);
    RunFor(10);
    EXPECT_NE(l->Handle(), first);
}

TEST_F(PanelTest, WordWrapOnACentredLabelCutsTheAddedLines)
{
    TForm* f = NewForm();
    Show(f);
    struct TCase {
        TVerticalAlignment V;
        int Top, Bottom; // rows holding ink
    };
    // "AAAA BBBB" wraps into two lines of 12 rows in a 40-pixel-wide label.
    for (const TCase& c : {TCase{taAlignTop, 0, 12 + 9}, TCase{taVerticalCenter, 14, 14 + 9}}) {
        SCOPED_TRACE(int(c.V));
        auto* l = New<TKelSkinLabel>(f, 10, 10);
        UseTestFont(l->Font(), 0x00FFFF);
        // With the light off, only the text itself is drawn in the label.
        l->Light()->SetActive(false);
        l->SetAutoSize(false);
        l->SetCaption(u"AAAA BBBB");
        l->SetBounds(10, 10, 40, 40);
        l->SetAlignmentVertical(c.V);
        l->SetWordWap(true);
        l->Invalidate();
        RunFor(20);
        const rtl::TRect ink = Ink(l->Buffer(), 0xFFFF00);
        EXPECT_EQ(ink.Top, c.Top);
        EXPECT_EQ(ink.Bottom, c.Bottom);
        l->Free();
    }
}

} // namespace

// The KelSkinDemo edition's label: the ellipsis and the glow's blur radius.
class KelSkinDemoLabelTest : public PanelTest {
protected:
    // The same fixture, run under the KelSkinDemo edition.
    KelSkinDemoLabelTest() : PanelTest(vcl::TEdition::KelSkinDemo) {}
};

TEST_F(KelSkinDemoLabelTest, EllipsisSwitchesAutoSizeOffAndEndsTheCutCaption)
{
    TForm* f = NewForm();
    Show(f);
    auto* l = New<TKelSkinLabel>(f, 10, 10);
    UseTestFont(l->Font(), 0x00FFFF);
    l->Light()->SetActive(false);
    l->SetCaption(u"ABCDEFGH");
    ASSERT_EQ(l->Width(), 48);
    l->SetBounds(10, 10, 40, 12); // "ABCDEFGH" is cut at 40 without an ellipsis
    // Setting an ellipsis switches AutoSize off and leaves the bounds as they were; a caption set
    // afterwards does not turn AutoSize back on. "ABCD..." would need 7 x 6 = 42 pixels, more than
    // 40, so only "ABC" is kept before the ellipsis.
    l->SetEllipsisPosition(epEndEllipsis);
    EXPECT_FALSE(l->AutoSize());
    EXPECT_EQ(l->Width(), 40) << "switching AutoSize off does not resize";
    RunFor(20);
    // "ABC" + "..." = 6 boxes of 6 (36 <= 40): the last box ends at column 35.
    EXPECT_EQ(Ink(l->Buffer(), 0xFFFF00).Right, 35);
    l->SetEllipsisPosition(epNone);
    RunFor(20);
    EXPECT_EQ(Ink(l->Buffer(), 0xFFFF00).Right, 40) << "without an ellipsis the seventh box is cut";
    l->SetCaption(u"AB");
    EXPECT_EQ(l->Width(), 40) << "AutoSize stays off";
}

// BlurRadius 0 draws no halo, 2 a stronger one than the default 1; the ZumList edition
// blends once whatever the radius.
TEST_F(KelSkinDemoLabelTest, BlurRadiusSetsTheStrengthOfTheHalo)
{
    TForm* f = NewForm();
    Show(f);
    // Builds a fresh label with red text on black and sums the green channel of every pixel that
    // is not pure red. The text is 0xFF0000 and the form black, so any green comes from the halo.
    // The label is freed before the sum is returned.
    const auto halo = [&](int radius) {
        auto* l = New<TKelSkinLabel>(f, 10, 10);
        UseTestFont(l->Font(), 0x0000FF); // red text over a black form
        l->SetCaption(u"AB");
        l->Light()->SetBlurRadius(radius);
        l->Invalidate();
        RunFor(20);
        int64_t sum = 0;
        const gr32::TBitmap32& b = l->Buffer();
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                if ((b.Pixel(x, y) & 0xFFFFFF) != 0xFF0000) sum += b.Pixel(x, y) >> 8 & 0xFF; // green: the halo only
        l->Free();
        return sum;
    };
    EXPECT_EQ(halo(0), 0);
    const int64_t one = halo(1), two = halo(2);
    EXPECT_GT(one, 0);
    EXPECT_GT(two, one);

    // The lambda holds f by reference, so after RestartAs it uses the new form made on the next
    // line.
    RestartAs(vcl::TEdition::ZumList);
    f = NewForm();
    Show(f);
    EXPECT_EQ(halo(2), halo(1));
    EXPECT_GT(halo(0), 0);
}
