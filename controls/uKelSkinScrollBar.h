// TKelSkinScrollBar: a self-drawn overlay scroll bar made of twenty skin pictures (a
// track, a thumb and two arrows, each normal, hot and pressed, for either kind). It
// stands beside the control it scrolls; whoever drives it (the tree list's and the
// rich-text editor's adapters, a program's list) feeds it a range with SetRange and
// follows Position through OnChange. The arrows show only while the pointer is over
// the bar, while a part is hot or pressed, or while the bar has the input focus;
// otherwise only the track and the thumb are drawn.
//
// Input: hot tracking of the three parts (a pressed part keeps the others from
// lighting up), thumb dragging, stepping with the arrows and paging on the track with
// auto-repeat on the window timer KEL_TIMER_SCROLL_REPEAT (11 ms wait, then every
// 50 ms, each next period counted from the moment the tick was taken), and, only
// with CanFocused, click-to-focus, the arrow keys and the wheel.
//
// Decisions:
// - Min, Max and PageSize keep the position inside the range relative to Min: the
//   Max setter moves a position above the new top (Max - PageSize + 1) to that top,
//   and PageSize refuses a page only when Position - Min + page passes the range.
//   With Min 0 this is the plain "Position + page <= Max + 1".
// - Position clamps "below Min gives Min, else above the top gives the top", so Min
//   wins when the top lies below it (Max < Min, or a page larger than the range).
// - The geometry (thumb length, offsets, rectangles) is computed in 64 bits and the
//   thumb length is capped far beyond any screen; a page far larger than the range
//   therefore gives a thumb rectangle much longer than the bar, and only the piece of
//   it inside the bar is ever stretched and drawn (StretchImage...Part), so memory
//   follows the bar's size, never the page's.
// - A part whose rectangle is empty (no normal arrow picture, so no layout yet) is
//   neither drawn nor hit.
// - Every picture property repaints when its id changes, Scrollbar_arrowup_down too.
// - WM_MOUSEWHEEL without the input focus goes on to the default handling (the
//   window system passes it to the parent); with it the bar takes it, one
//   SmallChange per message whatever the delta.
// - Releasing another button during a left drag ends the drag (and any repeat)
//   without OnLastChange; the later left release fires nothing.
// - Pictures are looked up at every paint, so a change of a skin picture shows at the
//   next paint. What is kept is the stretched copy of each drawn piece (track, thumb,
//   two arrows), reused while the picture's pixels and properties, the length and the
//   visible window are the same: cutting a picture into thirds is the costly part of a
//   paint, and a drag or a step changes only where the thumb goes.
#pragma once

#include "controls/uKelSkinCtrls.h"
#include "core/uKelSkinResManager.h"
#include "platform/vcl/Forms.h"

#include <array>
#include <cstdint>
#include <memory>

namespace kelskin {

// One of the bar's three parts: thumb (0), end arrow (1), start arrow (2).
struct TScrollPart {
    rtl::TRect Rect;
    bool Hot = false;
    bool Down = false;
};

class TKelSkinScrollBar : public TKelSkinCustomControl {
public:
    explicit TKelSkinScrollBar(vcl::TComponent* AOwner);

    // Part indexes of FButtons.
    static constexpr int ThumbPart = 0;
    static constexpr int EndArrowPart = 1;   // down or right: increases the position
    static constexpr int StartArrowPart = 2; // up or left: decreases it

    vcl::TScrollBarKind Kind() const { return FKind; }
    void SetKind(vcl::TScrollBarKind Value);
    int Min() const { return FMin; }
    void SetMin(int Value);
    int Max() const { return FMax; }
    void SetMax(int Value);
    int Position() const { return FPosition; }
    void SetPosition(int Value);
    int SmallChange() const { return FSmallChange; }
    void SetSmallChange(int Value);
    int LargeChange() const { return FLargeChange; }
    void SetLargeChange(int Value);
    int PageSize() const { return FPageSize; }
    void SetPageSize(int Value);
    bool AutoHide() const { return FAutoHide; }
    void SetAutoHide(bool Value);
    bool CanFocused() const { return FCanFocused; }
    void SetCanFocused(bool Value);

    // The control the bar scrolls; recorded for whoever drives the bar, never read here.
    vcl::TWinControl* BindingWinControl() const { return FBindingWinControl; }
    void SetBindingWinControl(vcl::TWinControl* Value) { FBindingWinControl = Value; }

    // Range, position and page at once, without OnChange unless the position must be
    // clamped; with AutoHide the bar shows exactly while there is a page. Does
    // nothing in the form designer.
    void SetRange(int AMin, int AMax, int APosition, int APageSize);

