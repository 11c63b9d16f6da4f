// The library's start-up: registers the unit initializations and finalizations of
// the library's modules in link order. A program (and the shot tool, and the tests)
// calls it after selecting its edition and before vcl::StartUp; vcl::ShutDown runs the
// finalizations in reverse.
#pragma once

namespace kelskin {

void RegisterLibraryUnits();

} // namespace kelskin
