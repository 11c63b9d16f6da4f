// Edge docking: a drag cannot leave the work area at the top, a form released at the
// top slides out to a 2-pixel strip when the pointer leaves it and back when the
// pointer touches the strip, a corner records the side and does not dock, and
// neither a maximised form nor a work area away from the screen origin is moved the
// wrong way.
#include "form/uKelZumAlign.h"
#include "platform/vcl/Forms.h"
#include "tests/support/LibraryTest.h"
#include "tests/support/TestKit.h"

using namespace kelskin;
using namespace vcl;
using namespace win;

namespace {

class ZumAlignTest : public testkit::TLibraryTest {
protected:
    ZumAlignTest() : TLibraryTest(vcl::TEdition::ZumList) {}

    // A 250 x 400 form at (300, 200) with the docking component, shown.
    void Build()
    {
        Form = CreateForm<TForm>(Application);
        Form->SetBounds(300, 200, 250, 400);
        Form->SetColor(static_cast<TColor>(0x00336699));
        Dock = new TKelZumAlign(Form);
        Form->Show();
        ProcessMessages();
    }
    // Drags the caption (at the middle of the form, 8 below its top) by (dx, dy) and
    // lets go.
    void DragCaption(int dx, int dy)
    {
        const int x = Form->Left() + Form->Width() / 2, y = Form->Top() + 8;
        Input().PressAt(x, y).Wait(10).MoveTo(x + dx / 2, y + dy / 2).Wait(10).MoveTo(x + dx, y + dy).Wait(10)
            .ReleaseAt(x + dx, y + dy);
        RunFor(40);
    }
    void MoveCursor(int x, int y)
    {
        Input().MoveTo(x, y);
        RunFor(31); // one tick of the timer
    }

    TForm* Form = nullptr;
    TKelZumAlign* Dock = nullptr;
};

} // namespace

TEST_F(ZumAlignTest, AFormReleasedAtTheTopSlidesOutAndBack)
{
    Build();
    EXPECT_TRUE(Dock->Active());
    EXPECT_EQ(Dock->Anchors(), TAnchors{akTop});
    EXPECT_EQ(Dock->Timer()->Interval(), 30u);
    DragCaption(0, -300);
    EXPECT_EQ(Form->Top(), 0) << "the drag stops at the top of the work area";
    EXPECT_EQ(Form->Left(), 300);
    EXPECT_EQ(Dock->CurAnchors(), TAnchors{akTop});
    gr32::TBitmap32 before = Screen();
    RunFor(60);
    EXPECT_EQ(Form->Top(), 0) << "the pointer is still over it";

    MoveCursor(800, 600);
    EXPECT_EQ(Form->Top(), -398);
    gr32::TBitmap32 after = Screen();
    for (int x = 300; x < 550; x += 7)
        for (int row = 0; row < 2; ++row)
            EXPECT_EQ(after.Pixel(x, row), before.Pixel(x, 398 + row)) << "the form's bottom rows at " << x;
    EXPECT_EQ(after.Pixel(400, 2), before.Pixel(400, 400)) << "below the strip the desktop shows";

    MoveCursor(400, 1);
    EXPECT_EQ(Form->Top(), 0) << "touching the strip brings it back";
    MoveCursor(400, 300);
    EXPECT_EQ(Form->Top(), 0) << "over the form it stays";
    MoveCursor(900, 300);
    EXPECT_EQ(Form->Top(), -398);
}

TEST_F(ZumAlignTest, DragsStayInsideTheWorkAreaAndACornerDoesNotDock)
{
    Build();
    DragCaption(0, 500);
    EXPECT_EQ(Form->Top(), 760 - 400) << "not below the work area";
    EXPECT_TRUE(Dock->CurAnchors().Empty());
    EXPECT_FALSE(Dock->Timer()->Enabled()) << "undocked: the timer rests";
    DragCaption(-1000, 0);
    EXPECT_EQ(Form->Left(), -700) << "left and right are free with [akTop]";
    EXPECT_EQ(Form->Top(), 360);

    // Released in the top-left corner: the left edge is recorded, not the top.
    Form->SetBounds(100, 300, 250, 400);
    DragCaption(-100, -400);
    ASSERT_EQ(Form->Left(), 0);
    ASSERT_EQ(Form->Top(), 0);
    EXPECT_EQ(Dock->CurAnchors(), TAnchors{akLeft});
    MoveCursor(900, 600);
    EXPECT_EQ(Form->Top(), 0);
    EXPECT_EQ(Form->Left(), 0);

    // Inactive: the drag passes unclamped.
    Dock->SetActive(false);
    EXPECT_FALSE(Dock->Timer()->Enabled());
    DragCaption(0, 600);
    EXPECT_EQ(Form->Top(), 600);
}

TEST_F(ZumAlignTest, AMaximisedOrHiddenDockedFormIsLeftAlone)
{
    Build();
    DragCaption(0, -300);
    ASSERT_EQ(Dock->CurAnchors(), TAnchors{akTop});
    Form->SetWindowState(wsMaximized);
    RunFor(10);
    const rtl::TRect maximised = Form->BoundsRect();
    MoveCursor(900, 600);
    RunFor(100);
    EXPECT_EQ(Form->BoundsRect(), maximised) << "the timer does not push a maximised form off the screen";
    Form->SetWindowState(wsNormal);
    MoveCursor(900, 600);
    EXPECT_EQ(Form->Top(), -398);
    Form->Hide();
    MoveCursor(400, 1);
    EXPECT_EQ(Form->Top(), -398) << "a hidden form does not move";
}

TEST_F(ZumAlignTest, AWorkAreaAwayFromTheOriginMovesTheEdges)
{
    const rtl::TRect screen{0, 0, 1280, 800};
    Desktop().SetMonitors({{screen, rtl::TRect{60, 40, 1280, 800}}}); // task bars at the top and left
    Build();
    DragCaption(0, -300);
    EXPECT_EQ(Form->Top(), 40);
    EXPECT_EQ(Dock->CurAnchors(), TAnchors{akTop});
    MoveCursor(900, 600);
    EXPECT_EQ(Form->Top(), 40 + 2 - 400);
    MoveCursor(400, 41);
    EXPECT_EQ(Form->Top(), 40);
    DragCaption(0, 600);
    EXPECT_EQ(Form->Top(), 800 - 400);
}
