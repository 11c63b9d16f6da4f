/*
 * Replaces the owner form's WindowProc with this component's virtual WndProc in the constructor
 * and writes the saved procedure back in the destructor. The base WndProc only forwards to the
 * saved one.
 */
#include "form/uKelStdCtrl.h"

namespace kelskin {

TKelHookWindowProc::TKelHookWindowProc(vcl::TComponent* AOwner) : vcl::TComponent(AOwner)
{
    if (ComponentState().Contains(vcl::csDesigning)) return;
    auto* form = dynamic_cast<vcl::TForm*>(AOwner);
    if (!form) return;
    FDestForm = form;
    FOldWindowProc = form->WindowProc;
    form->WindowProc = vcl::TWndMethod(this, &TKelHookWindowProc::WndProc);
}

TKelHookWindowProc::~TKelHookWindowProc()
{
    if (!ComponentState().Contains(vcl::csDesigning) && FDestForm) FDestForm->WindowProc = FOldWindowProc;
}

void TKelHookWindowProc::WndProc(win::TMessage& Message)
{
    if (FOldWindowProc) FOldWindowProc(Message);
}

} // namespace kelskin
