/*
 * Builds the chat window in code and runs its conversation. The constructor makes every component
 * between BeginLoading and EndLoading and binds the form and button events to the member methods
 * through lambdas. FormCreate fixes the Res folder and this window's caption-picture file name,
 * FormShow writes the member's bitmap to that file, and FormDestroy removes it;
 * FCaptionPictureWritten links the three. Send hands the input to AddMessageBubble, which formats,
 * measures and copies it into a table in the conversation, or throws and leaves both editors
 * unchanged. The face button opens a picker whose outside-click event leads to FacePickerClosed,
 * and Notification clears FFacePicker when that picker is freed.
 */
#include "apps/zumlist/Unit2.h"

#include "apps/common/FormBuilding.h"
#include "core/uKelComm.h"
#include "core/uKelSkinRes.h"
#include "core/uKelSkinResManager.h"
#include "platform/base/WholeFile.h"
#include "platform/codecs/Codecs.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/GifImg.h"
#include "platform/vcl/Streams.h"
#include "platform/vcl/SysUtils.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <unistd.h>

using namespace vcl;
using namespace kelskin;
using namespace richview;
using namespace kelapps;

namespace {

// Makes a skinned panel owned by the form, with no border sides; callers set its height, alpha and
// borders afterwards.
TKelSkinPanel* Panel(TForm2* form, TWinControl* parent, const char16_t* name, TAlign align)
{
    auto* p = Make<TKelSkinPanel>(form, name);
    p->SetParent(parent);
    p->SetAlign(align);
    p->SetBorderSides({});
    return p;
}

// A 10-pixel vertical bar on the parent's right edge, made so that Editor can attach it as the
// editor's vertical scroll bar.
TKelSkinScrollBar* EditorBar(TForm2* form, TWinControl* parent, const char16_t* name)
{
    auto* b = Make<TKelSkinScrollBar>(form, name);
    b->SetParent(parent);
    b->SetKind(sbVertical);
    b->SetAlign(alRight);
    b->SetWidth(10);
    b->SetTransparent(false);
    return b;
}

// A very light tile: white with a faint dot on a 6-pixel lattice.
std::unique_ptr<TBitmap> EditorBackground()
{
    auto b = std::make_unique<TBitmap>();
    b->SetSize(6, 6);
    b->Canvas()->Brush()->SetColor(clWhite);
    b->Canvas()->FillRect(rtl::TRect(0, 0, 6, 6));
    // With dots at (0,0) and (3,3) in each 6-pixel tile, the tiled dots repeat every 3 pixels
    // along both diagonals.
    b->Canvas()->SetPixels(0, 0, TColor(0xF6F1EC));
    b->Canvas()->SetPixels(3, 3, TColor(0xF6F1EC));
    return b;
}

// Shown where a picture cannot be: a light grey frame with a faint cross, 20 x 20.
std::unique_ptr<TBitmap> InvalidPicture()
{
    auto b = std::make_unique<TBitmap>();
    b->SetSize(20, 20);
    TCanvas* c = b->Canvas();
    c->Brush()->SetColor(TColor(0xFAF8F6));
    c->FillRect(rtl::TRect(0, 0, 20, 20));
    c->Brush()->SetColor(TColor(0xD8D2CC));
    c->FrameRect(rtl::TRect(0, 0, 20, 20));
    // Both diagonals run from 4 to 15, so the cross stays 4 pixels inside the frame; i = 4 sets
    // (4,4) and (15,4).
    for (int i = 4; i < 16; ++i) {
        c->SetPixels(i, i, TColor(0xE2DDD8));
        c->SetPixels(19 - i, i, TColor(0xE2DDD8));
    }
    return b;
}

// The editor fills whatever the bar leaves of its parent and uses the form's rvstyl1, so rvstyl1
// must be made before any editor (it is, just before pnl1).
TKelRichViewEdit* Editor(TForm2* form, TWinControl* parent, const char16_t* name, TKelSkinScrollBar* bar)
{
    auto* e = Make<TKelRichViewEdit>(form, name);
    e->SetParent(parent);
    e->SetAlign(alClient);
    e->EditorOptions = {rvoCtrlJumps, rvoWantTabs, rvoNoImageResize};
    e->Options = {rvoAllowSelection,     rvoScrollToEnd,  rvoShowPageBreaks,     rvoAutoCopyUnicodeText,
                  rvoAutoCopyRVF,        rvoAutoCopyImage, rvoAutoCopyRTF,       rvoFormatInvalidate,
                  rvoDblClickSelectsWord, rvoRClickDeselects, rvoFastFormatting};
    e->SetBorderStyle(bsNone);
    e->SetBackgroundBitmap(EditorBackground());
    e->SetStyle(form->rvstyl1);
    e->SetVScrollBar(bar);
    return e;
}

// Every text style uses Arial; jump marks the two hyperlink styles.
TFontInfo FontStyle(const char16_t* name, int size, TFontStyles style, TColor color, bool jump = false)
{
    TFontInfo f;
    f.StyleName = name;
    f.FontName = u"Arial";
    f.Size = size;
    f.Style = style;
    f.Color = color;
    f.Jump = jump;
    return f;
}

} // namespace

