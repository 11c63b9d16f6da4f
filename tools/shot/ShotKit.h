// What every scene of kelskin-shot shares: the settling of the virtual clock, the
// standard skinned form, and the declarations of the scenes kept in files of their
// own (one file per area: SceneBuiltins.cpp, ...). A scene renders onto the headless
// desktop that main() set up with the library and the controls started; main.cpp's
// table names it.
#pragma once

#include "form/uKelSkinForm.h"
#include "platform/display/Headless.h"
#include "platform/vcl/Forms.h"

#include <cstdint>

namespace shot {

// Pumps messages while the virtual clock moves `ms` forward, stopping at every due timer.
void Settle(display::THeadlessDesktop& desktop, uint64_t ms);
// A sizeable 400 x 300 form at (50, 50) with a default skin component, not yet shown.
vcl::TForm* SkinnedForm(kelskin::TKelSkinForm** skin = nullptr);
// Close, maximise and minimise buttons at their default places, from the built-in strips.
void AddSystemButtons(vcl::TForm* form);

// Scenes in files of their own.
void SceneBuiltins(display::THeadlessDesktop& desktop);   // SceneBuiltins.cpp
void SceneEdits(display::THeadlessDesktop& desktop);      // SceneEdits.cpp
void SceneTips(display::THeadlessDesktop& desktop);       // SceneEdits.cpp

} // namespace shot
