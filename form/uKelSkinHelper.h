// The process-wide registries of the skinning library and its private messages.
//
// - TKelFormSkinHelper maps every skinned form to its TKelSkinForm: settings changes
//   reach the forms through it, and a control finds the skinned form whose background
//   it shows.
// - TKelWinControlHelper lists every live skinned windowed control; the skinned form's
//   change routine repaints them all through it. The controls add and remove
//   themselves on Items() directly.
// - The KM_ messages are plain window messages between forms, caption controls,
//   border windows, popup lists and skinned controls. No handler sets a result and no
//   sender reads one.
//
// Decisions:
// - Entries stay in insertion order and nothing checks for duplicates: adding a form
//   twice gives two entries, and IndexOf/Get/Remove act on the first.
// - The registries never look into what they hold; every class that registers
//   removes itself in its destructor.
// - Both registries are made on first use by their accessor and freed by the unit's
//   finalization (form registry first); an accessor called afterwards makes a new,
//   empty one. Nothing is done in a static initializer.
// - The settings component lives in core, which cannot see this layer; the unit's
//   initialization registers the form registry with it (SetKelFormRegistry), so its
//   broadcast reaches every form here.
#pragma once

#include "platform/vcl/Forms.h"

#include <memory>
#include <vector>

namespace kelskin {

class TKelSkinForm;

// ---- Private messages ------------------------------------------------------------
constexpr win::UINT KM_REFRESH = 3025;           // $0BD1
constexpr win::UINT KM_NCINVALIDATE = 3027;      // $0BD3
constexpr win::UINT KM_REFRESHSKIN = 3028;       // $0BD4
constexpr win::UINT KM_SKINCHANGED = 3029;       // $0BD5
constexpr win::UINT KM_NCCONTROLADD = 3030;      // $0BD6, wParam the caption control
constexpr win::UINT KM_NCCONTROLREMOVE = 3031;   // $0BD7, wParam the caption control
constexpr win::UINT KM_MENUCLOSED = 52057;       // $CB59
constexpr win::UINT KM_ENTERMENULOOP = 52058;    // $CB5A
constexpr win::UINT KM_EXITMENULOOP = 52059;     // $CB5B

// ---- Window timers the library sets on the windows it skins ------------------------
// A skinned form passes every other identifier on to the form's own procedure.
constexpr win::UINT_PTR KEL_TIMER_FORM_NCREPAINT = 2;     // 50 ms after the last resize
constexpr win::UINT_PTR KEL_TIMER_FORM_REVEAL = 3;        // 30 ms after showing
constexpr win::UINT_PTR KEL_TIMER_FORM_NEXTMENU = 4;      // 20 ms after a caption menu closed
constexpr win::UINT_PTR KEL_TIMER_CONTROL_REFRESH = 10000; // delayed redraw after a resize
constexpr win::UINT_PTR KEL_TIMER_SCROLL_REPEAT = 1;       // scroll-bar auto-repeat
constexpr win::UINT_PTR KEL_TIMER_SCROLL_RELAYOUT = 2000;  // scroll-bar re-layout

// True while a caption button has put up a cursor of its own; the skinned form then
// swallows WM_SETCURSOR for its own window so that the cursor stays.
extern bool NCCtrlCursorSet;

// ---- The form registry -------------------------------------------------------------
struct TFormSkinHelperDataRec {
    vcl::TForm* Form = nullptr;
    TKelSkinForm* KelSkinObj = nullptr;
};
using PFormSkinHelperData = TFormSkinHelperDataRec*;

class TKelFormSkinHelper : public vcl::TObject {
public:
    TKelFormSkinHelper() = default;
    ~TKelFormSkinHelper() override = default;

    // The entries in insertion order (the registry owns the records).
    const std::vector<std::unique_ptr<TFormSkinHelperDataRec>>& Items() const { return FList; }
    int Count() const { return static_cast<int>(FList.size()); }
    // Raises EListError for an index outside 0..Count-1.
    PFormSkinHelperData Item(int Index) const;

    void Add(vcl::TForm* AForm, TKelSkinForm* AKelSkinForm);
    // Index of the first entry of AForm, -1 when none.
    int IndexOf(const vcl::TForm* AForm) const;
    // The first entry of AForm, null when none.
    PFormSkinHelperData Get(const vcl::TForm* AForm) const;
    // Drops the first entry of AForm; nothing when none.
    void Remove(const vcl::TForm* AForm);

private:
    std::vector<std::unique_ptr<TFormSkinHelperDataRec>> FList;
};

// ---- The control registry ----------------------------------------------------------
class TKelWinControlHelper : public vcl::TObject {
public:
    TKelWinControlHelper() = default;
    ~TKelWinControlHelper() override = default;
    // The registered controls (not owned): controls Add and Remove themselves here.
    vcl::TList& Items() { return FItems; }

private:
    vcl::TList FItems;
};

// The process-wide registries, made on first use; never null.
TKelFormSkinHelper* KelFormSkinHelper();
TKelWinControlHelper* KelWinControlHelper();

// Hands the settings (core/uKelSkinRes) the form registry as their way to the forms.
void InitializeKelSkinHelper();
// Takes that link back, frees the form registry, then the control registry.
void FinalizeKelSkinHelper();
// Registers the unit "uKelSkinHelper" (the initialization and finalization above).
void RegisterKelSkinHelperUnit();

} // namespace kelskin
