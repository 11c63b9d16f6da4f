#include "form/uKelSkinHelper.h"

namespace kelskin {

bool NCCtrlCursorSet = false;

namespace {
std::unique_ptr<TKelFormSkinHelper> GFormSkinHelper;
std::unique_ptr<TKelWinControlHelper> GWinControlHelper;
} // namespace

PFormSkinHelperData TKelFormSkinHelper::Item(int Index) const
{
    if (Index < 0 || Index >= Count()) vcl::RaiseListIndexError(Index);
    return FList[size_t(Index)].get();
}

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
    if (!GFormSkinHelper) GFormSkinHelper = std::make_unique<TKelFormSkinHelper>();
    return GFormSkinHelper.get();
}

TKelWinControlHelper* KelWinControlHelper()
{
    if (!GWinControlHelper) GWinControlHelper = std::make_unique<TKelWinControlHelper>();
    return GWinControlHelper.get();
}

void FinalizeKelSkinHelper()
{
    GFormSkinHelper.reset();
    GWinControlHelper.reset();
}

void RegisterKelSkinHelperUnit()
{
    vcl::RegisterUnit(u"uKelSkinHelper", nullptr, FinalizeKelSkinHelper);
}

} // namespace kelskin
