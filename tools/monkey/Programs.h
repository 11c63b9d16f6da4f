// The three programs as kelskin-monkey starts them: through the same start-up each
// program's main calls between the display's choice and the message loop.
#pragma once

#include "platform/vcl/Controls.h"

#include <string>

namespace monkey {

// Whether the storm knows a program of that name.
bool KnownProgram(const std::string& Name);
// The program's folder in the build tree (its pictures, Skin/), as each program finds
// it beside its executable.
std::string ProgramFolder(const std::string& Name);
// The program's own start-up (StartZumList, ...); returns the main form.
vcl::TComponent* StartProgram(const std::string& Name);
// The control of the main form the live storm's probe types into: the search edit of
// the friend list and of the search program; the gallery has no edit, so there its
// page control, which takes keys once its tab is clicked (nullptr before the start).
vcl::TWinControl* ProbeControl(const std::string& Name);

} // namespace monkey
