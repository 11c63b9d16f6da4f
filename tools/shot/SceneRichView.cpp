// The `richview` scene: a read-only conversation in the rich-text view, scrolled by
// a bound skinned bar: styled text (a heading, keywords, a link), a picture inline
// in the text, and a message bubble as a table with a centred background picture.
#include "controls/uKelRichViewEdit.h"
#include "controls/uKelSkinPanel.h"
#include "controls/uKelSkinScrollBar.h"

#include "tools/shot/ShotKit.h"

namespace shot {

namespace {

// A rounded bubble of w x h in a light blue with a darker edge.
std::unique_ptr<vcl::TBitmap> Bubble(int w, int h)
{
    auto b = std::make_unique<vcl::TBitmap>();
    b->SetSize(w, h);
    vcl::TCanvas* c = b->Canvas();
    c->Brush()->SetColor(vcl::clWhite);
    c->FillRect(rtl::TRect{0, 0, w, h});
    c->Brush()->SetColor(0xC07830);
    c->FillRect(rtl::TRect{3, 0, w - 3, h});
    c->FillRect(rtl::TRect{0, 3, w, h - 3});
    c->FillRect(rtl::TRect{1, 1, w - 1, h - 1});
    c->Brush()->SetColor(0xFCE8D0);
    c->FillRect(rtl::TRect{3, 1, w - 3, h - 1});
    c->FillRect(rtl::TRect{1, 3, w - 1, h - 3});
    c->FillRect(rtl::TRect{2, 2, w - 2, h - 2});
    return b;
}

// A small smiling face of 16 x 16.
std::unique_ptr<vcl::TBitmap> Face()
{
    auto b = std::make_unique<vcl::TBitmap>();
    b->SetSize(16, 16);
    vcl::TCanvas* c = b->Canvas();
    c->Brush()->SetColor(vcl::clWhite);
    c->FillRect(rtl::TRect{0, 0, 16, 16});
    c->Brush()->SetColor(0x20C0F0);
    c->FillRect(rtl::TRect{2, 1, 14, 15});
    c->FillRect(rtl::TRect{1, 2, 15, 14});
    c->Brush()->SetColor(0x303030);
    c->FillRect(rtl::TRect{5, 5, 7, 7});
    c->FillRect(rtl::TRect{9, 5, 11, 7});
    c->FillRect(rtl::TRect{5, 10, 11, 11});
    c->FillRect(rtl::TRect{4, 9, 5, 10});
    c->FillRect(rtl::TRect{11, 9, 12, 10});
    return b;
}

} // namespace

void SceneRichView(display::THeadlessDesktop& desktop)
{
    vcl::TForm* form = SkinnedForm();
    form->SetBounds(50, 50, 420, 330);
    AddSystemButtons(form);
    auto* panel = new kelskin::TKelSkinPanel(form);
    panel->SetParent(form);
    panel->SetAlign(vcl::alClient);
    auto* bar = new kelskin::TKelSkinScrollBar(form);
    bar->SetParent(panel);
    bar->SetKind(vcl::sbVertical);
    bar->SetWidth(10);
    bar->SetAlign(vcl::alRight);

    auto* style = new richview::TRVStyle(form);
    style->Color = vcl::clWhite;
    auto add = [&](const char16_t* name, int size, vcl::TFontStyles fs, vcl::TColor colour, bool jump) {
        richview::TFontInfo f;
        f.StyleName = name;
        f.FontName = u"Arial";
        f.Size = size;
        f.Style = fs;
        f.Color = colour;
        f.Jump = jump;
        style->TextStyles.push_back(f);
    };
    style->TextStyles.clear();
    add(u"Normal text", 9, {}, vcl::clBlack, false);
    add(u"Heading", 11, {vcl::fsBold}, vcl::clBlue, false);
    add(u"Keywords", 12, {vcl::fsItalic}, vcl::clMaroon, false);
    add(u"Jump 1", 9, {vcl::fsUnderline}, vcl::clGreen, true);
    richview::TParaInfo right;
    right.StyleName = u"Right";
    right.Alignment = richview::rvaRight;
    right.NextParaNo = 0;
    style->ParaStyles.push_back(right);

    auto* view = new kelskin::TKelRichViewEdit(form);
    view->SetParent(panel);
    view->SetAlign(vcl::alClient);
    view->SetStyle(style);
    view->SetReadOnly(true);
    view->SetVScrollBar(bar);

    view->AddNL(u"Conversation with Ada", 1, 0);
    view->AddNL(u"Rich text wraps at the width of the view, in ", 0, 0);
    view->Add(u"styles", 2);
    view->Add(u" of its own, with a ", 0);
    view->Add(u"link", 3);
    view->Add(u" and a face ", 0);
    view->AddPictureEx(u"face", Face(), -1, richview::rvvaBaseline);
    view->Add(u" sitting on the baseline.", 0);

    // A bubble: a 3 x 3 table whose background is the bubble picture, centred.
    auto table = std::make_unique<richview::TRVTableItemInfo>(3, 3);
    table->BorderWidth = 0;
    table->CellVSpacing = table->CellHSpacing = table->BorderVSpacing = table->BorderHSpacing = 0;
    table->Options = {richview::rvtoIgnoreContentWidth, richview::rvtoIgnoreContentHeight};
    table->ParaNo = 1;
    const int w = 170;
    table->BestWidth = w + 48;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) table->Cells(r, c).BestWidth = 16;
    table->Cells(0, 1).Document().AddNL(u"", 0, 0);
    table->Cells(1, 1).BestWidth = w + 6;
    table->Cells(1, 1).Document().AddNL(u"Hello! This message sits in a bubble on the right.", 0, 0);
    table->Cells(2, 1).Document().AddNL(u"", 0, 0);
    richview::TRVTableItemInfo* t = table.get();
    view->AddItem(u"", std::move(table));
    view->Format();
    t->SetBackgroundImage(Bubble(t->Width(), t->Height()));
    t->BackgroundStyle = richview::rvbsCentered;

    for (int i = 1; i <= 25; ++i)
        view->AddNL(u"Line " + rtl::String(1, char16_t(u'0' + i / 10)) + rtl::String(1, char16_t(u'0' + i % 10)) +
                        u" of the conversation, enough to scroll.",
                    0, 0);
    view->Format();

    form->Show();
    Settle(desktop, 200);
}

} // namespace shot