TForm2::TForm2(TComponent* AOwner) : TForm(AOwner)
{
    // Everything up to EndLoading runs in loading state; EndLoading is given the design size 518 x
    // 501.
    BeginLoading();
    SetName(FreeFormName(this, u"Form2"));
    SetCaption(u"SubForm");
    SetBounds(Left(), Top(), 518, 501);
    SetColor(clBtnFace);
    SetPosition(poScreenCenter);
    Font()->SetName(u"Tahoma");
    Font()->SetHeight(-12);
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };

    sknfrm1 = Make<TKelSkinForm>(this, u"sknfrm1");
    sknfrm1->SetTitleHeight(48);
    sknfrm1->SetColor(clWhite);
    sknfrm1->SetGradientHeight(148);

    nclbl1 = Make<TKelSkinNCLabel>(this, u"nclbl1");
    PlaceNC(nclbl1, caLeft, 50, 7);
    nclbl1->Font()->SetName(u"Tahoma");
    nclbl1->Font()->SetHeight(-13);
    nclbl1->Font()->SetStyle({fsBold});
    nclbl2 = Make<TKelSkinNCLabel>(this, u"nclbl2");
    PlaceNC(nclbl2, caLeft, 70, 27);
    nclbl2->Font()->SetName(u"Tahoma");
    nclbl2->Font()->SetHeight(-11);
    nclbl2->Font()->SetColor(TColor(0x727272));
    nclbl2->SetCaption(u"今天心情不错，有空一起聊聊吧");
    kelskncmg1 = Make<TKelSkinNCImage>(this, u"kelskncmg1");
    PlaceNC(kelskncmg1, caLeft, 4, 4);
    kelskncmg2 = Make<TKelSkinNCImage>(this, u"kelskncmg2");
    PlaceNC(kelskncmg2, caLeft, 50, 23);
    kelskncmg2->SetPicture(u".\\Res\\sfking.png");
    kelskncmg3 = Make<TKelSkinNCImage>(this, u"kelskncmg3");
    PlaceNC(kelskncmg3, caLeft, 0, 0);
    kelskncmg3->SetPicture(u".\\Res\\sfhead.png");

    btnMaxmize = SystemButton(this, u"btnMaxmize", bkMaximize, 60, u".\\Res\\sfmax.png");
    btnMaxmize->SetRestoresizeImage(u".\\Res\\sfrestore.png");
    btnClose = SystemButton(this, u"btnClose", bkClose, 30, u".\\Res\\sfclose.png");
    btnMinimize = SystemButton(this, u"btnMinimize", bkMinimize, 90, u".\\Res\\sfmin.png");

    kelsknpnl1 = Panel(this, this, u"kelsknpnl1", alTop);
    kelsknpnl1->SetHeight(48);
    kelsknpnl1->SetAlpha(0);
    kelsknpnl1->SetDoubleBorder(false);
    // Five tool buttons named btn1 to btn5 showing s1.png to s5.png, each 35 wide with a 4-pixel
    // gap: x = 3 + 39 * i, so btn5 sits at 159.
    for (int i = 0; i < 5; ++i) {
        auto* b = Make<TKelSkinToolButton>(this, (u"btn" + IntToStr(i + 1)).c_str());
        b->SetParent(kelsknpnl1);
        b->SetBounds(3 + 39 * i, 7, 35, 35);
        b->SetCaption(u"");
        b->SetCaptionVisible(false);
        Strip(b->Pictures(), u"KelSkinFlatBtn", 3, 0, 2, 2);
        b->SetImage(u".\\Res\\s" + IntToStr(i + 1) + u".png");
        b->ImageOffset()->SetX(5);
        b->ImageOffset()->SetY(5);
        ToolButtons[i] = b;
    }

    rvstyl1 = Make<TRVStyle>(this, u"rvstyl1");
    rvstyl1->Color = clWhite;
    // Text styles are indexed 0 to 5 in this order; the line after the list sets the background of
    // index 3, "Keywords", so it must follow the assignment.
    rvstyl1->TextStyles = {
        FontStyle(u"Normal text", 9, {}, clBlack),
        FontStyle(u"Heading", 10, {fsBold}, clBlue),
        FontStyle(u"Subheading", 10, {fsBold}, clNavy),
        FontStyle(u"Keywords", 20, {fsItalic}, clMaroon),
        FontStyle(u"Jump 1", 10, {fsUnderline}, clGreen, true),
        FontStyle(u"Jump 2", 10, {fsUnderline}, clGreen, true),
    };
    rvstyl1->TextStyles[3].BackColor = clRed;
    TParaInfo right;
    right.StyleName = u"Right";
    right.Alignment = rvaRight;
    right.NextParaNo = 0;
    // Paragraph style 0 is the default and 1 is right-aligned; btnSendClick passes the side (0 or
    // 1) as the bubble's ParaNo, so side 1 bubbles sit on the right.
    rvstyl1->ParaStyles = {TParaInfo{}, right};
    rvstyl1->InvalidPicture = InvalidPicture();

    pnl1 = Panel(this, this, u"pnl1", alClient);
    pnl1->SetAlpha(0);
    sb1 = EditorBar(this, pnl1, u"sb1");
    rvOutput = Editor(this, pnl1, u"rvOutput", sb1);
    rvOutput->SetReadOnly(true);

    kelsknpnl2 = Panel(this, this, u"kelsknpnl2", alBottom);
    kelsknpnl2->SetHeight(149);
    kelsknpnl2->SetDoubleBorder(false);
    kelsknpnl4 = Panel(this, kelsknpnl2, u"kelsknpnl4", alTop);
    kelsknpnl4->SetHeight(25);
    kelsknpnl4->SetBorderSides({sdTop});
    // The pointer table lets the loop store each button in its named field; imageNames must keep
    // the same order. Button i sits at x = 4 + 26 * i and shows k<i+1>.png, so btnInsertFace shows
    // k2.png.
    TKelSkinImageButton** images[8] = {&btn8, &btnInsertFace, &btn10, &btn11, &btn12, &btn13, &btn15, &btn16};
    const char16_t* const imageNames[8] = {u"btn8", u"btnInsertFace", u"btn10", u"btn11",
                                           u"btn12", u"btn13", u"btn15", u"btn16"};
    for (int i = 0; i < 8; ++i) {
        auto* b = Make<TKelSkinImageButton>(this, imageNames[i]);
        b->SetParent(kelsknpnl4);
        b->SetBounds(4 + 26 * i, 3, 20, 20);
        b->SetCaption(u"");
        Strip(b->Pictures(), u".\\Res\\k" + IntToStr(i + 1) + u".png", 1, 0, 0, 0);
        b->Pictures()->SetActive(true);
        *images[i] = b;
    }
    btnInsertFace->OnClick = [this](TObject* s) { btnInsertFaceClick(s); };
    btn15->OnClick = [this](TObject* s) { btn15Click(s); };
    kelsknpnl3 = Panel(this, kelsknpnl2, u"kelsknpnl3", alBottom);
    kelsknpnl3->SetHeight(37);
    sb2 = EditorBar(this, kelsknpnl2, u"sb2");
    rvWrite = Editor(this, kelsknpnl2, u"rvWrite", sb2);

    // Made before btnSend, which takes it as its dropdown menu.
    pm1 = Make<TPopupMenu>(this, u"pm1");
    // Anchored top and right, so the buttons stay at the panel's right edge when the window is
    // resized.
    auto pushButton = [this](const char16_t* name, int x, int w, const char16_t* caption) {
        auto* b = Make<TKelSkinButton>(this, name);
        b->SetParent(kelsknpnl3);
        b->SetBounds(x, 7, w, 23);
        b->SetAnchors({akTop, akRight});
        b->SetCaption(caption);
        b->Font()->SetColor(clWhite);
        Strip(b->Pictures(), u".\\Res\\btn.png", 3, 0, 1, 2);
        return b;
    };
    btn6 = pushButton(u"btn6", 330, 73, u"关闭(&C)");
    btn6->OnClick = [this](TObject* s) { btn6Click(s); };
    btnSend = pushButton(u"btnSend", 418, 86, u"发送(&S)");
    btnSend->SetDropdownMenu(pm1);
    btnSend->OnClick = [this](TObject* s) { btnSendClick(s); };

    // Looks up the shared skin settings by path; the dynamic_cast yields null if that component is
    // missing or of another type.
    sknfrm1->SetSkinRes(dynamic_cast<TKelSkinRes*>(FindComponentByPath(u"MainSkinRes.kelsknrs1")));
    // A user opens a chat to type: the input has the keyboard from the first show.
    SetActiveControl(rvWrite);
    EndLoading(this, 518, 501);
}

