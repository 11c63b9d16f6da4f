// TKelSkinSearchEdit: an edit preset for searching: 140 wide, the hint "Search" and a
// search picture item at the left, which pushes the text (and the hint) to x 24 once
// painted. A form that stores its own items replaces the constructor's item (loading
// a stored collection first empties it); a form built in code assigns its stored
// items with SetEdItems.
#pragma once

#include "controls/uKelSkinEdit.h"

namespace kelskin {

class TKelSkinSearchEdit : public TKelSkinPngEdit {
public:
    explicit TKelSkinSearchEdit(vcl::TComponent* AOwner);
};

} // namespace kelskin