    // The twenty picture ids, in declaration order (default "KelSkin" + the name).
    enum TPicture {
        pBarDown, pBarHighlight, pBarNormal, pBkg, pArrowDownNormal, pArrowUpNormal, pHorzBkg, pHorzBarDown,
        pHorzBarHighlight, pHorzBarNormal, pArrowLeftNormal, pArrowRightNormal, pArrowDownDown,
        pArrowDownHighlight, pArrowLeftDown, pArrowLeftHighlight, pArrowRightDown, pArrowRightHighlight,
        pArrowUpDown, pArrowUpHighlight, PictureCount
    };
    const TKelResID& Picture(TPicture Index) const { return FPictures[Index]; }
    // Stores and repaints when the id differs.
    void SetPicture(TPicture Index, const TKelResID& Value);

#define KEL_SCROLL_PICTURE(Name, Index)                                                                              \
    const TKelResID& Name() const { return FPictures[Index]; }                                                      \
    void Set##Name(const TKelResID& Value) { SetPicture(Index, Value); }
    KEL_SCROLL_PICTURE(Scrollbar_bar_down, pBarDown)
    KEL_SCROLL_PICTURE(Scrollbar_bar_highlight, pBarHighlight)
    KEL_SCROLL_PICTURE(Scrollbar_bar_normal, pBarNormal)
    KEL_SCROLL_PICTURE(Scrollbar_bkg, pBkg)
    KEL_SCROLL_PICTURE(Scrollbar_arrowdown_normal, pArrowDownNormal)
    KEL_SCROLL_PICTURE(Scrollbar_arrowup_normal, pArrowUpNormal)
    KEL_SCROLL_PICTURE(Scrollbar_horz_bkg, pHorzBkg)
    KEL_SCROLL_PICTURE(Scrollbar_horzbar_down, pHorzBarDown)
    KEL_SCROLL_PICTURE(Scrollbar_horzbar_highlight, pHorzBarHighlight)
    KEL_SCROLL_PICTURE(Scrollbar_horzbar_normal, pHorzBarNormal)
    KEL_SCROLL_PICTURE(Scrollbar_arrowleft_normal, pArrowLeftNormal)
    KEL_SCROLL_PICTURE(Scrollbar_arrowright_normal, pArrowRightNormal)
    KEL_SCROLL_PICTURE(Scrollbar_arrowdown_down, pArrowDownDown)
    KEL_SCROLL_PICTURE(Scrollbar_arrowdown_highlight, pArrowDownHighlight)
    KEL_SCROLL_PICTURE(Scrollbar_arrowleft_down, pArrowLeftDown)
    KEL_SCROLL_PICTURE(Scrollbar_arrowleft_highlight, pArrowLeftHighlight)
    KEL_SCROLL_PICTURE(Scrollbar_arrowright_down, pArrowRightDown)
    KEL_SCROLL_PICTURE(Scrollbar_arrowright_highlight, pArrowRightHighlight)
    KEL_SCROLL_PICTURE(Scrollbar_arrowup_down, pArrowUpDown)
    KEL_SCROLL_PICTURE(Scrollbar_arrowup_highlight, pArrowUpHighlight)
#undef KEL_SCROLL_PICTURE

    // Every event's Sender is the bar.
    vcl::TNotifyEvent OnChange;          // the Position setter changed the position
    vcl::TNotifyEvent OnLastChange;      // the left button released after a thumb press
    vcl::TNotifyEvent OnUpButtonClick;   // end arrow pressed or repeating (in place of the step)
    vcl::TNotifyEvent OnDownButtonClick; // start arrow pressed or repeating (in place of the step)
    vcl::TNotifyEvent OnPageUp;          // after each page-back step
    vcl::TNotifyEvent OnPageDown;        // after each page-forward step

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void WndProc(vcl::TMessage& Message) override;
    void Dispatch(vcl::TMessage& Message) override;

protected:
    void PaintControl(gr32::TBitmap32& Buffer) override;
    void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void MouseMove(vcl::TShiftState Shift, int X, int Y) override;
    void MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void KeyDown(uint16_t& Key, vcl::TShiftState Shift) override;
    void MouseEnter() override;
    void MouseLeave() override;

    // Arrow, track and thumb rectangles, Offset1, Offset2 and BOffset from the
    // current size, values and pictures.
    void CalcLayout();
    void DrawScrollBar(gr32::TBitmap32& Buffer);
    void DrawPart(gr32::TBitmap32& Buffer, int Part);

    void UpdateHotPart(int X, int Y);
    void PartMouseDown(int Part, int X, int Y);
    void PartMouseUp(int Part, int X, int Y);
    void PartMouseEnter(int Part);
    void PartMouseLeave(int Part);
    int PositionFromOffset(int Delta);
    void StopRepeat();
    void RestartRepeat();
    bool IsInputFocused();

    // The part whose rectangle holds the point (thumb, end arrow, start arrow), -1 for none.
    int PartAt(int X, int Y) const;
    bool Vertical() const { return FKind == vcl::sbVertical; }
    TKelSkinImageRef Lookup(TPicture Index) const;
    void StartTimer(win::UINT_PTR Id, win::UINT Interval);

    int Offset1 = 0, Offset2 = 0, BOffset = 0;
    rtl::TRect NewTrackArea;
    bool FDown = false;
    bool FMouseInClientRect = false;
    int OMPos = 0;
    int OldBOffset = 0;
    int MX = 0, MY = 0;
    bool MouseD = false;
    std::array<TKelResID, PictureCount> FPictures;
    bool FAutoHide = false;
    vcl::TWinControl* FBindingWinControl = nullptr;
    bool WaitMode = false;
    bool FClicksDisabled = false;
    bool FCanFocused = false;
    // 0 nothing, 1 step back, 2 step forward, 3 page back, 4 page forward.
    int TimerMode = 0;
    int ActiveButton = -1, OldActiveButton = -1, CaptureButton = -1;
    std::array<TScrollPart, 3> FButtons;
    int FMin = 0, FMax = 100, FSmallChange = 1, FLargeChange = 1, FPosition = 0;
    vcl::TScrollBarKind FKind = vcl::sbHorizontal;
    int FPageSize = 0;

private:
    // The window From..To of Source stretched along the bar to Length.
    struct TStretched {
        uint64_t Fingerprint = 0;
        bool Vertical = false;
        int Length = 0, From = 0, To = 0;
        std::unique_ptr<TKelSkinImage> Picture;
    };
    const TKelSkinImage& Stretch(int Slot, const TKelSkinImage& Source, int Length, int From, int To);
    // Track, thumb, end arrow, start arrow.
    std::array<TStretched, 4> FStretched;
};

} // namespace kelskin
