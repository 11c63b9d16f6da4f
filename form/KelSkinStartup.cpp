#include "form/KelSkinStartup.h"

#include "core/uKelSkinResDM.h"
#include "core/uKelSkinResManager.h"
#include "form/uKelSkinForm.h"
#include "form/uKelSkinHelper.h"

namespace kelskin {

void RegisterLibraryUnits()
{
    RegisterKelSkinResManagerUnit();
    RegisterKelSkinResDMUnit();
    RegisterKelSkinHelperUnit();
    RegisterKelSkinFormUnit();
}

} // namespace kelskin
