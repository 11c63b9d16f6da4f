/*
 * Tracks the skinned forms, each with its skin component, plus a second helper for controls; both
 * helpers are created on first use. A registry link passes shared skin changes to those forms as
 * messages. Initialization installs the link, and finalization removes it and frees both helpers.
 */
#include "form/uKelSkinHelper.h"

#include "core/uKelSkinRes.h"

namespace kelskin {

bool NCCtrlCursorSet = false;

namespace {
std::unique_ptr<TKelFormSkinHelper> GFormSkinHelper;
std::unique_ptr<TKelWinControlHelper> GWinControlHelper;

// How the shared settings reach the skinned forms: through this registry's entries.
class TFormRegistryLink : public TKelFormRegistry {
public:
    int Count() const override { return KelFormSkinHelper()->Count(); }
    // An index outside the list is ignored, and a form without a window gets no message, so no
    // window is created just to be told.
    void SendSkinChanged(int Index) override
    {
        TKelFormSkinHelper* helper = KelFormSkinHelper();
        if (Index < 0 || Index >= helper->Count()) return;
        vcl::TForm* form = helper->Item(Index)->Form;
        if (form && form->HandleAllocated()) win::SendMessage(form->Handle(), KM_SKINCHANGED, 0, 0);
    }
};
TFormRegistryLink GFormRegistryLink;
} // namespace

PFormSkinHelperData TKelFormSkinHelper::Item(int Index) const
{
    // Out-of-range indexes raise the list's index error instead of returning null.
    if (Index < 0 || Index >= Count()) vcl::RaiseListIndexError(Index);
    return FList[size_t(Index)].get();
}

// Duplicates are not checked; the same form added twice is found and removed only through its
// first record.
void TKelFormSkinHelper::Add(vcl::TForm* AForm, TKelSkinForm* AKelSkinForm)
{
    auto rec = std::make_unique<TFormSkinHelperDataRec>();
    rec->Form = AForm;
    rec->KelSkinObj = AKelSkinForm;
    FList.push_back(std::move(rec));
}

int TKelFormSkinHelper::IndexOf(const vcl::TForm* AForm) const
{
    for (size_t i = 0; i < FList.size(); ++i)
        if (FList[i]->Form == AForm) return static_cast<int>(i);
    return -1;
}

PFormSkinHelperData TKelFormSkinHelper::Get(const vcl::TForm* AForm) const
{
    const int i = IndexOf(AForm);
    return i >= 0 && i < Count() ? FList[size_t(i)].get() : nullptr;
}

void TKelFormSkinHelper::Remove(const vcl::TForm* AForm)
{
    const int i = IndexOf(AForm);
    if (i >= 0 && i < Count()) FList.erase(FList.begin() + i);
}

TKelFormSkinHelper* KelFormSkinHelper()
{
    // After FinalizeKelSkinHelper resets it, a later call creates a new empty list.
    if (!GFormSkinHelper) GFormSkinHelper = std::make_unique<TKelFormSkinHelper>();
    return GFormSkinHelper.get();
}

TKelWinControlHelper* KelWinControlHelper()
{
    if (!GWinControlHelper) GWinControlHelper = std::make_unique<TKelWinControlHelper>();
    return GWinControlHelper.get();
}

void InitializeKelSkinHelper()
{
    SetKelFormRegistry(&GFormRegistryLink);
}

void FinalizeKelSkinHelper()
{
    // The registry is cleared only if this link is still the one installed, so another registry
    // set later is kept.
    if (KelFormRegistry() == &GFormRegistryLink) SetKelFormRegistry(nullptr);
    GFormSkinHelper.reset();
    GWinControlHelper.reset();
}

void RegisterKelSkinHelperUnit()
{
    vcl::RegisterUnit(u"uKelSkinHelper", InitializeKelSkinHelper, FinalizeKelSkinHelper);
}

} // namespace kelskin