// Every TForm3 among this form's components is a picker made with this form as owner by
// btnInsertFaceClick.
TForm2::~TForm2()
{
    // A picker's window still goes through a deactivation as it is destroyed with
    // this form; its dialog must not call into a form that is going away.
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* picker = dynamic_cast<TForm3*>(Components(i))) picker->kelkmndlg1->SetOnMouseClickOutside({});
}

void TForm2::CreateParams(TCreateParams& Params)
{
    TForm::CreateParams(Params);
    // Adds to the inherited extended style instead of replacing it.
    Params.ExStyle |= win::WS_EX_APPWINDOW;
}

void TForm2::FormCreate(TObject*)
{
    FBoPng = std::make_unique<TPngImage>();
    FAppResPath = KelSkinBaseFolder() + u"Res/";
    // The caption picture's file: this window's own (see the header).
    static int windows = 0;
    // Files left by ended processes are removed before this window's own name is made.
    rtl::RemoveFilesOfEndedProcesses(rtl::StringToUtf8(FAppResPath), "t", ".ico");
    FCaptionPictureFile = FAppResPath + rtl::Utf8ToString("t" + std::to_string(::getpid()) + "-" +
                                                          std::to_string(windows++) + ".ico");
}

void TForm2::FormDestroy(TObject*)
{
    FBoPng.reset();
    // The caption lets go of the picture before the store's copy and the file are deleted; the
    // flag reset makes a second call do nothing.
    if (FCaptionPictureWritten) {
        kelskncmg1->SetPicture(u"");
        KelSkinResManager()->Delete(FCaptionPictureFile);
        ::unlink(rtl::StringToUtf8(FCaptionPictureFile).c_str()); // a file, never a folder in its place
        FCaptionPictureWritten = false;
    }
}

