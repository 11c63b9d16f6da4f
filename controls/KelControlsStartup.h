// The skinned controls' start-up: registers the unit initializations and finalizations
// of the controls' modules (the edit's shared context menu, the tips, ...) in link
// order. The form layer knows the controls only through the control registry, so this
// step is the controls' own: a program (and the shot tool, and the tests) calls it
// right after kelskin::RegisterLibraryUnits and before vcl::StartUp.
#pragma once

namespace kelskin {

void RegisterControlUnits();

} // namespace kelskin
