// The three programs as kelskin-monkey starts them: what each main does between the
// display's choice and the message loop.
#pragma once

#include "platform/vcl/Classes.h"

#include <string>

namespace monkey {

// Whether the storm knows a program of that name.
bool KnownProgram(const std::string& Name);
// The program's folder in the build tree (its pictures, Skin/), as each program finds
// it beside its executable.
std::string ProgramFolder(const std::string& Name);
// Selects the edition, registers the units, starts the toolkit and creates the forms
// as the program's main does; returns the main form.
vcl::TComponent* StartProgram(const std::string& Name);

} // namespace monkey
