// Actions reaching controls: the caption and the other linked properties, execution
// on click, the list's OnExecute, and unlinking when either side is freed.
#include "platform/display/Display.h"
#include "platform/vcl/ActnList.h"
#include "tests/vcl/VclTestKit.h"

using namespace vcl;

namespace {

class TButtonLike : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
};

class ActionsTest : public vcltest::TVclTest {};

TEST_F(ActionsTest, AControlTakesTheCaptionAndExecutesTheActionOnClick)
{
    TForm* form = vcltest::ShownForm();
    auto* list = new TActionList(form);
    auto* action = new TAction(form);
    action->SetActionList(list);
    action->SetCaption(u"&Save");
    action->SetHint(u"Save the file");
    int executed = 0;
    TComponent* by = nullptr;
    action->OnExecute = [&](TObject*) {
        ++executed;
        by = action->ActionComponent;
    };
    auto* button = new TButtonLike(form);
    button->SetParent(form);
    button->SetBounds(10, 10, 80, 24);
    button->SetAction(action);
    EXPECT_EQ(button->Caption(), u"&Save");
    EXPECT_EQ(button->Hint, u"Save the file");

    // A scripted click on the button (the form lies at (100, 100)).
    Input().Click(120, 120);
    Application->ProcessMessages();
    EXPECT_EQ(executed, 1);
    EXPECT_EQ(by, button);

    // Changes follow while the control's value is still the action's.
    action->SetCaption(u"Save &as");
    EXPECT_EQ(button->Caption(), u"Save &as");
    button->SetCaption(u"Mine");
    action->SetCaption(u"Other");
    EXPECT_EQ(button->Caption(), u"Mine");
    action->SetEnabled(false);
    EXPECT_FALSE(button->Enabled());
    EXPECT_FALSE(action->Execute()); // disabled: nothing runs
    EXPECT_EQ(executed, 1);

    // An OnClick of the control's own wins over the action.
    action->SetEnabled(true);
    int own = 0;
    button->OnClick = [&](TObject*) { ++own; };
    button->Click();
    EXPECT_EQ(own, 1);
    EXPECT_EQ(executed, 1);

    // Freeing the action unlinks the control.
    delete action;
    EXPECT_EQ(button->Action(), nullptr);
    EXPECT_EQ(list->ActionCount(), 0);
    button->OnClick = nullptr;
    button->Click();
}

TEST_F(ActionsTest, WhileLoadingTheControlKeepsWhatItHasSet)
{
    TForm* form = vcltest::ShownForm();
    auto* action = new TAction(form);
    action->SetCaption(u"Open");
    action->SetEnabled(false);
    auto* own = new TButtonLike(form);
    auto* bare = new TButtonLike(form);
    for (auto* c : {own, bare}) c->BeginLoading();
    own->SetCaption(u"Mine");
    own->SetAction(action);
    bare->SetAction(action);
    for (auto* c : {own, bare}) c->Loaded();
    EXPECT_EQ(own->Caption(), u"Mine");
    EXPECT_EQ(bare->Caption(), u"Open");
    EXPECT_FALSE(own->Enabled()); // Enabled was still the default: the action's wins
}

TEST_F(ActionsTest, TheListsOnExecuteComesFirstAndCanHandleIt)
{
    auto* list = new TActionList(Application);
    auto* action = new TAction(Application);
    action->SetActionList(list);
    std::vector<std::string> log;
    action->OnExecute = [&](TObject*) { log.push_back("action"); };
    bool handle = true;
    list->OnExecute = [&](TBasicAction* a, bool& handled) {
        EXPECT_EQ(a, action);
        log.push_back("list");
        handled = handle;
    };
    EXPECT_TRUE(action->Execute());
    handle = false;
    EXPECT_TRUE(action->Execute());
    EXPECT_EQ(log, (std::vector<std::string>{"list", "list", "action"}));
    action->AutoCheck = true;
    action->Execute();
    EXPECT_TRUE(action->Checked());
    EXPECT_THROW(list->Actions(1), EListError);
}

} // namespace

// A new OnExecute reaches every link before the action stores it; Update asks OnUpdate,
// and the application's idle time runs it for the visible controls.
TEST_F(ActionsTest, SetOnExecuteTellsTheLinksAndIdleTimeUpdatesTheActions)
{
    class TRecordingLink : public TBasicActionLink {
    public:
        using TBasicActionLink::TBasicActionLink;
        int Told = 0;
        bool HadOld = false;
        void SetOnExecute(const TNotifyEvent& Value) override
        {
            ++Told;
            HadOld = Value && FAction && !FAction->OnExecute;
        }
    };
    auto* action = new TAction(nullptr);
    TRecordingLink link(nullptr);
    link.SetAction(action);
    action->SetOnExecute([](TObject*) {});
    EXPECT_EQ(link.Told, 1);
    EXPECT_TRUE(link.HadOld) << "links hear of the handler before the action stores it";
    EXPECT_FALSE(link.Update());
    int updates = 0;
    action->OnUpdate = [&](TObject*) { ++updates; };
    EXPECT_TRUE(link.Update());
    EXPECT_EQ(updates, 1);

    TForm* form = vcltest::ShownForm();
    auto* shown = new TButtonLike(form);
    shown->SetParent(form);
    shown->SetAction(action);
    auto* hidden = new TButtonLike(form);
    hidden->SetParent(form);
    auto* other = new TAction(form);
    int hiddenUpdates = 0;
    other->OnUpdate = [&](TObject*) { ++hiddenUpdates; };
    hidden->SetAction(other);
    hidden->SetVisible(false); // after the action, which would make it visible
    Application->ProcessMessages();
    updates = 0;
    // Nothing is queued: the loop runs its idle work, then would wait for ever.
    EXPECT_THROW(Application->HandleMessage(), display::EIdleDeadlock);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(hiddenUpdates, 0);
    link.SetAction(nullptr);
    delete action;
}
