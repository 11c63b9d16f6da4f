// Controls: WindowProc and Perform, handles, alignment, painting into a DC, text,
// fonts, enabling and teardown.
#include "tests/vcl/VclTestKit.h"

#include <algorithm>

using namespace vcl;
using namespace win;

namespace {

// Sits in a control's WindowProc: records every message, may swallow one number.
struct TRecorder {
    // Every message number passed to Hook, in arrival order, swallowed ones included.
    std::vector<UINT> Seen;
    // The handler that was in place before hooking. It must be set before Hook is installed,
    // because Hook forwards to it.
    vcl::TWndMethod Old;
    UINT Swallow = 0;
    // Records the message before deciding, so a swallowed message is still counted.
    void Hook(TMessage& m)
    {
        Seen.push_back(m.Msg);
        if (m.Msg != Swallow) Old(m);
    }
    size_t Count(UINT msg) const { return static_cast<size_t>(std::count(Seen.begin(), Seen.end(), msg)); }
};

// Counts TBox objects that are alive. The constructor and destructor keep it current, and a test
// resets it before use.
int gBoxesAlive = 0;

// A windowed control that fills its client area with Fill.
class TBox : public TCustomControl {
public:
    explicit TBox(TComponent* AOwner) : TCustomControl(AOwner)
    {
        ControlStyle.Include(csAcceptsControls);
        ++gBoxesAlive;
    }
    ~TBox() override { --gBoxesAlive; }
    TColor Fill = clRed;

protected:
    // Fills the whole client area with Fill through the canvas brush. Pixel tests read red (clRed)
    // wherever the box is.
    void Paint() override
    {
        Canvas()->Brush()->SetColor(Fill);
        Canvas()->FillRect(ClientRect());
    }
};

// A non-windowed control that fills itself with Fill.
class TSpot : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    TColor Fill = clBlue;

protected:
    // Paints like TBox, but as a non-windowed control, so it draws on its parent's surface.
    void Paint() override
    {
        Canvas()->Brush()->SetColor(Fill);
        Canvas()->FillRect(ClientRect());
    }
};

// Adds WS_EX_STATICEDGE to the creation parameters so a test can check that CreateParams reaches
// the real window.
class TStyled : public TWinControl {
public:
    using TWinControl::TWinControl;

protected:
    void CreateParams(TCreateParams& Params) override
    {
        // The base parameters come first, and the extra style is ORed into them rather than
        // replacing them.
        TWinControl::CreateParams(Params);
        Params.ExStyle |= WS_EX_STATICEDGE;
    }
};

// Reads at most 63 characters plus the terminator. The zeroed buffer yields an empty String if
// nothing is copied.
String WindowText(HWND h)
{
    char16_t buf[64] = {};
    GetWindowText(h, buf, 64);
    return buf;
}

} // namespace

class ControlsTest : public vcltest::TVclTest {};

TEST_F(ControlsTest, WindowProcReplacedAndRestored)
{
    TForm* form = vcltest::ShownForm();
    auto* box = new TBox(form);
    box->SetParent(form);
    box->SetBounds(10, 10, 50, 20);
    const vcl::TWndMethod original = box->WindowProc;
    // The default WindowProc is bound to the box's own WndProc.
    EXPECT_TRUE(original == vcl::TWndMethod(box, &TControl::WndProc));

    TRecorder rec;
    // The old handler is saved before the replacement goes in, so Hook can forward and the test
    // can restore it.
    rec.Old = box->WindowProc;
    box->WindowProc = vcl::TWndMethod(&rec, &TRecorder::Hook);
    // Perform and messages through the window handle both go through the replacement.
    box->Perform(CM_TEXTCHANGED);
    // A message sent to the window handle also passes through WindowProc, so the recorder sees it.
    SendMessage(box->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"via handle"));
    EXPECT_EQ(rec.Count(CM_TEXTCHANGED), 1u);
    EXPECT_EQ(rec.Count(WM_SETTEXT), 1u);
    EXPECT_EQ(box->Caption(), u"via handle");
    // A replacement that swallows a message keeps it from the control.
    rec.Swallow = WM_SETTEXT;
    box->SetCaption(u"blocked");
    EXPECT_EQ(box->Caption(), u"via handle");

    // Restoring the saved method makes WindowProc compare equal to the original again, and the
    // recorder is bypassed.
    box->WindowProc = rec.Old;
    EXPECT_TRUE(box->WindowProc == original);
    rec.Seen.clear();
    box->Perform(CM_TEXTCHANGED);
    SendMessage(box->Handle(), WM_NULL, 0, 0);
    box->SetCaption(u"free again");
    EXPECT_TRUE(rec.Seen.empty());
    EXPECT_EQ(box->Caption(), u"free again");
    EXPECT_EQ(WindowText(box->Handle()), u"free again");
    form->Free();
}

