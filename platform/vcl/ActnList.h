// Actions: TBasicAction, TCustomAction/TAction with Caption, Enabled, Checked, Hint,
// ImageIndex, Visible and OnExecute; TActionList; the links that tie a client (a
// control) to an action.
//
// Decisions:
// - Execute runs the list's OnExecute first (Handled stops there), then the action's
//   own OnExecute; it returns whether anything handled it. A disabled action does not
//   execute (Execute returns false).
// - A control given an Action takes its properties through ActionChange(Sender,
//   CheckDefaults). CheckDefaults is true while the control or the action is loading
//   (a form being built): then a property the control has set already (a caption
//   that is not empty, Enabled false, a hint) stays. Assigned at run time the
//   action's values replace the control's.
// - Afterwards a change of the action reaches every linked client for which the
//   property is still linked, i.e. still equal to the action's old value.
// - A control with an action executes it on click, unless it has an OnClick of its
//   own; freeing either side unlinks them.
// - Clients that are not controls (a toolbar's items) follow OnExecute as well:
//   SetOnExecute tells every link first. TNotifyEvent cannot be compared, so such a
//   link remembers itself whether its client's handler still is the action's.
// - Update asks OnUpdate whether the action is current; the application calls it
//   through InitiateAction on every visible control when its queue runs empty.
#pragma once

#include "platform/vcl/Classes.h"

#include <vector>

namespace vcl {

class TBasicAction;
class TActionList;
class TCustomImageList;
class TControl;

class TBasicActionLink : public TObject {
public:
    explicit TBasicActionLink(TObject* AClient) : FClient(AClient) {}
    ~TBasicActionLink() override;
    TBasicAction* Action() const { return FAction; }
    void SetAction(TBasicAction* Value);
    TObject* Client() const { return FClient; }
    // Runs the action with the client as its component; false when nothing ran.
    virtual bool Execute(TComponent* AComponent = nullptr);
    // Makes the client read every property again (OnChange).
    virtual void Change();
    TNotifyEvent OnChange;

    // The action tells each link before it changes a property, with the new value.
    virtual void SetCaption(const String&) {}
    virtual void SetEnabled(bool) {}
    virtual void SetChecked(bool) {}
    virtual void SetHint(const String&) {}
    virtual void SetVisible(bool) {}
    virtual void SetImageIndex(int) {}
    virtual void SetOnExecute(const TNotifyEvent&) {}
    // Lets the action update itself (OnUpdate); false when nothing handled it.
    virtual bool Update();

protected:
    TObject* FClient;
    TBasicAction* FAction = nullptr;
};

using TActionLink = TBasicActionLink;

class TBasicAction : public TComponent {
public:
    explicit TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}
    ~TBasicAction() override;
    virtual bool Execute();
    // The component that executed the action last (held until the next Execute).
    TComponent* ActionComponent = nullptr;
    TNotifyEvent OnExecute;
    // Tells the links, then stores.
    void SetOnExecute(TNotifyEvent Value);
    TNotifyEvent OnUpdate;
    // Fires OnUpdate; whether it was assigned.
    virtual bool Update();
    // After any property changed.
    TNotifyEvent OnChange;

    void RegisterChanges(TBasicActionLink* Link);
    void UnRegisterChanges(TBasicActionLink* Link);

protected:
    friend class TBasicActionLink;
    void Change();
    std::vector<TBasicActionLink*> FClients;
};

class TCustomAction : public TBasicAction {
public:
    explicit TCustomAction(TComponent* AOwner) : TBasicAction(AOwner) {}
    ~TCustomAction() override;

    TActionList* ActionList() const { return FActionList; }
    void SetActionList(TActionList* Value);
    int Index() const;

    const String& Caption() const { return FCaption; }
    void SetCaption(const String& Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    const String& Hint() const { return FHint; }
    void SetHint(const String& Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    String Category;
    int HelpContext = 0;
    uint16_t ShortCut = 0;
    bool AutoCheck = false;

    bool Execute() override;
    TComponent* GetParentComponent() const override;
    bool HasParent() const override { return FActionList != nullptr; }

private:
    TActionList* FActionList = nullptr;
    String FCaption;
    String FHint;
    bool FEnabled = true;
    bool FChecked = false;
    bool FVisible = true;
    int FImageIndex = -1;
};

class TAction : public TCustomAction {
public:
    using TCustomAction::TCustomAction;
};

using TActionEvent = std::function<void(TBasicAction* Action, bool& Handled)>;

class TActionList : public TComponent {
public:
    explicit TActionList(TComponent* AOwner) : TComponent(AOwner) {}
    ~TActionList() override;
    int ActionCount() const { return static_cast<int>(FActions.size()); }
    // Raises EListError for a bad index.
    TCustomAction* Actions(int Index) const;
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    // Asked first by every action of the list; Handled stops the action's own OnExecute.
    TActionEvent OnExecute;
    bool ExecuteAction(TBasicAction* Action);

    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TCustomAction;
    std::vector<TCustomAction*> FActions;
    TCustomImageList* FImages = nullptr;
};

// The link a control keeps to its action: a property follows the action while it is
// still equal to the action's value.
class TControlActionLink : public TBasicActionLink {
public:
    explicit TControlActionLink(TControl* AClient);
    void SetCaption(const String& Value) override;
    void SetEnabled(bool Value) override;
    void SetHint(const String& Value) override;
    void SetVisible(bool Value) override;

protected:
    bool IsCaptionLinked() const;
    bool IsEnabledLinked() const;
    bool IsHintLinked() const;
    bool IsVisibleLinked() const;
    TCustomAction* CustomAction() const;
    TControl* FControl;
};

} // namespace vcl
