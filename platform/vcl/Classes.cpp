// TPersistent and TComponent.
#include "platform/vcl/Classes.h"

#include <algorithm>

namespace vcl {

// ---------------------------------------------------------------------------
// TPersistent

void TPersistent::Assign(TPersistent* Source)
{
    // The default Assign hands the copy to Source->AssignTo(this), whose default calls AssignError
    // on this object. So when neither class overrides, the error names Source's class and then
    // this one's. A null Source goes straight to AssignError.
    if (Source) Source->AssignTo(this);
    else AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest)
{
    Dest->AssignError(this);
}

void TPersistent::AssignError(TPersistent* Source)
{
    throw EConvertError(u"Cannot assign a " + ClassNameOf(Source) + u" to a " + ClassName());
}

// ---------------------------------------------------------------------------
// TComponent

namespace {
// Removes only the first match. Callers keep each pointer in a list at most once, so one erase is
// enough.
void EraseOne(std::vector<TComponent*>& list, TComponent* c)
{
    auto it = std::find(list.begin(), list.end(), c);
    if (it != list.end()) list.erase(it);
}
} // namespace

TComponent::TComponent(TComponent* AOwner)
{
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // Runs the full teardown only when BeforeDestruction has not already run it. By this point the
    // descendant parts are gone, so overrides reached from here act as TComponent's.
    TComponent::Teardown();
}

void TComponent::BeforeDestruction()
{
    Teardown();
}

void TComponent::Teardown()
{
    // The flag is set before any step runs. A second call from the destructor, or from a handler
    // during teardown, therefore returns at once.
    if (FTornDown) return;
    FTornDown = true;
    // The whole subtree is marked csDestroying before any notification goes out, so every handler
    // that runs afterwards can see it.
    Destroying();
    RemoveFreeNotifications();
    DestroyComponents();
    // Leaving the owner comes last, so the owner and its other components get opRemove while the
    // dying component is still listed.
    if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int Index) const
{
    if (Index < 0 || Index >= ComponentCount()) RaiseListIndexError(Index);
    return FComponents[Index];
}

int TComponent::ComponentIndex() const
{
    if (!FOwner) return -1;
    auto& list = FOwner->FComponents;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TComponent::SetComponentIndex(int Value)
{
    if (!FOwner) return;
    auto& list = FOwner->FComponents;
    const int count = static_cast<int>(list.size());
    // Out-of-range targets are pinned to the list's ends. Example: with the list [A,B,C],
    // C.SetComponentIndex(7) clamps to 2, which is C's own index, so nothing moves.
    // C.SetComponentIndex(0) erases index 2 and reinserts at 0, giving [C,A,B].
    Value = std::clamp(Value, 0, count - 1);
    const int cur = ComponentIndex();
    if (cur < 0 || cur == Value) return;
    list.erase(list.begin() + cur);
    list.insert(list.begin() + Value, this);
}

TComponent* TComponent::FindComponent(const String& AName) const
{
    if (AName.empty()) return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->FName, AName)) return c;
    return nullptr;
}

void TComponent::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName)
{
    // Empty names never clash. A component whose name changes only in case may keep it. An
    // ownerless component checks the new name against its own components.
    if (NewName.empty() || (AComponent && SameText(CurName, NewName))) return;
    TComponent* other = FindComponent(NewName);
    if (other && other != AComponent)
        throw EComponentError(u"A component named " + NewName + u" already exists");
}