TEST_F(ControlsTest, HandlesAreMadeOnDemandAndRecreatedWithTheirText)
{
    TForm* form = vcltest::ShownForm();
    auto* shown = new TStyled(form);
    shown->SetBounds(5, 6, 40, 30);
    shown->SetParent(form);
    // A visible child of a showing parent gets its window at once.
    ASSERT_TRUE(shown->HandleAllocated());
    HWND h = shown->Handle();
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(GetParent(h), form->Handle());
    EXPECT_EQ(FindControl(h), shown);
    EXPECT_TRUE(GetWindowLong(h, GWL_EXSTYLE) & WS_EX_STATICEDGE);
    RECT r;
    GetWindowRect(h, &r);
    // GetWindowRect gives screen coordinates. The (5, 6) offset lands at (105, 106), so the form's
    // client area starts at (100, 100).
    EXPECT_EQ(r, rtl::Bounds(105, 106, 40, 30));

    auto* hidden = new TStyled(form);
    hidden->SetVisible(false);
    hidden->SetParent(form);
    EXPECT_FALSE(hidden->HandleAllocated());
    // Handle() creates the window on demand, but while the control is hidden the window stays
    // hidden.
    EXPECT_FALSE(IsWindowVisible(hidden->Handle()));
    hidden->SetVisible(true);
    EXPECT_TRUE(IsWindowVisible(hidden->Handle()));

    shown->SetCaption(u"kept");
    // RecreateWnd destroys the old window and makes a new one. The caption and visibility carry
    // over to it.
    shown->RecreateWnd();
    EXPECT_FALSE(IsWindow(h));
    ASSERT_TRUE(shown->HandleAllocated());
    EXPECT_NE(shown->Handle(), h);
    EXPECT_EQ(WindowText(shown->Handle()), u"kept");
    EXPECT_TRUE(IsWindowVisible(shown->Handle()));

    // A windowed control without a parent window cannot make a child window.
    auto* orphan = new TWinControl(nullptr);
    EXPECT_THROW(orphan->Handle(), EInvalidOperation);
    orphan->Free();
    form->Free();
}

TEST_F(ControlsTest, FreeingAParentFreesItsChildrenAndTheirWindows)
{
    const size_t before = WindowCount();
    gBoxesAlive = 0;
    TForm* form = vcltest::ShownForm();
    // outer has no owner. It still goes away with the form, because the form is its parent.
    auto* outer = new TBox(nullptr); // parented, not owned
    outer->SetParent(form);
    auto* inner = new TBox(form);
    inner->SetParent(outer);
    HWND innerWnd = inner->Handle();
    EXPECT_EQ(gBoxesAlive, 2);
    form->Free();
    EXPECT_EQ(gBoxesAlive, 0);
    EXPECT_FALSE(IsWindow(innerWnd));
    EXPECT_EQ(WindowCount(), before + 1); // the application window stays
}

TEST_F(ControlsTest, AlignsTopBottomLeftAndClientChildren)
{
    auto* panel = new TWinControl(nullptr);
    panel->SetBounds(0, 0, 200, 150);
    // Creates a child of panel with the given bounds and alignment. Alignment is set before the
    // parent, so the child is aligned on insertion.
    auto add = [&](TAlign align, int l, int t, int w, int h) {
        auto* c = new TWinControl(panel);
        c->SetBounds(l, t, w, h);
        c->SetAlign(align);
        c->SetParent(panel);
        return c;
    };
    TControl* client = add(alClient, 0, 0, 10, 10);
    // Top-aligned controls stack by their current top, not by insertion order. top1 (top 0) takes
    // 0 to 30, and top2 (top 100) takes 30 to 50.
    TControl* top2 = add(alTop, 0, 100, 10, 20);  // below top1 by position
    TControl* top1 = add(alTop, 0, 0, 10, 30);
    TControl* bottom = add(alBottom, 0, 0, 10, 25);
    TControl* left = add(alLeft, 0, 0, 40, 10);

    EXPECT_EQ(top1->BoundsRect(), rtl::Bounds(0, 0, 200, 30));
    EXPECT_EQ(top2->BoundsRect(), rtl::Bounds(0, 30, 200, 20));
    EXPECT_EQ(bottom->BoundsRect(), rtl::Bounds(0, 125, 200, 25));
    // bottom takes 125 to 150. left gets the band that remains, 50 to 125 (75 high), and client
    // fills x 40 to 200 in that band.
    EXPECT_EQ(left->BoundsRect(), rtl::Bounds(0, 50, 40, 75));
    EXPECT_EQ(client->BoundsRect(), rtl::Bounds(40, 50, 160, 75));

    // At 300x200, bottom moves to 175 and client becomes 260 wide and 125 high (y 50 to 175).
    panel->SetBounds(0, 0, 300, 200);
    EXPECT_EQ(top1->BoundsRect(), rtl::Bounds(0, 0, 300, 30));
    EXPECT_EQ(bottom->BoundsRect(), rtl::Bounds(0, 175, 300, 25));
    EXPECT_EQ(client->BoundsRect(), rtl::Bounds(40, 50, 260, 125));

    // A hidden control gives up its place.
    top2->SetVisible(false);
    // With top2 hidden, its 20 pixels go back: the band starts at 30 and is 145 high.
    EXPECT_EQ(left->BoundsRect(), rtl::Bounds(0, 30, 40, 145));
    EXPECT_EQ(client->BoundsRect(), rtl::Bounds(40, 30, 260, 145));
    panel->Free();
}

