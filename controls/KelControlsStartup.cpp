#include "controls/KelControlsStartup.h"

#include "controls/uKelSkinEdit.h"

namespace kelskin {

void RegisterControlUnits()
{
    // Each control module with unit start-up or shut-down work adds its
    // Register...Unit() call here, in link order.
    RegisterKelSkinEditUnit();
}

} // namespace kelskin
