// How ZumList starts, shared by its main and by whatever runs the program inside
// itself (the storm tool): the edition, the library's, the controls' and the chat
// window's units, the toolkit, then the settings module and the friend list.
#pragma once

#include "platform/vcl/Forms.h"

// Returns the main form. Pictures are read relative to the current folder, which must
// be the program's own (the one holding Res/ and Skin/).
vcl::TForm* StartZumList();