TEST_F(ControlsTest, AnchorsKeepDistancesAndAdjustClientRectInsets)
{
    class TFramed : public TWinControl {
    public:
        using TWinControl::TWinControl;

    protected:
        // Shrinks the client area by 5 on each side, so aligned children fit inside a 5-pixel
        // frame.
        void AdjustClientRect(rtl::TRect& R) override { rtl::InflateRect(R, -5, -5); }
    };
    auto* panel = new TFramed(nullptr);
    panel->SetBounds(0, 0, 200, 100);
    auto* right = new TWinControl(panel);
    right->SetBounds(150, 10, 40, 20);
    right->SetAnchors({akRight, akTop});
    right->SetParent(panel);
    auto* stretch = new TWinControl(panel);
    stretch->SetBounds(10, 40, 180, 20);
    stretch->SetAnchors({akLeft, akRight, akTop, akBottom});
    stretch->SetParent(panel);
    auto* client = new TWinControl(panel);
    client->SetAlign(alClient);
    client->SetVisible(false);
    client->SetParent(panel);

    panel->SetBounds(0, 0, 260, 130);
    // The panel grows by 60 across and 30 down. Anchored right, right keeps its 10-pixel gap by
    // moving from 150 to 210.
    EXPECT_EQ(right->BoundsRect(), rtl::Bounds(210, 10, 40, 20));
    // Anchored on all four sides, stretch grows with the panel: width 180 to 240, height 20 to 50.
    EXPECT_EQ(stretch->BoundsRect(), rtl::Bounds(10, 40, 240, 50));
    client->SetVisible(true);
    // The client-aligned child fills the inset area: 260x130 less 5 on each side gives (5, 5, 255,
    // 125).
    EXPECT_EQ(client->BoundsRect(), rtl::Rect(5, 5, 255, 125));
    panel->Free();
}

TEST_F(ControlsTest, PaintWithADcPaintsTheControlAndItsGraphicChildrenThere)
{
    TForm* form = vcltest::ShownForm();
    auto* box = new TBox(form);
    box->SetBounds(10, 10, 40, 30);
    box->SetParent(form);
    auto* spot = new TSpot(form);
    spot->SetBounds(5, 5, 10, 10);
    spot->SetParent(box);

    gr32::TBitmap32 bmp;
    bmp.SetSize(100, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) bmp.SetPixel(x, y, 0xFFFFFFFF);
    HDC dc = CreateBitmap32DC(&bmp);
    // The viewport origin puts the box's (0, 0) at device (20, 30). The clip rectangle, given in
    // logical units, limits painting to device x 20 to 50.
    SetViewportOrgEx(dc, 20, 30, nullptr);
    IntersectClipRect(dc, 0, 0, 30, 100);
    // WM_PAINT with a DC in wParam paints into that DC instead of the window.
    box->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    DeleteDC(dc);

    EXPECT_PIXEL(bmp, 21, 31, 0xFF0000, 0);  // the box, at the viewport origin
    EXPECT_PIXEL(bmp, 26, 36, 0x0000FF, 0);  // its graphic child at (5, 5)
    // The spot spans box (5, 5) to (15, 15), which is device (25, 35) to (35, 45). (34, 44) is its
    // last pixel, and (36, 46) is the box again.
    EXPECT_PIXEL(bmp, 34, 44, 0x0000FF, 0);
    EXPECT_PIXEL(bmp, 36, 46, 0xFF0000, 0);
    // x 55 lies inside the box's 40-pixel width, but past the clip edge at 50.
    EXPECT_PIXEL(bmp, 55, 31, 0xFFFFFF, 0);  // clipped away
    EXPECT_PIXEL(bmp, 19, 29, 0xFFFFFF, 0);  // outside

    // WM_ERASEBKGND with a DC fills the client area with Color.
    auto* plain = new TWinControl(form);
    plain->SetBounds(0, 0, 8, 8);
    plain->SetColor(clLime);
    plain->SetParent(form);
    HDC dc2 = CreateBitmap32DC(&bmp);
    // The return value of 1 reports that the background was erased. The 8x8 client fills from (0,
    // 0), so (7, 7) is lime and (8, 8) keeps the earlier white.
    EXPECT_EQ(plain->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc2), 0), 1);
    DeleteDC(dc2);
    EXPECT_PIXEL(bmp, 7, 7, 0x00FF00, 0);
    EXPECT_PIXEL(bmp, 8, 8, 0xFFFFFF, 0);
    form->Free();
}

