#include "form/uKelPopupListEx.h"

#include "form/uKelSkinHelper.h"
#include "platform/vcl/Forms.h"

namespace kelskin {

using namespace win;

TPopupListEx* PopupListEx = nullptr;
vcl::TPopupList* SavedPopupList = nullptr;
int PopupListExCount = 0;

namespace {

// How deep the replacement's WndProc runs, and whether a release asked to free it
// meanwhile.
int GHandlingDepth = 0;
bool GFreePending = false;

void FreeReplacement(TPopupListEx* list)
{
    if (GHandlingDepth > 0) {
        GFreePending = true;
        return;
    }
    delete list;
}

void FinalizeKelPopupListEx()
{
    if (PopupListExCount > 0 || PopupListEx) {
        PopupListExCount = 1;
        ReleasePopupListEx();
    }
    PopupListExCount = 0;
}

} // namespace

void TPopupListEx::NotifyActiveForm(UINT Msg, const vcl::TMessage& Message)
{
    if (!vcl::Screen) return;
    if (vcl::TCustomForm* form = vcl::Screen->ActiveForm()) form->Perform(Msg, Message.WParam, Message.LParam);
}

void TPopupListEx::WndProc(vcl::TMessage& Message)
{
    ++GHandlingDepth;
    try {
        switch (Message.Msg) {
        case WM_MENUSELECT:
            if (Message.LParam == 0 && HIWORD(Message.WParam) == 0xFFFF) NotifyActiveForm(KM_MENUCLOSED, Message);
            break;
        case WM_ENTERMENULOOP: NotifyActiveForm(KM_ENTERMENULOOP, Message); break;
        case WM_EXITMENULOOP: NotifyActiveForm(KM_EXITMENULOOP, Message); break;
        default: break;
        }
        vcl::TPopupList::WndProc(Message);
    } catch (...) {
        --GHandlingDepth;
        throw;
    }
    if (--GHandlingDepth == 0 && GFreePending) {
        GFreePending = false;
        // This very list may be the one to go: nothing of it is touched afterwards.
        if (PopupListEx != this) delete this;
    }
}

void InstallPopupListEx()
{
    if (PopupListExCount == 0) {
        auto* list = new TPopupListEx();
        SavedPopupList = vcl::SetPopupList(list);
        PopupListEx = list;
    }
    ++PopupListExCount;
}

void ReleasePopupListEx()
{
    if (PopupListExCount <= 0) return;
    if (--PopupListExCount > 0) return;
    TPopupListEx* list = PopupListEx;
    PopupListEx = nullptr;
    vcl::SetPopupList(SavedPopupList);
    SavedPopupList = nullptr;
    if (list) FreeReplacement(list);
}

void RegisterKelPopupListExUnit()
{
    // The toolkit's list registers its own unit on first use; asking for it now puts
    // that unit before this one, so it is finalized after this one has put it back.
    vcl::PopupList();
    vcl::RegisterUnit(u"uKelPopupListEx", nullptr, FinalizeKelPopupListEx);
}

} // namespace kelskin
