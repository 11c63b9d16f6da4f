// The `scrollbars` and `trackbars` scenes: the skinned scroll bars at several ranges
// and pages (the pointer resting on one bar's thumb, so that bar shows its arrows and
// a hot thumb; one bar disabled), and the three colour-shift track bars at several
// values, each on a skinned form.
#include "tools/shot/ShotKit.h"

#include "controls/uKelHLSTrackBar.h"
#include "controls/uKelSkinScrollBar.h"

namespace shot {

namespace {

kelskin::TKelSkinScrollBar* AddScrollBar(vcl::TForm* form, vcl::TScrollBarKind kind, const rtl::TRect& r, int min,
                                         int max, int position, int page)
{
    auto* bar = new kelskin::TKelSkinScrollBar(form);
    bar->SetParent(form);
    bar->SetKind(kind);
    bar->SetBoundsRect(r);
    bar->SetRange(min, max, position, page);
    return bar;
}

} // namespace

void SceneScrollBars(display::THeadlessDesktop& desktop)
{
    vcl::TForm* form = SkinnedForm();
    AddSystemButtons(form);
    form->SetBounds(50, 50, 500, 360);
    using vcl::sbHorizontal;
    using vcl::sbVertical;
    // Vertical: the page example (pointer on its thumb), no page, a small page at the end, disabled.
    kelskin::TKelSkinScrollBar* hot = AddScrollBar(form, sbVertical, {20, 20, 30, 220}, 0, 99, 25, 50);
    AddScrollBar(form, sbVertical, {50, 20, 60, 220}, 0, 100, 30, 0);
    AddScrollBar(form, sbVertical, {80, 20, 90, 220}, 0, 999, 900, 100);
    AddScrollBar(form, sbVertical, {110, 20, 120, 220}, 0, 99, 50, 50)->SetEnabled(false);
    // Horizontal: the same four kinds of range, and a page covering the whole range.
    AddScrollBar(form, sbHorizontal, {150, 20, 450, 30}, 0, 99, 0, 25);
    AddScrollBar(form, sbHorizontal, {150, 60, 450, 70}, 0, 100, 70, 0);
    AddScrollBar(form, sbHorizontal, {150, 100, 350, 110}, 0, 999, 450, 400);
    AddScrollBar(form, sbHorizontal, {150, 140, 350, 150}, 0, 99, 0, 200);
    AddScrollBar(form, sbHorizontal, {150, 180, 450, 190}, 0, 99, 40, 20)->SetEnabled(false);
    form->Show();
    Settle(desktop, 200);
    // A real pointer move, so the bar sees the pointer enter and its thumb light up.
    const rtl::TPoint thumb = hot->ClientToScreen({5, 100});
    display::TInputEvent move;
    move.Kind = display::TInputKind::MouseMove;
    move.Pos = {thumb.X, thumb.Y};
    move.HasPos = true;
    move.Time = desktop.Now();
    desktop.QueueInput(move);
    Settle(desktop, 100);
}

void SceneTrackBars(display::THeadlessDesktop& desktop)
{
    vcl::TForm* form = SkinnedForm();
    AddSystemButtons(form);
    const struct { kelskin::THLSKindRec Kind; int Value; } bars[] = {
        {kelskin::hlsH, 0}, {kelskin::hlsS, 0}, {kelskin::hlsB, 0},
        {kelskin::hlsH, 120}, {kelskin::hlsS, -60}, {kelskin::hlsB, 100},
    };
    int top = 20;
    for (const auto& b : bars) {
        auto* bar = new kelskin::TKelHLSTrackBar(form);
        bar->SetParent(form);
        bar->SetBounds(70, top, 230, 28);
        bar->SetKind(b.Kind);
        bar->SetValue(b.Value);
        top += 36;
    }
    form->Show();
    Settle(desktop, 200);
}

} // namespace shot
