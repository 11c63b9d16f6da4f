// How KelSearchDemo starts, shared by its main and by whatever runs the program inside
// itself (the storm tool): the edition, the library's and the controls' units, the
// toolkit, then the search form.
#pragma once

#include "platform/vcl/Forms.h"

// Returns the main form. Pictures are read from Res/ in the current folder.
vcl::TForm* StartKelSearchDemo();
