/*
 * Sets up a search edit: 140 wide, hint "Search", and one image item at (4, 5) showing the search
 * icon.
 */
#include "controls/uKelSkinSearchEdit.h"

namespace kelskin {

TKelSkinSearchEdit::TKelSkinSearchEdit(vcl::TComponent* AOwner) : TKelSkinPngEdit(AOwner)
{
    SetWidth(140);
    SetTextHint(u"Search");
    TKelEditItem* item = EdItems()->Add();
    item->SetKind(ikImage);
    item->Pos()->SetY(5);
    item->Pos()->SetX(4);
    item->SetImage(u"KelSkinSearch_icon");
}

} // namespace kelskin
