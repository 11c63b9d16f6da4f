#include "form/KelSkinStartup.h"

#include "core/uKelParentBackground.h"
#include "core/uKelSkinResDM.h"
#include "core/uKelSkinResManager.h"
#include "core/uKelSkinRes.h"
#include "core/uSimpleTimer.h"
#include "form/uKelSkinForm.h"
#include "form/uKelSkinHelper.h"

namespace kelskin {

void RegisterLibraryUnits()
{
    RegisterKelSkinResManagerUnit();
    RegisterKelSkinResDMUnit();
    RegisterKelSkinResUnit();
    RegisterKelParentBackgroundUnit();
    RegisterSimpleTimerUnit();
    RegisterKelSkinHelperUnit();
    RegisterKelSkinFormUnit();
}

} // namespace kelskin
