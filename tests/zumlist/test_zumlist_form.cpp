// ZumList's skin-settings module and friend list, built as the program builds them.
#include "apps/common/frmKelFormSkinEditor.h"
#include "apps/zumlist/Unit1.h"
#include "apps/common/uSkinRes.h"
#include "apps/zumlist/Unit2.h"
#include "platform/codecs/Codecs.h"
#include "platform/vcl/System.h"
#include "tests/support/ControlsTest.h"
#include "tests/zumlist/ZumListTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

using namespace kelskin;

// The program's settings module on a skin folder of the test's own.
class ZumListSettings : public testkit::TControlsTest {
protected:
    ZumListSettings() : TControlsTest(vcl::TEdition::ZumList, "zumlist_settings_") {}
    void TearDown() override
    {
        MainSkinRes = nullptr;
        TControlsTest::TearDown();
    }
    std::filesystem::path ConfigFile() const { return SkinFolder.Dir / "Skin" / "Config.xml"; }
};

TEST_F(ZumListSettings, WithoutAFileTheStreamedValuesStandAndNoFileIsWritten)
{
    vcl::Application->CreateForm(MainSkinRes);
    TKelFormSkinRes* f = MainSkinRes->kelsknrs1->Form();
    EXPECT_EQ(f->TitleHeight(), 45);
    EXPECT_EQ(f->TitlerColor(), vcl::TColor(0xFFC446));
    EXPECT_EQ(f->Color(), vcl::TColor(0xF2ECE1));
    EXPECT_EQ(f->GradientHeight(), 168);
    EXPECT_EQ(f->Style(), ssPicture);
    EXPECT_EQ(f->FillStyle(), mfsBlur);
    EXPECT_TRUE(f->DoubleFrame());
    EXPECT_EQ(f->CustomPicture(), u"") << "only the gallery's resource streams a picture";
    EXPECT_TRUE(MainSkinRes->kelsknrs1->UseSkinFile());
    EXPECT_EQ(vcl::FindComponentByPath(u"MainSkinRes.kelsknrs1"), MainSkinRes->kelsknrs1);
    EXPECT_FALSE(std::filesystem::exists(ConfigFile()));
}

// Values the file holds replace the streamed ones; those it does not hold keep them.
TEST_F(ZumListSettings, TheFileWinsOverTheStreamedValues)
{
    {
        TKelSkinRes writer(nullptr);
        writer.Form()->SetTitleHeight(27);
        writer.Form()->SetStyle(ssColor);
        writer.Form()->SetFillStyle(mfsTile);
        writer.Form()->SetDoubleFrame(false);
        writer.Save();
    }
    ASSERT_TRUE(std::filesystem::exists(ConfigFile()));
    vcl::Application->CreateForm(MainSkinRes);
    TKelFormSkinRes* f = MainSkinRes->kelsknrs1->Form();
    EXPECT_EQ(f->TitleHeight(), 27);
    EXPECT_EQ(f->Style(), ssColor);
    EXPECT_EQ(f->FillStyle(), mfsBlur);
    EXPECT_TRUE(f->DoubleFrame());
}

// "Random(n) gives n - 1": every group gets 19 members, the first three red.
struct TLastValue : vcl::TRandomSource {
    uint32_t Next32() override { return 0xFFFFFFFFu; }
};

