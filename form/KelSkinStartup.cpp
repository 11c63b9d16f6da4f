#include "form/KelSkinStartup.h"

#include "core/uKelParentBackground.h"
#include "core/uKelSkinResDM.h"
#include "core/uKelSkinResManager.h"
#include "core/uKelSkinRes.h"
#include "core/uSimpleTimer.h"
#include "form/uKelPopupListEx.h"
#include "form/uKelSkinForm.h"
#include "form/uKelSkinHelper.h"
#include "form/uKelSkinMenu.h"

namespace kelskin {

void RegisterLibraryUnits()
{
    RegisterKelSkinResManagerUnit();
    RegisterKelSkinResDMUnit();
    RegisterKelSkinResUnit();
    RegisterKelParentBackgroundUnit();
    RegisterSimpleTimerUnit();
    RegisterKelSkinHelperUnit();
    // The popup menus and their hook, then the popup list, before the skin form.
    RegisterKelSkinMenuUnit();
    RegisterKelPopupListExUnit();
    RegisterKelSkinFormUnit();
}

} // namespace kelskin
