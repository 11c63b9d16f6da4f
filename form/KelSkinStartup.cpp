#include "form/KelSkinStartup.h"

#include "core/uKelSkinResDM.h"
#include "core/uKelSkinResManager.h"
#include "core/uKelSkinRes.h"
#include "form/uKelSkinForm.h"
#include "form/uKelSkinHelper.h"

namespace kelskin {

void RegisterLibraryUnits()
{
    RegisterKelSkinResManagerUnit();
    RegisterKelSkinResDMUnit();
    RegisterKelSkinResUnit();
    RegisterKelSkinHelperUnit();
    RegisterKelSkinFormUnit();
}

} // namespace kelskin