void TComponent::InsertComponent(TComponent* AComponent)
{
    if (!AComponent || AComponent->FOwner == this) return;
    // Walks from this component up through its owners. Meeting AComponent, including when it is
    // this component, means the insert would close an ownership cycle.
    for (const TComponent* c = this; c; c = c->FOwner)
        if (c == AComponent)
            throw EComponentError(u"A component cannot own " + AComponent->ClassName() + u" that owns it");
    // Both checks run before anything changes, so a raise leaves AComponent with its old owner.
    ValidateRename(AComponent, String(), AComponent->FName);
    // Removal from the old owner sends opRemove there before the new owner takes the component.
    if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
    if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
    if (!AComponent || AComponent->FOwner != this) return;
    // Notifies before erasing, so handlers still see the component in this list with this as its
    // owner.
    Notification(AComponent, opRemove);
    EraseOne(FComponents, AComponent);
    AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents()
{
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        RemoveComponent(c);
        // RemoveComponent cleared FOwner, so a non-null owner here means a handler reinserted the
        // component into another owner.
        if (c->FOwner == nullptr) {
            c->Free();
        } else {
            // A Notification override moved it elsewhere; it is no longer ours to free.
        }
    }
}

void TComponent::Destroying()
{
    if (FComponentState.Contains(csDestroying)) return;
    FComponentState.Include(csDestroying);
    for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::SetName(const String& NewName)
{
    if (FName == NewName) return;
    // An empty name is allowed and clears the name; only non-empty names must be identifiers.
    if (!NewName.empty() && !IsValidIdent(NewName))
        throw EComponentError(u"'" + NewName + u"' is not a valid component name");
    // Uniqueness is checked among the owner's components, because that is where the new name must
    // not clash.
    if (FOwner) FOwner->ValidateRename(this, FName, NewName);
    else ValidateRename(nullptr, FName, NewName);
    FName = NewName;
}

void TComponent::SetDesigning(bool Value, bool SetChildren)
{
    if (Value) FComponentState.Include(csDesigning);
    else FComponentState.Exclude(csDesigning);
    if (SetChildren)
        for (TComponent* c : FComponents) c->SetDesigning(Value, true);
}

void TComponent::BeginLoading()
{
    FComponentState.Include(csLoading).Include(csReading);
}

void TComponent::EndReading()
{
    FComponentState.Exclude(csReading);
}

void TComponent::Loaded()
{
    FComponentState.Exclude(csLoading);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation)
{
    // Both sides of a free-notification link go: a component removed from the owner
    // while it lives on must not keep a pointer to one that may die before it.
    if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
    // By index from the end: a handler may remove components while we walk.
    for (size_t i = FComponents.size(); i > 0; --i) {
        // Re-checks the index on each step. If a handler shrank the list, a stale index past the
        // new end is skipped.
        if (i - 1 < FComponents.size()) FComponents[i - 1]->Notification(AComponent, Operation);
    }
}

void TComponent::AfterConstruction()
{
    if (FConstructedSent) return;
    FConstructedSent = true;
    // Sends at most once, and never from a component already torn down.
    if (FOwner && !FTornDown) FOwner->ComponentConstructed(this);
}

void TComponent::ComponentConstructed(TComponent* AComponent)
{
    // By index from the end, as Notification: a handler may add or free components.
    for (size_t i = FComponents.size(); i > 0; --i) {
        if (i - 1 < FComponents.size()) FComponents[i - 1]->ComponentConstructed(AComponent);
    }
}

void TComponent::FreeNotification(TComponent* AComponent)
{
    if (!AComponent || AComponent == this) return;
    FComponentState.Include(csFreeNotification);
    // Both lists are kept free of duplicates, so the link is symmetric and one
    // RemoveFreeNotification drops both sides.
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
        FFreeNotifies.push_back(AComponent);
    auto& theirs = AComponent->FFreeNotifies;
    if (std::find(theirs.begin(), theirs.end(), this) == theirs.end()) theirs.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent)
{
    if (!AComponent) return;
    EraseOne(FFreeNotifies, AComponent);
    EraseOne(AComponent->FFreeNotifies, this);
}

void TComponent::RemoveFreeNotifications()
{
    while (!FFreeNotifies.empty()) {
        TComponent* c = FFreeNotifies.back();
        // The link is unlinked on both sides before the call. When the receiver's Notification
        // calls RemoveFreeNotification(this), it finds nothing, and the loop shrinks on every
        // pass.
        FFreeNotifies.pop_back();
        EraseOne(c->FFreeNotifies, this);
        c->Notification(this, opRemove);
    }
}

} // namespace vcl
