// The tab control and the page control over the stock tab control ("SysTabControl32",
// platform/win/CommCtrl.h, whose header gives the tab geometry).
//
// - TCustomTabControl keeps the tab layout, the selection and the keys in the window:
//   its window procedure is the stock one, and the toolkit's messages stay in front of
//   it. WM_NOTIFY from the tab window comes back to the control as CN_NOTIFY:
//   TCN_SELCHANGING is answered from CanChange (OnChanging), TCN_SELCHANGE calls
//   Change (OnChange). The display area, through TCM_ADJUSTRECT sent to the control
//   itself, is where aligned children go, so a descendant that rewrites that message
//   moves the pages.
// - TPageControl shows one TTabSheet at a time; only pages with TabVisible have a tab,
//   and TabIndex counts those tabs. Ctrl+Tab and Ctrl+Shift+Tab (CM_DIALOGKEY, while
//   the focus is on the control or inside it) move to the next or previous page with a
//   visible tab, wrapping, asking CanChange first.
//
// Decisions:
// - A page control without an active page takes the first page that gets a visible
//   tab, so pages made in code show without further setting.
// - Setting ActivePage (or ActivePageIndex) from code changes the page without asking
//   CanChange and without OnChange; the mouse, the arrow keys and SelectNextPage ask
//   and tell. TabIndex set from code moves the tab's selection only.
// - Style is stored (the tabs are always painted as tabs); the toolkit paints nothing
//   of its own for a tab control: an unskinned control shows the stock painting.
#pragma once

#include "platform/vcl/Controls.h"

#include <functional>
#include <vector>

namespace vcl {

enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };
enum TTabStyle { tsTabs, tsButtons, tsFlatButtons };

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TCustomTabControl : public TWinControl {
public:
    explicit TCustomTabControl(TComponent* AOwner);

    TTabPosition TabPosition() const { return FTabPosition; }
    void SetTabPosition(TTabPosition Value);
    bool MultiLine() const { return FMultiLine; }
    void SetMultiLine(bool Value);
    // 0: the stock size (caption width, default height).
    int TabHeight() const { return FTabHeight; }
    void SetTabHeight(int Value);
    int TabWidth() const { return FTabWidth; }
    void SetTabWidth(int Value);
    TTabStyle Style() const { return FStyle; }
    void SetStyle(TTabStyle Value) { FStyle = Value; }
    // The selected tab, -1 for none.
    int TabIndex();
    void SetTabIndex(int Value);
    // The tab under a client point, -1 for none.
    int IndexOfTabAt(int X, int Y);
    rtl::TRect TabRect(int Index);

    void Dispatch(TMessage& Message) override;

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void AdjustClientRect(rtl::TRect& Rect) override;
    void PaintWindow(win::HDC DC) override;
    virtual bool CanChange();
    virtual void Change();
    // The captions of the tabs, in order; the window's items are made from them.
    virtual std::vector<String> TabCaptions() { return {}; }
    // Rebuilds the window's items from TabCaptions, keeping the selection when it
    // still exists.
    void UpdateTabs();
    // TCM_SETITEMSIZE with TabWidth and TabHeight, then a realignment.
    void UpdateTabSize();

    void CNNotify(TMessage& Message);

private:
    TTabPosition FTabPosition = tpTop;
    bool FMultiLine = false;
    int FTabHeight = 0;
    int FTabWidth = 0;
    TTabStyle FStyle = tsTabs;
    int FSavedTabIndex = -1;
};

class TPageControl;

class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;

    TPageControl* PageControl() const { return FPageControl; }
    void SetPageControl(TPageControl* Value);
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool Value);
    // Position among the pages (-1 without a page control).
    int PageIndex() const;
    void SetPageIndex(int Value);
    // Position among the visible tabs, -1 when the tab is hidden.
    int TabIndex() const;
    int ImageIndex = -1;

    void Dispatch(TMessage& Message) override;

protected:
    void ControlTeardown() override;

private:
    friend class TPageControl;
    TPageControl* FPageControl = nullptr;
    bool FTabVisible = true;
};

class TPageControl : public TCustomTabControl {
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;

    int PageCount() const { return static_cast<int>(FPages.size()); }
    // Raises EListError for a bad index.
    TTabSheet* Pages(int Index) const;
    TTabSheet* ActivePage() const { return FActivePage; }
    void SetActivePage(TTabSheet* Page);
    int ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }
    void SetActivePageIndex(int Value);
    // The page after (or before) CurPage, wrapping; with CheckTabVisible only pages
    // with a visible tab. From no page: the first (or last). Null when none qualifies.
    TTabSheet* FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible);
    // Moves to FindNextPage when CanChange allows, then Change.
    void SelectNextPage(bool GoForward, bool CheckTabVisible = true);

    void Dispatch(TMessage& Message) override;

protected:
    void Change() override;
    std::vector<String> TabCaptions() override;
    void ControlTeardown() override;
    // The page of visible tab Index, null for none.
    TTabSheet* PageOfTab(int Index) const;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* Page);
    void RemovePage(TTabSheet* Page);
    void ChangeActivePage(TTabSheet* Page);
    void PageTabChanged(TTabSheet* Page);
    void CMDialogKey(TMessage& Message);

    std::vector<TTabSheet*> FPages;
    TTabSheet* FActivePage = nullptr;
};

} // namespace vcl