void TForm2::FormClose(TObject*, TCloseAction& Action)
{
    // caFree frees the window once it has closed.
    Action = caFree;
}

void TForm2::btn6Click(TObject*)
{
    Close();
}

void TForm2::FormShow(TObject*)
{
    // Each show rewrites the file from the member's current bitmap.
    if (!FData) return;
    nclbl1->SetCaption(FData->TitleText);
    const rtl::String& file = FCaptionPictureFile;
    try {
        if (!FData->Icon) throw EInvalidGraphic(u"The member has no picture");
        FCaptionPictureWritten = true; // also a file begun and then refused is removed
        FData->Icon->SaveToFile(file);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ZumList: no caption picture, %s could not be written: %s\n",
                     rtl::StringToUtf8(file).c_str(), e.what());
        // On failure the caption shows no picture rather than a stale one.
        kelskncmg1->SetPicture(u"");
        return;
    }
    // The store's copy under this name is dropped so that SetPicture reads the file just written,
    // also on a second show.
    KelSkinResManager()->Delete(file);
    kelskncmg1->SetPicture(file);
}

void TForm2::btnSendClick(TObject*)
{
    // The sides alternate with the messages posted: a refused one takes no turn.
    const int side = btnSend->Tag == 1 ? 0 : 1;
    // The bubble picture is reloaded into the shared FBoPng on every click.
    FBoPng->LoadFromFile(FAppResPath + (side == 0 ? u"aio_friend_pic_nor.png" : u"aio_user_pic_nor.png"));
    try {
        AddMessageBubble(rvWrite, rvOutput, side, FBoPng.get());
    } catch (const EMessageTooTall& e) {
        MessageDlg(rtl::Utf8ToString(e.what()), mtWarning, {mbOK});
        return;
    }
    btnSend->Tag = side;
    rvOutput->SetVScrollPos(rvOutput->VScrollMax());
    rvWrite->Clear();
    rvWrite->Format();
}

