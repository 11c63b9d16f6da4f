// Scenes of the skinned controls on skinned forms: panels, labels and buttons.
#include "controls/uKelSkinButton.h"
#include "controls/uKelSkinLabel.h"
#include "controls/uKelSkinPanel.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Windows.h"

#include "tools/shot/ShotKit.h"

namespace shot {

using namespace vcl;
using namespace kelskin;

namespace {

template <class C>
C* Place(TWinControl* parent, int x, int y, int w, int h)
{
    auto* c = new C(parent->Owner() ? parent->Owner() : parent);
    c->SetParent(parent);
    c->SetBounds(x, y, w, h);
    return c;
}

TKelSkinLabel* Caption(TWinControl* parent, int x, int y, const char16_t* text)
{
    auto* l = Place<TKelSkinLabel>(parent, x, y, 10, 10);
    l->Font()->SetColor(0x202020);
    l->SetCaption(text);
    return l;
}

} // namespace

// Translucent panels with border sides, an opaque one, picture-framed border panels
// (normal and hot) on a skinned form; beside it, a default panel on a black form.
void ScenePanels(display::THeadlessDesktop& desktop)
{
    TKelSkinForm* skin = nullptr;
    TForm* form = SkinnedForm(&skin);
    AddSystemButtons(form);
    form->SetBounds(20, 40, 520, 400);
    skin->SetGradientHeight(260);

    Place<TKelSkinPanel>(form, 10, 10, 185, 114);
    auto* single = Place<TKelSkinPanel>(form, 205, 10, 185, 114);
    single->SetDoubleBorder(false);
    single->SetBorderSides({sdLeft, sdBottom});
    single->SetAlpha(96);
    auto* opaque = Place<TKelSkinPanel>(form, 10, 134, 185, 114);
    opaque->SetAlpha(255);
    opaque->SetColor(0xF0E8E0);
    opaque->SetBorderColor(0xA08060);
    auto* nested = Place<TKelSkinPanel>(opaque, 20, 20, 145, 74);
    nested->SetColor(0x3090E0);
    nested->SetAlpha(128);
    nested->SetDoubleBorder(false);
    Place<TKelSkinBorderPanel>(form, 205, 134, 185, 114);
    auto* hot = Place<TKelSkinBorderPanel>(form, 205, 258, 185, 90);
    hot->UpdateFrame(false, true);
    Caption(form, 12, 260, u"Wash 192, double border");
    Caption(form, 12, 280, u"Left and bottom, wash 96");
    Caption(form, 12, 300, u"Opaque with a nested panel");
    Caption(form, 12, 320, u"Border panels: normal, hot");
    form->Show();

    auto* black = CreateForm<TForm>(Application);
    black->SetBounds(560, 40, 220, 170);
    black->SetColor(0x000000);
    Place<TKelSkinPanel>(black, 10, 10, 185, 114);
    black->Show();
    Settle(desktop, 200);
}

// Nine labels of 100 x 30, left/centre/right by top/centre/bottom, each in a thin
// frame; then a word-wrapped one outlined by its own border and an auto-sized
// two-line one.
void SceneLabels(display::THeadlessDesktop& desktop)
{
    TKelSkinForm* skin = nullptr;
    TForm* form = SkinnedForm(&skin);
    AddSystemButtons(form);
    form->SetBounds(50, 50, 400, 300);
    skin->SetGradientHeight(200);
    const TAlignment hs[] = {taLeftJustify, taCenter, taRightJustify};
    const TVerticalAlignment vs[] = {taAlignTop, taVerticalCenter, taAlignBottom};
    const char16_t* names[3][3] = {{u"Top left", u"Top centre", u"Top right"},
                                   {u"Left", u"Centre", u"Right"},
                                   {u"Bottom left", u"Bottom", u"Bottom right"}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // A thin frame 2 pixels around each label shows the label's rectangle.
            auto* frame = Place<TKelSkinPanel>(form, 18 + col * 115, 13 + row * 40, 104, 34);
            frame->SetAlpha(40);
            frame->SetDoubleBorder(false);
            frame->SetBorderColor(0x806040);
            frame->SetBorderAlpha(90);
            auto* l = Place<TKelSkinLabel>(frame, 2, 2, 100, 30);
            l->SetAutoSize(false);
            l->Font()->SetColor(0x202020);
            l->SetCaption(names[row][col]);
            l->SetBounds(2, 2, 100, 30);
            l->SetAlignmentHorizontal(hs[col]);
            l->SetAlignmentVertical(vs[row]);
        }
    auto* wrapped = Place<TKelSkinLabel>(form, 20, 140, 10, 10);
    wrapped->SetAutoSize(false);
    wrapped->SetBounds(20, 140, 150, 60);
    wrapped->SetWordWap(true);
    wrapped->SetBorderSides(AllSides);
    wrapped->SetDoubleBorder(false);
    wrapped->SetBorderColor(0x806040);
    wrapped->SetBorderAlpha(90);
    wrapped->Font()->SetColor(0x202020);
    wrapped->SetCaption(u"A top-aligned label wraps its caption at word boundaries.");
    auto* sized = Place<TKelSkinLabel>(form, 190, 145, 10, 10);
    sized->Font()->SetColor(0x803000);
    sized->Font()->SetSize(11);
    sized->SetCaption(u"Sized to its caption\r\nover two lines");
    form->Show();
    Settle(desktop, 200);
}

// Push buttons "OK" normal, hot, pressed and disabled, one with a drop-down arrow,
// tool buttons with pictures and glowing captions, and an image button.
void SceneButtons(display::THeadlessDesktop& desktop)
{
    TKelSkinForm* skin = nullptr;
    TForm* form = SkinnedForm(&skin);
    AddSystemButtons(form);
    form->SetBounds(50, 50, 460, 220);
    skin->SetGradientHeight(160);
    TKelSkinButton* states[4];
    for (int i = 0; i < 4; ++i) {
        states[i] = Place<TKelSkinButton>(form, 15 + i * 85, 15, 75, 27);
        states[i]->SetCaption(u"OK");
        states[i]->SetCanFocused(false); // no focus frame games: the look of each state alone
    }
    // Down buttons of their own groups (ungrouped ones would release each other).
    states[2]->SetGroupIndex(1);
    states[2]->SetDown(true);
    states[3]->SetEnabled(false);
    auto* menu = new TPopupMenu(form);
    auto* drop = Place<TKelSkinButton>(form, 15, 55, 100, 27);
    drop->SetCaption(u"Send");
    drop->SetDropdownMenu(menu);
    drop->SetCanFocused(false);

    const char16_t* pictures[] = {u"KelSkinKeyboard", u"KelSkinCancel_18_Normal", u"KelSkinExpand_1"};
    const char16_t* captions[] = {u"Keys", u"Cancel", u"More"};
    for (int i = 0; i < 3; ++i) {
        auto* tool = Place<TKelSkinToolButton>(form, 130 + i * 85, 55, 78, 26);
        tool->SetImage(pictures[i]);
        tool->ImageOffset()->SetX(3);
        tool->ImageOffset()->SetY(3);
        tool->CaptionOffset()->SetX(28);
        tool->CaptionOffset()->SetY(6);
        tool->SetCaption(captions[i]);
        tool->SetCaptionVisible(true);
        tool->SetCanFocused(false);
        if (i == 2) { // the flat frame shows while down
            tool->SetGroupIndex(2);
            tool->SetDown(true);
        }
    }
    auto* image = Place<TKelSkinImageButton>(form, 15, 95, 40, 40);
    TPngPictures& strip = *image->Pictures();
    strip.SetImage(u"KelSkinMsgIcon_OK");
    strip.SetCount(1);
    strip.SetHot(0);
    strip.SetPressed(0);
    strip.SetActive(true);
    image->SetCanFocused(false);
    Place<TKelSkinToolButton>(form, 70, 104, 22, 22)->SetImage(u"KelSkinCancel_18_Hot");
    form->Show();
    Settle(desktop, 200);
    // The pointer rests on the second button.
    display::TInputEvent move;
    move.Time = desktop.Now();
    move.Kind = display::TInputKind::MouseMove;
    move.Pos = states[1]->ClientToScreen(rtl::TPoint{30, 12});
    move.HasPos = true;
    desktop.QueueInput(move);
    Settle(desktop, 100);
}

} // namespace shot
