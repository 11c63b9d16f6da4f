// The gallery's main form in the KelSkinDemo edition: its size limits, the nine tabs in
// one row with the first selected, and the status bar at the bottom.
#include "apps/kelskindemo/frmMain.h"
#include "tests/support/ControlsTest.h"

using namespace kelskin;
using namespace kelskindemo;
using namespace vcl;

namespace {

class GalleryTest : public testkit::TControlsTest {
protected:
    GalleryTest() : TControlsTest(vcl::TEdition::KelSkinDemo) {}
    TMainForm* Shown()
    {
        Application->CreateForm(MainForm);
        MainForm->Show();
        RunFor(200);
        return MainForm;
    }
};

} // namespace

TEST_F(GalleryTest, TheFormNeverGetsSmallerThan877By531)
{
    TMainForm* f = Shown();
    // The client of 861 x 492 in the system's frame is exactly the minimum window.
    EXPECT_EQ(f->Width(), 877);
    EXPECT_EQ(f->Height(), 531);
    f->SetBounds(f->Left(), f->Top(), 500, 300);
    RunFor(20);
    EXPECT_EQ(f->Width(), 877);
    EXPECT_EQ(f->Height(), 531);
}

TEST_F(GalleryTest, NineTabsInOneRowTheFirstSelectedAndTheStatusBarBelow)
{
    TMainForm* f = Shown();
    TKelSkinPageControl* pc = f->kelsknpgcntrl1;
    ASSERT_EQ(pc->PageCount(), 9);
    EXPECT_EQ(pc->ActivePageIndex(), 0);
    const rtl::TRect first = pc->TabRect(0);
    for (int i = 0; i < 9; ++i) {
        const rtl::TRect r = pc->TabRect(i);
        EXPECT_EQ(r.Width(), 74) << i;
        EXPECT_EQ(r.Height(), 82) << i;
        EXPECT_EQ(r.Top, first.Top) << i << ": one row";
        EXPECT_EQ(r.Left, first.Left + 74 * i) << i;
    }
    EXPECT_EQ(f->pnl1->Top() + f->pnl1->Height(), f->ClientHeight());
    EXPECT_EQ(f->pnl1->Height(), 27);
    EXPECT_EQ(pc->Top() + pc->Height(), f->pnl1->Top());
}