TEST_F(ControlsTest, TheWindowShowsWhatTheControlsPaint)
{
    TForm* form = vcltest::ShownForm(100, 100, 200, 100);
    form->SetColor(clWhite);
    auto* box = new TBox(form);
    box->SetBounds(10, 10, 60, 40);
    box->SetParent(form);
    auto* spot = new TSpot(form);
    spot->SetBounds(100, 20, 20, 20);
    spot->SetParent(form);
    // Lets the pending paint messages run before the screen is read.
    RunFor(10);
    const gr32::TBitmap32 screen = Screen();
    EXPECT_PIXEL(screen, 100 + 5, 100 + 5, 0xFFFFFF, 0);
    EXPECT_PIXEL(screen, 100 + 15, 100 + 15, 0xFF0000, 0);
    EXPECT_PIXEL(screen, 100 + 105, 100 + 25, 0x0000FF, 0);
    spot->Fill = clLime;
    // Invalidate only marks the area; the new colour shows after the next RunFor.
    spot->Invalidate();
    RunFor(10);
    EXPECT_PIXEL(Screen(), 100 + 105, 100 + 25, 0x00FF00, 0);
    form->Free();
}

TEST_F(ControlsTest, TextMessagesWithAndWithoutAWindow)
{
    auto* c = new TWinControl(nullptr);
    TRecorder rec;
    rec.Old = c->WindowProc;
    c->WindowProc = vcl::TWndMethod(&rec, &TRecorder::Hook);
    c->SetName(u"Button1");
    // While the caption equals the name, csSetCaption makes a rename update the caption too. Once
    // the caption differs ("OK"), renaming leaves it alone.
    EXPECT_EQ(c->Caption(), u"Button1"); // csSetCaption copies an equal name
    c->SetName(u"Button2");
    EXPECT_EQ(c->Caption(), u"Button2");
    c->SetCaption(u"OK");
    c->SetName(u"Button3");
    EXPECT_EQ(c->Caption(), u"OK");
    const size_t changes = rec.Count(CM_TEXTCHANGED);
    // Setting the same text again sends no CM_TEXTCHANGED.
    c->SetCaption(u"OK");
    EXPECT_EQ(rec.Count(CM_TEXTCHANGED), changes); // no change, no message
    EXPECT_GT(rec.Count(WM_GETTEXT), 0u);          // the text is read through messages
    c->WindowProc = rec.Old;
    c->Free();
}

TEST_F(ControlsTest, ParentFontAndEnabledNotifyTheControls)
{
    TForm* form = vcltest::ShownForm();
    auto* child = new TBox(form);
    child->SetParent(form);
    TRecorder rec;
    rec.Old = child->WindowProc;
    child->WindowProc = vcl::TWndMethod(&rec, &TRecorder::Hook);

    form->Font()->SetHeight(-20);
    // A child with ParentFont takes the parent's change and is told through CM_FONTCHANGED.
    EXPECT_EQ(child->Font()->Height(), -20);
    EXPECT_TRUE(child->ParentFont());
    EXPECT_GE(rec.Count(CM_FONTCHANGED), 1u);
    // Changing the child's own font clears ParentFont, so the later parent change to -30 leaves it
    // at -20.
    child->Font()->SetStyle(fsBold);
    EXPECT_FALSE(child->ParentFont());
    form->Font()->SetHeight(-30);
    EXPECT_EQ(child->Font()->Height(), -20);
    EXPECT_EQ(form->Font()->Name(), u"Tahoma");

    child->SetEnabled(false);
    EXPECT_EQ(rec.Count(CM_ENABLEDCHANGED), 1u);
    EXPECT_FALSE(IsWindowEnabled(child->Handle()));
    // Setting the same enabled state again sends no second CM_ENABLEDCHANGED.
    child->SetEnabled(false);
    EXPECT_EQ(rec.Count(CM_ENABLEDCHANGED), 1u);
    child->WindowProc = rec.Old;
    form->Free();
}