void TForm2::AddMessageBubble(TRichViewEdit* Source, TRichViewEdit* Dest, int ParaNo, TPngImage* Bubble)
{
    // The input is laid out at the conversation's width less 80 so that its line widths can be
    // measured.
    Source->SetMaxTextWidth(Dest->Width() - 80);
    Source->Format();
    int widest = 0, line = 0;
    for (const TRVDrawItem& d : Source->DrawItems()) {
        // A draw item starting a new line resets the running width; others add to it. Widths 30
        // and 40 on one line and 20 on the next give lines of 70 and 20, so widest is 70.
        line = d.FromNewLine ? d.Width : line + d.Width;
        widest = std::max(widest, line);
    }
    const int w = std::max(widest, 50), h = std::max(Source->DocumentHeight(), 38);
    // For a document height of 20: h = 38, bubbleH = 54 and content = 20.
    const int content = std::max(Source->DocumentHeight(), 1), bubbleH = h + 16; // a row has 1 pixel at least
    if (bubbleH > codecs::MaxPictureSide) {
        // The input's width limit is lifted again before throwing, so the input is left as it was.
        Source->SetMaxTextWidth(0);
        Source->Format();
        throw EMessageTooTall("This message is too long to send: its bubble would be " + std::to_string(bubbleH) +
                              " pixels high, and a bubble can be at most " + std::to_string(codecs::MaxPictureSide) +
                              ". Shorten it or send it in parts.");
    }

    // Every cell starts empty and 16 wide; the centre cell is widened to w + 6 just before the
    // message is loaded into it.
    auto table = std::make_unique<TRVTableItemInfo>(3, 3);
    table->BorderWidth = 0;
    table->BorderStyle = rvtbColor;
    table->BorderColor = clBtnShadow;
    table->Options = {rvtoIgnoreContentWidth, rvtoIgnoreContentHeight};
    table->BestWidth = w + 48;
    table->CellVSpacing = table->CellHSpacing = table->BorderVSpacing = table->BorderHSpacing = 0;
    table->ParaNo = ParaNo;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            table->Cells(r, c).BestWidth = 16;
            table->Cells(r, c).Clear();
        }
    table->Cells(1, 1).Clear();

    // The rows take the bubble's height, the message in the middle one and centred.
    table->Cells(0, 1).BestHeight = (bubbleH - content) / 2;
    table->Cells(1, 1).BestHeight = content;
    table->Cells(2, 1).BestHeight = bubbleH - content - (bubbleH - content) / 2;

    // The input is copied into the centre cell through an RVF round trip in memory.
    TMemoryStream stream;
    Source->SaveRVFToStream(&stream);
    stream.SetPosition(0);
    table->Cells(1, 1).BestWidth = w + 6;
    LoadRVFFromStream(table->Cells(1, 1).Document(), &stream);
    // The raw pointer stays usable after ownership of the table moves into Dest; the picture is
    // made after Format so that t->Width() is the laid-out width.
    TRVTableItemInfo* t = table.get();
    // The item count before the insert tells the handler which items to delete.
    const int before = Dest->Document().ItemCount();
    try {
        Dest->AddItem(u"", std::move(table));
        Dest->Format();
        t->SetBackgroundImage(
            StretchPngNinePart(*Bubble, t->Width(), bubbleH, rtl::TRect(0, 20, 0, 24), rtl::TRect(25, 0, 30, 0)));
    } catch (...) {
        // No bubble without its picture: the conversation and the input as they were.
        Dest->Document().DeleteItems(before, Dest->Document().ItemCount() - before);
        Dest->Format();
        Source->SetMaxTextWidth(0);
        Source->Format();
        throw;
    }
    t->BackgroundStyle = rvbsCentered;
    Dest->Invalidate();

    // The width limit is removed only after a successful post, the same as on both failure paths.
    Source->SetMaxTextWidth(0);
    Source->Format();
}

