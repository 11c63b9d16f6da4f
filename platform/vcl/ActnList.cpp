#include "platform/vcl/ActnList.h"

#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/SysUtils.h"

#include <algorithm>

namespace vcl {

// ---------------------------------------------------------------------------
// TBasicActionLink

TBasicActionLink::~TBasicActionLink()
{
    if (FAction) FAction->UnRegisterChanges(this);
}

void TBasicActionLink::SetAction(TBasicAction* Value)
{
    // Setting the same action again returns early, so the link is not unregistered and
    // re-registered.
    if (FAction == Value) return;
    // The old action is told first, so it no longer pushes property changes to this link.
    if (FAction) FAction->UnRegisterChanges(this);
    FAction = Value;
    if (Value) Value->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* AComponent)
{
    if (!FAction) return false;
    // The component is stored before the handlers run so they can read it. It stays there until
    // the next Execute, and it can be null.
    FAction->ActionComponent = AComponent;
    return FAction->Execute();
}

bool TBasicActionLink::Update() { return FAction && FAction->Update(); }

void TBasicActionLink::Change()
{
    // The sender passed to OnChange is the action, not the link.
    if (OnChange) OnChange(FAction);
}

// ---------------------------------------------------------------------------
// TBasicAction

TBasicAction::~TBasicAction()
{
    // Clients forget the action; a control's Notification clears its own field.
    const auto clients = FClients;
    // The loop runs over a copy because SetAction(nullptr) calls UnRegisterChanges, which erases
    // from FClients mid-iteration.
    for (TBasicActionLink* link : clients) link->SetAction(nullptr);
}

bool TBasicAction::Execute()
{
    if (!OnExecute) return false;
    OnExecute(this);
    return true;
}

void TBasicAction::SetOnExecute(TNotifyEvent Value)
{
    // The loop works on a copy of FClients. Links receive the handler before OnExecute is
    // replaced, so they can compare it with their remembered state.
    const auto clients = FClients;
    for (TBasicActionLink* link : clients) link->SetOnExecute(Value);
    OnExecute = std::move(Value);
    Change();
}

bool TBasicAction::Update()
{
    if (!OnUpdate) return false;
    OnUpdate(this);
    return true;
}

void TBasicAction::RegisterChanges(TBasicActionLink* Link)
{
    // A link is registered at most once; repeated calls are ignored.
    if (std::find(FClients.begin(), FClients.end(), Link) == FClients.end()) FClients.push_back(Link);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* Link)
{
    auto it = std::find(FClients.begin(), FClients.end(), Link);
    // An unknown link is ignored.
    if (it != FClients.end()) FClients.erase(it);
}

void TBasicAction::Change()
{
    // Clients heard of the change through their links' property setters already.
    if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------
// TCustomAction

TCustomAction::~TCustomAction() { SetActionList(nullptr); }

void TCustomAction::SetActionList(TActionList* Value)
{
    if (FActionList == Value) return;
    if (FActionList) {
        auto& v = FActionList->FActions;
        // Erase-remove drops every occurrence of this action from the old list.
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    FActionList = Value;
    // Appending puts the action last, so Index reflects the order in which actions joined the
    // list.
    if (Value) Value->FActions.push_back(this);
}

int TCustomAction::Index() const
{
    if (!FActionList) return -1;
    const auto& v = FActionList->FActions;
    // With a list, Index is the action's position in FActions; without one it is -1.
    return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

// Each setter tells the links first (they compare with the old value), then stores.
#define KEL_ACTION_SETTER(Name, Type, Field)                                        \
    void TCustomAction::Set##Name(Type Value)                                        \
    {                                                                                \
        if (Field == Value) return;                                                  \
        const auto clients = FClients;                                               \
        for (TBasicActionLink* link : clients) link->Set##Name(Value);               \
        Field = Value;                                                               \
        Change();                                                                    \
    }
// Each generated setter returns without telling the links or firing OnChange when the value is
// unchanged. For example, SetEnabled(false) on a disabled action does nothing. Links see the new
// value while the field still holds the old one, which is the value their Is...Linked checks
// compare against.
KEL_ACTION_SETTER(Caption, const String&, FCaption)
KEL_ACTION_SETTER(Enabled, bool, FEnabled)
KEL_ACTION_SETTER(Checked, bool, FChecked)
KEL_ACTION_SETTER(Hint, const String&, FHint)
KEL_ACTION_SETTER(Visible, bool, FVisible)
KEL_ACTION_SETTER(ImageIndex, int, FImageIndex)
#undef KEL_ACTION_SETTER

bool TCustomAction::Execute()
{
    // A disabled action neither toggles Checked nor runs any handler.
    if (!FEnabled) return false;
    // Checked is toggled before any handler runs, so handlers see the new state. The toggle
    // happens even when no handler exists.
    if (AutoCheck) SetChecked(!FChecked);
    // When the list's handler sets Handled, the action's own OnExecute is skipped.
    if (FActionList && FActionList->ExecuteAction(this)) return true;
    return TBasicAction::Execute();
}

TComponent* TCustomAction::GetParentComponent() const { return FActionList; }

// ---------------------------------------------------------------------------
// TActionList

TActionList::~TActionList()
{
    // The loop runs over a copy because each SetActionList(nullptr) erases from FActions.
    const auto actions = FActions;
    for (TCustomAction* a : actions) a->SetActionList(nullptr);
}

TCustomAction* TActionList::Actions(int Index) const
{
    if (Index < 0 || Index >= ActionCount())
        throw EListError(u"List index out of bounds (" + Utf8ToString(std::to_string(Index)) + u")");
    return FActions[static_cast<size_t>(Index)];
}

bool TActionList::ExecuteAction(TBasicAction* Action)
{
    bool handled = false;
    // Handled starts false, so a list without OnExecute, or a handler that leaves it alone, lets
    // the action's own OnExecute run.
    if (OnExecute) OnExecute(Action, handled);
    return handled;
}

void TActionList::SetImages(TCustomImageList* Value) { SetComponentReference(this, FImages, Value); }

void TActionList::Notification(TComponent* AComponent, TOperation Operation)
{
    // The base class handles the notification first, then ClearReference handles FImages for the
    // notified component.
    TComponent::Notification(AComponent, Operation);
    ClearReference(FImages, AComponent, Operation);
}

// ---------------------------------------------------------------------------
// TControlActionLink

TControlActionLink::TControlActionLink(TControl* AClient) : TBasicActionLink(AClient), FControl(AClient) {}

// The cast is null when the action is only a TBasicAction. All Is...Linked checks then return
// false and nothing reaches the control.
TCustomAction* TControlActionLink::CustomAction() const { return dynamic_cast<TCustomAction*>(FAction); }

bool TControlActionLink::IsCaptionLinked() const
{
    TCustomAction* a = CustomAction();
    // The caption counts as linked while the control's caption equals the action's current (old)
    // value. For example, with the action and control both "Open", SetCaption("Save") updates the
    // control. A control renamed "Load" keeps its own caption.
    return a && FControl->Caption() == a->Caption();
}

bool TControlActionLink::IsEnabledLinked() const
{
    TCustomAction* a = CustomAction();
    return a && FControl->Enabled() == a->Enabled();
}

bool TControlActionLink::IsHintLinked() const
{
    TCustomAction* a = CustomAction();
    return a && FControl->Hint == a->Hint();
}

bool TControlActionLink::IsVisibleLinked() const
{
    TCustomAction* a = CustomAction();
    return a && FControl->Visible() == a->Visible();
}

void TControlActionLink::SetCaption(const String& Value)
{
    if (IsCaptionLinked()) FControl->SetCaption(Value);
}

void TControlActionLink::SetEnabled(bool Value)
{
    if (IsEnabledLinked()) FControl->SetEnabled(Value);
}

void TControlActionLink::SetHint(const String& Value)
{
    if (IsHintLinked()) FControl->Hint = Value;
}

void TControlActionLink::SetVisible(bool Value)
{
    if (IsVisibleLinked()) FControl->SetVisible(Value);
}

} // namespace vcl
