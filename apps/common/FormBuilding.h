// What the programs' forms share while they build themselves in code, in the order of
// their form resources: components made in the loading state and named, caption
// controls placed, picture strips set, and the end of loading.
//
// Decisions:
// - A form whose name is taken under its owner (a second chat window of the friend
//   list, a second face picker of a chat window) gets the name with "_1", "_2", ...
//   added, the first free one, as a streamed form would.
// - EndLoading ends reading and loads the form and then its components in creation
//   order, then makes the window and asks the skinned frame for its size once (a new
//   window has no frame yet), so the client size set after it is the resource's.
#pragma once

#include "core/uKelSkinIntf.h"
#include "form/uKelSkinNCButton.h"
#include "form/uKelSkinNCCtrlBase.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/WinUser.h"

namespace kelapps {


template <class T>
T* Make(vcl::TComponent* owner, const char16_t* name)
{
    T* c = new T(owner);
    c->BeginLoading();
    c->SetName(name);
    return c;
}

inline void PlaceNC(kelskin::TKelSkinNCCtrlBase* c, kelskin::TNCCtrlAlign align, int x, int y)
{
    c->Pos()->SetUseDefault(false);
    c->Pos()->SetAlign(align);
    c->Pos()->SetXValue(x);
    c->Pos()->SetYValue(y);
}

inline void Strip(kelskin::TPngPictures* p, const kelskin::TKelResID& image, int count, int normal, int hot,
                  int pressed)
{
    p->SetImage(image);
    p->SetCount(count);
    p->SetNormal(normal);
    p->SetHot(hot);
    p->SetPressed(pressed);
}

// A caption system button right-aligned at X, drawn from a 3-frame strip (normal,
// hot, pressed) that is also its kind's picture.
inline kelskin::TKelSkinSystemButton* SystemButton(vcl::TComponent* owner, const char16_t* name,
                                                   kelskin::TSystemButtonKind kind, int x,
                                                   const kelskin::TKelResID& strip)
{
    using namespace kelskin;
    auto* b = Make<TKelSkinSystemButton>(owner, name);
    b->SetKind(kind);
    PlaceNC(b, caRight, x, 0);
    Strip(b->Picture(), strip, 3, 0, 1, 2);
    if (kind == bkClose) b->SetCloseImage(strip);
    else if (kind == bkMinimize) b->SetMinimizeImage(strip);
    else b->SetMaximizeImage(strip);
    return b;
}

// Base, or Base_N with the first N from 1 that is free under the form's owner.
inline rtl::String FreeFormName(vcl::TComponent* form, const rtl::String& base)
{
    vcl::TComponent* owner = form->Owner();
    if (!owner || !owner->FindComponent(base)) return base;
    for (int n = 1;; ++n) {
        const rtl::String name = base + u"_" + vcl::IntToStr(n);
        if (!owner->FindComponent(name)) return name;
    }
}

inline void EndLoading(vcl::TForm* form, int clientWidth, int clientHeight)
{
    form->EndReading();
    for (int i = 0; i < form->ComponentCount(); ++i) form->Components(i)->EndReading();
    form->Loaded();
    for (int i = 0; i < form->ComponentCount(); ++i) form->Components(i)->Loaded();
    form->HandleNeeded();
    win::SetWindowPos(form->Handle(), nullptr, 0, 0, 0, 0,
                      win::SWP_FRAMECHANGED | win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOZORDER |
                          win::SWP_NOACTIVATE);
    form->SetClientSize(clientWidth, clientHeight);
}

} // namespace kelapps
