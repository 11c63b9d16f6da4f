/*
 * Holds an item's position and an edit's text margins as persistent properties whose setters skip
 * equal values and fire OnChange after each real change. Assign copies field by field through
 * those setters, so every differing field sends its own notice.
 */
#include "controls/uKelLocateObj.h"

namespace kelskin {

// ---- TKelLocateObj ---------------------------------------------------------------

void TKelLocateObj::DoChange()
{
    if (OnChange) OnChange(this);
}

void TKelLocateObj::SetX(int Value)
{
    if (FX == Value) return;
    FX = Value;
    DoChange();
}

void TKelLocateObj::SetY(int Value)
{
    if (FY == Value) return;
    FY = Value;
    DoChange();
}

void TKelLocateObj::SetAlign(TKelAlign Value)
{
    if (FAlign == Value) return;
    FAlign = Value;
    DoChange();
}

void TKelLocateObj::Assign(vcl::TPersistent* Source)
{
    if (auto* src = dynamic_cast<TKelLocateObj*>(Source)) {
        SetX(src->X());
        SetY(src->Y());
        // One copy can fire OnChange up to three times.
        SetAlign(src->Align());
        return;
    }
    vcl::TPersistent::Assign(Source);
}

// ---- TKelSpaceSize ---------------------------------------------------------------

void TKelSpaceSize::DoChange()
{
    if (OnChange) OnChange(this);
}

void TKelSpaceSize::SetField(int& Field, int Value)
{
    // Shared by the four margin setters.
    if (Field == Value) return;
    Field = Value;
    DoChange();
}

void TKelSpaceSize::SetActive(bool Value)
{
    if (FActive == Value) return;
    FActive = Value;
    DoChange();
}

void TKelSpaceSize::SetLeft(int Value) { SetField(FLeft, Value); }
void TKelSpaceSize::SetTop(int Value) { SetField(FTop, Value); }
void TKelSpaceSize::SetRight(int Value) { SetField(FRight, Value); }
void TKelSpaceSize::SetBottom(int Value) { SetField(FBottom, Value); }

void TKelSpaceSize::Assign(vcl::TPersistent* Source)
{
    if (auto* src = dynamic_cast<TKelSpaceSize*>(Source)) {
        // Up to five notices for one copy, one per differing field.
        SetActive(src->Active());
        SetLeft(src->Left());
        SetTop(src->Top());
        SetRight(src->Right());
        SetBottom(src->Bottom());
        return;
    }
    vcl::TPersistent::Assign(Source);
}

} // namespace kelskin
