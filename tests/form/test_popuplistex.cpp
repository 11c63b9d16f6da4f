// The popup-list replacement: the three menu-loop reports to the active form, in order
// and before the chosen command; install and release counted, the toolkit's list back
// at 0 with every menu that registered meanwhile; a release from inside a command.
#include "form/uKelPopupListEx.h"
#include "form/uKelSkinForm.h"
#include "form/uKelSkinHelper.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "tests/support/LibraryTest.h"
#include "tests/support/TestKit.h"

using namespace kelskin;
using namespace vcl;
using namespace win;

namespace {

// Records what reaches the form's WindowProc, and marks where OnClick ran.
class TFormLog : public TObject {
public:
    explicit TFormLog(TForm* f) : Old(f->WindowProc) { f->WindowProc = vcl::TWndMethod(this, &TFormLog::Proc); }
    void Proc(TMessage& m)
    {
        if (m.Msg == KM_MENUCLOSED || m.Msg == KM_ENTERMENULOOP || m.Msg == KM_EXITMENULOOP)
            Seen.push_back({m.Msg, m.WParam, m.LParam});
        Old(m);
    }
    struct TEntry {
        UINT Msg;
        WPARAM W;
        LPARAM L;
        bool operator==(const TEntry&) const = default;
    };
    vcl::TWndMethod Old;
    std::vector<TEntry> Seen;
};

class PopupListExTest : public testkit::TLibraryTest {
protected:
    PopupListExTest() : TLibraryTest(vcl::TEdition::ZumList) {}

    TForm* ActiveSkinnedForm()
    {
        auto* f = CreateForm<TForm>(Application);
        f->SetBorderStyle(bsSizeable);
        f->SetBounds(50, 50, 400, 300);
        new TKelSkinForm(f);
        f->Show();
        RunFor(100);
        return f;
    }
    // A popup of two plain items owned by f; the first one's OnClick runs `click`.
    TPopupMenu* Popup(TComponent* owner, std::function<void()> click)
    {
        auto* m = new TPopupMenu(owner);
        m->Items()->Add(NewItem(u"One", 0, false, true, [click](TObject*) { click(); }));
        m->Items()->Add(NewItem(u"Two", 0, false, true, nullptr));
        return m;
    }
    // Opens the menu at (120, 120) and clicks its first item.
    void ChooseFirst(TPopupMenu* m)
    {
        Input().At(10).MoveTo(130, 128).Wait(10).Click(130, 128);
        m->Popup(120, 120);
    }
};

} // namespace

TEST_F(PopupListExTest, ReportsTheMenuLoopToTheActiveFormBeforeTheCommand)
{
    TForm* f = ActiveSkinnedForm();
    ASSERT_EQ(vcl::Screen->ActiveForm(), f);
    TFormLog log(f);
    InstallPopupListEx();
    size_t seenAtClick = 0;
    TPopupMenu* m = Popup(f, [&] { seenAtClick = log.Seen.size(); });
    ChooseFirst(m);
    const std::vector<TFormLog::TEntry> expected = {
        {KM_ENTERMENULOOP, 1, 0}, {KM_MENUCLOSED, 0xFFFF0000u, 0}, {KM_EXITMENULOOP, 1, 0}};
    EXPECT_EQ(log.Seen, expected);
    EXPECT_EQ(seenAtClick, 3u); // the command came after all three
    ReleasePopupListEx();
    f->Free();
}

TEST_F(PopupListExTest, WithoutAnActiveFormTheCommandStillArrives)
{
    InstallPopupListEx();
    ASSERT_EQ(vcl::Screen->ActiveForm(), nullptr);
    int clicks = 0;
    TPopupMenu* m = Popup(Application, [&] { ++clicks; });
    ChooseFirst(m);
    EXPECT_EQ(clicks, 1);
    ReleasePopupListEx();
    m->Free();
}

TEST_F(PopupListExTest, StaysInstalledUntilTheLastReleaseAndCarriesMenusBack)
{
    TPopupList* builtIn = PopupList();
    TPopupMenu* before = Popup(Application, [] {});
    InstallPopupListEx(); // the first skinned form's caption menu
    InstallPopupListEx(); // the second's
    ASSERT_NE(PopupListEx, nullptr);
    EXPECT_EQ(PopupList(), PopupListEx);
    EXPECT_EQ(SavedPopupList, builtIn);
    EXPECT_TRUE(PopupListEx->Contains(before));
    int clicks = 0;
    TPopupMenu* during = Popup(Application, [&] { ++clicks; });
    EXPECT_TRUE(PopupListEx->Contains(during));

    ReleasePopupListEx(); // the first form goes
    EXPECT_EQ(PopupListExCount, 1);
    EXPECT_EQ(PopupList(), PopupListEx);
    ReleasePopupListEx(); // and the second
    EXPECT_EQ(PopupListExCount, 0);
    EXPECT_EQ(PopupListEx, nullptr);
    EXPECT_EQ(PopupList(), builtIn);
    EXPECT_TRUE(builtIn->Contains(before));
    EXPECT_TRUE(builtIn->Contains(during));
    ChooseFirst(during);
    EXPECT_EQ(clicks, 1);

    ReleasePopupListEx(); // one too many: nothing happens
    EXPECT_EQ(PopupListExCount, 0);
    EXPECT_EQ(PopupList(), builtIn);
    InstallPopupListEx(); // a later install makes a new replacement
    EXPECT_NE(PopupList(), builtIn);
    ReleasePopupListEx();
    before->Free();
    during->Free();
}

TEST_F(PopupListExTest, ReleaseFromInsideTheCommandFreesTheReplacementAfterwards)
{
    InstallPopupListEx();
    TPopupList* builtIn = SavedPopupList;
    TPopupMenu* m = Popup(Application, [] { ReleasePopupListEx(); });
    ChooseFirst(m);
    EXPECT_EQ(PopupListEx, nullptr);
    EXPECT_EQ(PopupList(), builtIn);
    m->Free();
}

TEST_F(PopupListExTest, ShutDownPutsTheToolkitListBackAndFreesAnInstalledReplacement)
{
    InstallPopupListEx();
    vcl::ShutDown(); // the sanitizer build's leak check sees what is left
    EXPECT_EQ(PopupListEx, nullptr);
    EXPECT_EQ(PopupListExCount, 0);
    ReleasePopupListEx(); // a caption menu dying after the unit: nothing
    RegisterUnits();
    vcl::StartUp();
    EXPECT_EQ(PopupListExCount, 0);
}
