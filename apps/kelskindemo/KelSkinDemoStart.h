// How KelSkinDemo starts, shared by its main and by whatever runs the program inside
// itself (the storm tool): the edition, the library's and the controls' units, the
// toolkit, then the settings module and the gallery.
#pragma once

#include "platform/vcl/Forms.h"

// Returns the main form. Pictures are read relative to the current folder, which must
// be the program's own (the one holding Res/ and Skin/).
vcl::TForm* StartKelSkinDemo();
