// What the programs' forms share while they build themselves in the order of their
// form resources: a component made in the loading state under its name, and a caption
// control put at a fixed place.
#pragma once

#include "form/uKelSkinNCCtrlBase.h"
#include "platform/vcl/Classes.h"

namespace kelapps {

// A new component owned by owner, named name, loading until the form ends the reading.
template <class T>
T* Make(vcl::TComponent* owner, const char16_t* name)
{
    T* c = new T(owner);
    c->BeginLoading();
    c->SetName(name);
    return c;
}

// A caption control at (x, y) from the given side, not at its default place.
inline void PlaceNC(kelskin::TKelSkinNCCtrlBase* c, kelskin::TNCCtrlAlign align, int x, int y)
{
    c->Pos()->SetUseDefault(false);
    c->Pos()->SetAlign(align);
    c->Pos()->SetXValue(x);
    c->Pos()->SetYValue(y);
}

} // namespace kelapps