void TForm2::btnInsertFaceClick(TObject*)
{
    // A click toggles the button; releasing it stops the current picker's dialog rather than
    // opening another picker.
    btnInsertFace->SetDown(!btnInsertFace->Down());
    if (!btnInsertFace->Down()) {
        if (FFacePicker) FFacePicker->kelkmndlg1->Stop();
        return;
    }
    // Owned by this form, which the destructor relies on; FreeNotification makes Notification
    // clear FFacePicker when the picker is freed.
    TForm3* picker = vcl::CreateForm<TForm3>(this);
    Form3 = picker;
    FFacePicker = picker;
    picker->FreeNotification(this);
    rtl::TPoint p = kelsknpnl4->ClientToScreen(
        rtl::TPoint{btnInsertFace->Left(), btnInsertFace->Top() + btnInsertFace->Height() + 1});
    // The monitor the button is on: on one monitor at the origin, the screen's size.
    const rtl::TRect monitor = Screen->MonitorFromPoint(p)->BoundsRect();
    const int screenW = monitor.Right, screenH = monitor.Bottom;
    // For example, with a monitor right edge of 1920, a picker 300 wide and X at 1700, X becomes
    // 1620.
    if (screenW < picker->Width() + p.X) p.X = screenW - picker->Width();
    // Placed above the button instead: the button's top in screen coordinates, less 1, less the
    // picker's height.
    if (screenH < picker->Height() + p.Y) p.Y = kelsknpnl4->ClientToScreen(btnInsertFace->BoundsRect().TopLeft()).Y -
                                                1 - picker->Height();
    picker->SetBounds(p.X, p.Y, picker->Width(), picker->Height());
    picker->Show();
    // Only the current picker's dialog is acted on; an older picker's dialog reaching this handler
    // does nothing.
    picker->kelkmndlg1->SetOnMouseClickOutside([this](TObject* Sender) {
        if (FFacePicker && Sender == FFacePicker->kelkmndlg1) FacePickerClosed();
    });
    picker->kelkmndlg1->Capture(picker);
}

void TForm2::FacePickerClosed()
{
    TForm3* picker = FFacePicker;
    // The button is released even when no picker lives.
    btnInsertFace->SetDown(false);
    if (!picker) return;
    // Heard once: the dialog's later stops for this picker change nothing.
    picker->kelkmndlg1->SetOnMouseClickOutside({});
    picker->Close();
    // The picker served the input: the keys go back there, unless the user left the
    // window (a click into another one closed the picker).
    if (win::GetActiveWindow() == Handle() && rvWrite->CanFocus()) rvWrite->SetFocus();
    // A negative index or picture means nothing was chosen.
    if (picker->FaceIndex() < 0 || picker->FacePicture() < 0) return;
    // The face file is named after the picture number in the Res folder, e.g. 3 gives Res/3.gif.
    const rtl::String file = FAppResPath + IntToStr(picker->FacePicture()) + u".gif";
    if (!FileExists(file)) return;
    auto gif = std::make_unique<TGIFImage>();
    try {
        gif->LoadFromFile(file);
    } catch (const std::exception&) {
        return;
    }
    // The editor takes ownership of the loaded GIF.
    rvWrite->InsertPicture(u"", std::move(gif), rvvaBaseline);
}

void TForm2::Notification(TComponent* AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    // Cleared only for the picker this form is tracking; other freed components leave it alone.
    if (Operation == opRemove && AComponent == FFacePicker) FFacePicker = nullptr;
}

void TForm2::btn15Click(TObject*)
{
    auto dialog = std::make_unique<TSaveDialog>(this);
    dialog->DefaultExt = u".html";
    dialog->Filter = u".html|*.html";
    // A cancelled dialog skips the save; a save that returns false brings up the error box.
    if (dialog->Execute() &&
        !rvOutput->SaveHTML(dialog->FileName, u"Zum", u"img", {rvsoOverrideImages, rvsoForceNonTextCSS}))
        MessageDlg(u"The conversation could not be saved as " + dialog->FileName +
                       u": the page or one of its pictures could not be written there.",
                   mtError, {mbOK});
}

void RegisterUnit2()
{
    // Registers the unit under the name "Unit2"; its start-up lambda registers the GIF class for
    // streaming and for HTML export as .gif.
    vcl::RegisterUnit(
        u"Unit2",
        [] {
            RegisterClass(GraphicClassOf<TGIFImage>());
            RegisterHTMLGraphicFormat(GraphicClassOf<TGIFImage>(), u".gif");
        },
        {});
}