// The program's forms in its own folder, as the program starts them.
class ZumListForm : public zumlisttest::TZumListTest {
protected:
    ZumListForm() : TZumListTest("zumlist_form_") {}
    void SetUp() override
    {
        TZumListTest::SetUp();
        vcl::SetRandomSource(&FRandom);
        vcl::Application->CreateForm(Form1);
        vcl::SetRandomSource(nullptr);
    }
    void TearDown() override
    {
        vcl::SetRandomSource(nullptr);
        Form1 = nullptr;
        TZumListTest::TearDown();
    }
    vtree::PVirtualNode Group(int g) const { return Form1->vdtList->RootNode()->Children[g].get(); }
    // The centre of a node's row on the screen.
    rtl::TPoint RowCentre(vtree::PVirtualNode n) const
    {
        const rtl::TRect r = Form1->vdtList->GetDisplayRect(n);
        return Form1->vdtList->ClientToScreen(rtl::TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    }
    void ShowAndSettle()
    {
        Form1->Show();
        RunFor(300);
    }

    TLastValue FRandom;
};

TEST_F(ZumListForm, IsTheMainFormBoundToTheSharedSettings)
{
    EXPECT_EQ(vcl::Application->MainForm(), Form1);
    EXPECT_EQ(Form1->sknfrm1->SkinRes(), MainSkinRes->kelsknrs1);
    ShowAndSettle();
    EXPECT_EQ(Form1->ClientWidth(), 235);
    EXPECT_EQ(Form1->ClientHeight(), 621);
    // Nineteen members of 48 pixels overflow the list: its bar shows.
    EXPECT_TRUE(Form1->sbListVb->Visible());
}

// The form stores the search edit's items: its own picture replaces the edit's
// built-in search icon instead of being drawn over it.
TEST_F(ZumListForm, TheSearchEditHoldsOnlyItsStoredPicture)
{
    TKelEditItems* items = Form1->edt4->EdItems();
    ASSERT_EQ(items->Count(), 1);
    EXPECT_EQ(items->Items(0)->Kind(), ikImage);
    EXPECT_EQ(items->Items(0)->Image(), u".\\Res\\8.png");
    EXPECT_EQ(items->Items(0)->Pos()->X(), 4);
    EXPECT_EQ(items->Items(0)->Pos()->Y(), 6);
    EXPECT_EQ(items->Items(0)->Collection(), items);
}

TEST_F(ZumListForm, BuildsSixGroupsFromTheGenerator)
{
    vtree::TBaseVirtualTree* t = Form1->vdtList;
    ASSERT_EQ(t->ChildCount(nullptr), 6u);
    const std::vector<uint8_t> ten = codecs::ReadFileBytes(std::string(ZUMLIST_DIR) + "/Res/10.bmp");
    gr32::TBitmap32 tenPicture;
    codecs::DecodeBmp(ten, tenPicture);
    for (int g = 0; g < 6; ++g) {
        SCOPED_TRACE(g);
        vtree::PVirtualNode group = Group(g);
        PFriendNodeData d = Form1->NodeData(group);
        EXPECT_TRUE(d->IsRoot);
        EXPECT_EQ(d->TitleText, u"好友分组" + vcl::IntToStr(g + 1));
        EXPECT_EQ(group->TotalCount - 1, 19u);
        EXPECT_EQ(t->Expanded(group), g == 0);
        EXPECT_EQ(d->State, g == 0 ? gsExpanded : gsCollapsed);
        for (unsigned j = 0; j < group->ChildCount(); ++j) {
            PFriendNodeData m = Form1->NodeData(group->Children[j].get());
            EXPECT_FALSE(m->IsRoot);
            EXPECT_EQ(m->TitleText, u"成员" + vcl::IntToStr(int(j) + 1));
            EXPECT_EQ(m->TitleColor, j < 3 ? vcl::TColor(0x0000FF) : vcl::TColor(0));
            ASSERT_TRUE(m->Icon);
            EXPECT_EQ(m->Icon->Width(), tenPicture.Width());
            // The head's colour: every avatar has its own.
            const uint32_t argb = tenPicture.Pixel(20, 20);
            const vcl::TColor bgr = ((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF);
            EXPECT_EQ(m->Icon->Canvas()->Pixels(20, 20), bgr);
        }
    }
}

TEST_F(ZumListForm, ClickingAGroupTogglesItAndItsStateFollows)
{
    ShowAndSettle();
    vtree::TBaseVirtualTree* t = Form1->vdtList;
    auto click = [&](vtree::PVirtualNode n) {
        const rtl::TPoint p = RowCentre(n);
        Input().Click(p.X, p.Y);
        RunFor(600);
    };
    click(Group(0));
    EXPECT_FALSE(t->Expanded(Group(0)));
    EXPECT_EQ(Form1->NodeData(Group(0))->State, gsCollapsed);

    vtree::PVirtualNode second = Group(1);
    click(second);
    EXPECT_TRUE(t->Expanded(second));
    EXPECT_EQ(Form1->NodeData(second)->State, gsExpanded);

    // A member's row takes the focus and toggles nothing.
    click(second->Children[0].get());
    EXPECT_TRUE(t->Expanded(second));
    EXPECT_EQ(t->FocusedNode(), second->Children[0].get());

    // Collapsing by the tree itself (the keyboard) keeps the state in step too.
    t->SetExpanded(second, false);
    EXPECT_EQ(Form1->NodeData(second)->State, gsCollapsed);
}

// Every double click on a member opens another chat window owned by the friend list;
// a double click on a group opens none.
TEST_F(ZumListForm, DoubleClickOpensAChatForAMemberOnly)
{
    auto chats = [] {
        std::vector<TForm2*> found;
        for (int i = 0; i < Form1->ComponentCount(); ++i)
            if (auto* c = dynamic_cast<TForm2*>(Form1->Components(i))) found.push_back(c);
        return found;
    };
    ShowAndSettle();
    vtree::PVirtualNode member = Group(0)->Children[1].get();
    Form1->vdtList->SetExpanded(Group(0), true);
    for (int i = 0; i < 2; ++i) {
        const rtl::TPoint p = RowCentre(member);
        Input().Click(p.X, p.Y).Wait(60).Click(p.X, p.Y);
        RunFor(600);
    }
    ASSERT_EQ(chats().size(), 2u);
    for (TForm2* c : chats()) {
        EXPECT_EQ(c->FData, Form1->NodeData(member));
        EXPECT_TRUE(c->Visible());
        EXPECT_EQ(c->nclbl1->Caption(), Form1->NodeData(member)->TitleText);
    }
    EXPECT_EQ(chats()[0]->Name(), u"Form2");
    EXPECT_EQ(chats()[1]->Name(), u"Form2_1");

    Form1->vdtList->SetExpanded(Group(0), false);
    RunFor(100);
    const rtl::TPoint g = RowCentre(Group(2));
    Input().Click(g.X, g.Y).Wait(60).Click(g.X, g.Y);
    RunFor(600);
    EXPECT_EQ(chats().size(), 2u);
}

// The row colours: a group is tinted only while hot (never for focus), a member is
// tinted when hot and more strongly when focused.
TEST_F(ZumListForm, RowsShowHoverAndFocusColours)
{
    ShowAndSettle();
    vtree::TBaseVirtualTree* t = Form1->vdtList;
    auto rowColour = [&](vtree::PVirtualNode n) {
        const rtl::TRect r = t->GetDisplayRect(n);
        const rtl::TPoint p = t->ClientToScreen(rtl::TPoint{r.Right - 4, (r.Top + r.Bottom) / 2});
        return Desktop().Capture().Pixel(p.X, p.Y) & 0xFFFFFF;
    };
    auto hover = [&](vtree::PVirtualNode n) {
        const rtl::TPoint p = RowCentre(n);
        Input().MoveTo(p.X, p.Y);
        RunFor(100);
    };
    vtree::PVirtualNode member = Group(0)->Children[0].get(), other = Group(0)->Children[2].get();
    t->SetFocusedNode(Group(0));
    hover(other);
    EXPECT_EQ(rowColour(Group(0)), 0xFFFFFFu);
    EXPECT_EQ(rowColour(other), 0xEBF1DEu);
    t->SetFocusedNode(member);
    RunFor(50);
    EXPECT_EQ(rowColour(member), 0xFCECAEu);

    t->SetExpanded(Group(0), false);
    hover(Group(2));
    EXPECT_EQ(rowColour(Group(2)), 0xC4E2F8u);
    EXPECT_EQ(rowColour(Group(3)), 0xFFFFFFu);
}

// The group pictures are read while the form is made: without them it is not made.
TEST_F(ZumListSettings, AMissingGroupPictureStopsTheFriendList)
{
    vcl::Application->CreateForm(MainSkinRes);
    EXPECT_THROW(vcl::Application->CreateForm(Form1), rtl::EFOpenError);
    EXPECT_EQ(Form1, nullptr);
}

int GEditorsClosed = 0;
void CloseActiveEditor(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD)
{
    win::KillTimer(nullptr, id);
    if (auto* f = dynamic_cast<TKelFormSkinEditorForm*>(vcl::Screen->ActiveForm())) {
        ++GEditorsClosed;
        win::PostMessage(f->Handle(), win::WM_CLOSE, 0, 0);
    }
}

// The caption's skin button runs the skin editor on the program's settings; closing
// it writes them.
TEST_F(ZumListSettings, TheSkinButtonRunsTheSkinEditor)
{
    std::filesystem::copy(std::filesystem::path(ZUMLIST_DIR) / "Res", SkinFolder.Dir / "Res",
                          std::filesystem::copy_options::recursive);
    vcl::Application->CreateForm(MainSkinRes);
    vcl::Application->CreateForm(Form1);
    Form1->Show();
    RunFor(300);
    GEditorsClosed = 0;
    win::SetTimer(nullptr, 0, 50, CloseActiveEditor);
    Form1->ncbtn1Click(nullptr);
    EXPECT_EQ(GEditorsClosed, 1);
    EXPECT_TRUE(std::filesystem::exists(ConfigFile()));
    Form1 = nullptr;
}

} // namespace
