// The three programs as kelskin-monkey starts them: through the same start-up each
// program's main calls between the display's choice and the message loop.
#pragma once

#include "platform/vcl/Classes.h"

#include <string>

namespace monkey {

// Whether the storm knows a program of that name.
bool KnownProgram(const std::string& Name);
// The program's folder in the build tree (its pictures, Skin/), as each program finds
// it beside its executable.
std::string ProgramFolder(const std::string& Name);
// The program's own start-up (StartZumList, ...); returns the main form.
vcl::TComponent* StartProgram(const std::string& Name);

} // namespace monkey
