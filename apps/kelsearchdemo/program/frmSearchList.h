// TSearchListForm: the suggestion list the search form drops under its edit. A
// borderless, stay-on-top window that never takes the activation by itself: a header
// (brand picture, two labels, a link), nine fixed rows in a skinned tree and a footer.
// The rows never filter; each highlights the text typed in the edit. A click on a row,
// Enter in the tree or a click outside ends the menu-like dialog, whose handler (the
// search form's) reads SelectedItem and closes the list; closing frees it.
//
// Decisions:
// - The header's and footer's plain labels are the toolkit's labels, transparent, so
//   their text lies on the panel's own translucent white. The two pictures are skinned
//   panels whose background is the picture; both lie in Res/ beside the program like
//   its other pictures.
// - A match is searched with only a to z upper-cased, so a Chinese phrase never
//   matches differently by case; the typed text is drawn as typed.
#pragma once

#include "controls/uKelSkinButton.h"
#include "controls/uKelSkinPanel.h"
#include "controls/uKelSkinScrollBar.h"
#include "controls/uKelSkinVirtualTree.h"
#include "form/uKelLikeMenuDlg.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <array>

namespace kelsearch {

struct TSearchItemRec {
    rtl::String Phrase;
    int ResultCount = 0;
};
using PSearchItemRec = TSearchItemRec*;

extern const std::array<const char16_t*, 9> SamplePhrases;

// Where the typed text starts in a phrase, 1-based, a to z compared without case; 0
// when it is not found or empty.
int HighlightPos(const rtl::String& Highlight, const rtl::String& Phrase);

class TSearchListForm : public vcl::TForm {
public:
    explicit TSearchListForm(vcl::TComponent* AOwner);
    // A list freed by its owner without being closed (the program ending while it is
    // open) clears SearchListForm as well.
    ~TSearchListForm() override;

    PSearchItemRec SelectedItem() const { return FSelectedItem; }
    const rtl::String& HighlightText() const { return FHighlightText; }
    void SetHighlightText(const rtl::String& Text);
    void FillList();

    kelskin::TKelSkinPanel* pnl1 = nullptr;
    kelskin::TKelSkinPanel* pnl2 = nullptr;
    kelskin::TKelSkinPanel* pnl3 = nullptr;
    kelskin::TKelSkinPanel* pnl4 = nullptr;
    kelskin::TKelSkinPanel* img1 = nullptr;
    kelskin::TKelSkinPanel* img2 = nullptr;
    vcl::TLabel* lbl1 = nullptr;
    vcl::TLabel* lbl3 = nullptr;
    vcl::TLabel* lbl4 = nullptr;
    kelskin::TKelURLButton* btn1 = nullptr;
    kelskin::TKelSkinVirtualDrawTree* vdt1 = nullptr;
    kelskin::TKelSkinScrollBar* sb1 = nullptr;
    kelskin::TKelLikeMenuDlg* kelkmndlg1 = nullptr;

protected:
    void CreateParams(vcl::TCreateParams& Params) override;

private:
    void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
    void vdt1DrawNode(vtree::TBaseVirtualTree* Sender, const vtree::TVTPaintInfo& PaintInfo);
    void vdt1KeyPress(vcl::TObject* Sender, char16_t& Key);
    void vdt1NodeClick(vtree::TBaseVirtualTree* Sender, const vtree::THitInfo& HitInfo);

    PSearchItemRec FSelectedItem = nullptr;
    rtl::String FHighlightText;
};

// The list while one exists; the list clears it when it closes.
extern TSearchListForm* SearchListForm;

} // namespace kelsearch
