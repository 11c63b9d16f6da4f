// Message dialogs through the presenter or as toolkit windows; see Dialogs.h.
#include "platform/vcl/Dialogs.h"

#include "platform/display/Display.h"
#include "platform/gr32/Blend.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

namespace vcl {

namespace {

enum class TIconKind { None, Information, Warning, Error, Question };

TIconKind IconOf(const TDialogRequest& r)
{
    if (r.Kind == TDialogKind::MessageBox) {
        switch (r.Flags & 0xF0) {
        case MB_ICONHAND: return TIconKind::Error;
        case MB_ICONQUESTION: return TIconKind::Question;
        case MB_ICONEXCLAMATION: return TIconKind::Warning;
        case MB_ICONASTERISK: return TIconKind::Information;
        default: return TIconKind::None;
        }
    }
    if (r.Kind == TDialogKind::Message) return TIconKind::None;
    switch (r.DlgType) {
    case mtWarning: return TIconKind::Warning;
    case mtError: return TIconKind::Error;
    case mtInformation: return TIconKind::Information;
    case mtConfirmation: return TIconKind::Question;
    default: return TIconKind::None;
    }
}

// The icon, painted here: a shape antialiased by 4 x 4 samples a pixel, the mark in
// the middle as bold text (drawn by Paint over the shape).
class TMessageIcon : public TGraphicControl {
public:
    TMessageIcon(TComponent* AOwner, TIconKind Kind) : TGraphicControl(AOwner), FKind(Kind)
    {
        SetBounds(0, 0, Size, Size);
        FPicture.SetSize(Size, Size);
        FPicture.Clear(0);
        const bool triangle = Kind == TIconKind::Warning;
        const uint32_t fill = Kind == TIconKind::Warning ? 0xF5C02A : Kind == TIconKind::Error ? 0xD2372B : 0x2F6FCF;
        const uint32_t rim = Kind == TIconKind::Warning ? 0x9A6C00 : Kind == TIconKind::Error ? 0x8E1E16 : 0x1D4A94;
        const double c = Size / 2.0;
        // Inside the shape at distance d (negative: inside) from its edge.
        // The triangle's corners; a side's distance is positive away from its middle.
        const double tri[3][2] = {{c, 1.5}, {Size - 1.0, Size - 3.0}, {1.0, Size - 3.0}};
        const double gx = c, gy = (1.5 + 2 * (Size - 3.0)) / 3;
        auto side = [&](int i, double x, double y) {
            const double* a = tri[i];
            const double* b = tri[(i + 1) % 3];
            const double nx = b[1] - a[1], ny = a[0] - b[0], len = std::hypot(nx, ny);
            const double d = ((x - a[0]) * nx + (y - a[1]) * ny) / len;
            return ((gx - a[0]) * nx + (gy - a[1]) * ny) > 0 ? -d : d;
        };
        // The signed distance from the shape's edge (negative: inside).
        auto edge = [&](double x, double y) {
            if (!triangle) return std::hypot(x - c, y - c) - (c - 1);
            return std::max({side(0, x, y), side(1, x, y), side(2, x, y)});
        };
        for (int py = 0; py < Size; ++py)
            for (int px = 0; px < Size; ++px) {
                int in = 0, body = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx) {
                        const double d = edge(px + (sx + 0.5) / 4, py + (sy + 0.5) / 4);
                        if (d <= 0) ++in;
                        if (d <= -1.5) ++body;
                    }
                if (in == 0) continue;
                // The rim is the outer 1.5 px; the body blends over it.
                const uint32_t rgb = gr32::BlendWeighted(fill, rim, static_cast<uint32_t>(body * 255 / in));
                FPicture.SetPixel(px, py, (static_cast<uint32_t>(in * 255 / 16) << 24) | rgb);
            }
    }
    static constexpr int Size = 32;

protected:
    void Paint() override
    {
        TCanvas* cv = Canvas();
        cv->StretchDrawBitmap32(ClientRect(), FPicture);
        static const char16_t* const marks[] = {u"", u"i", u"!", u"\u00D7", u"?"};
        String mark = marks[static_cast<int>(FKind)];
        cv->Brush()->SetStyle(bsClear);
        cv->Font()->SetName(u"DejaVu Sans");
        cv->Font()->SetStyle(TFontStyles{fsBold});
        cv->Font()->SetSize(FKind == TIconKind::Error ? 20 : 15);
        cv->Font()->SetColor(FKind == TIconKind::Warning ? TColor(0x202020) : clWhite);
        rtl::TRect r = ClientRect();
        if (FKind == TIconKind::Warning) r.Top += 5;
        cv->TextRect(r, mark, TTextFormat{tfCenter, tfVerticalCenter, tfSingleLine, tfNoPrefix});
    }

private:
    TIconKind FKind;
    gr32::TBitmap32 FPicture;
};

struct TButtonDef {
    const char16_t* Caption;
    TModalResult Result;
};

// The buttons of a request in their order, with the default's and the cancel's index
// (-1: none).
struct TButtonRow {
    std::vector<TButtonDef> Buttons;
    int Default = 0;
    int Cancel = -1;
};

TButtonRow ButtonsOf(const TDialogRequest& r)
{
    TButtonRow row;
    auto index = [&](TModalResult m) {
        for (size_t i = 0; i < row.Buttons.size(); ++i)
            if (row.Buttons[i].Result == m) return static_cast<int>(i);
        return -1;
    };
    if (r.Kind == TDialogKind::MessageBox) {
        switch (r.Flags & 0x0F) {
        case MB_OKCANCEL: row.Buttons = {{u"OK", IDOK}, {u"Cancel", IDCANCEL}}; break;
        case MB_ABORTRETRYIGNORE: row.Buttons = {{u"&Abort", IDABORT}, {u"&Retry", IDRETRY}, {u"&Ignore", IDIGNORE}}; break;
        case MB_YESNOCANCEL: row.Buttons = {{u"&Yes", IDYES}, {u"&No", IDNO}, {u"Cancel", IDCANCEL}}; break;
        case MB_YESNO: row.Buttons = {{u"&Yes", IDYES}, {u"&No", IDNO}}; break;
        case MB_RETRYCANCEL: row.Buttons = {{u"&Retry", IDRETRY}, {u"Cancel", IDCANCEL}}; break;
        default: row.Buttons = {{u"OK", IDOK}}; break;
        }
        row.Default = std::min<int>(static_cast<int>((r.Flags >> 8) & 0x0F), static_cast<int>(row.Buttons.size()) - 1);
        row.Cancel = index(IDCANCEL);
        if (row.Cancel < 0 && row.Buttons.size() == 1) row.Cancel = 0;
        return row;
    }
    static const std::pair<TMsgDlgBtn, TButtonDef> all[] = {
        {mbYes, {u"&Yes", mrYes}},           {mbNo, {u"&No", mrNo}},
        {mbOK, {u"OK", mrOk}},               {mbCancel, {u"Cancel", mrCancel}},
        {mbAbort, {u"&Abort", mrAbort}},     {mbRetry, {u"&Retry", mrRetry}},
        {mbIgnore, {u"&Ignore", mrIgnore}},  {mbAll, {u"&All", mrAll}},
        {mbNoToAll, {u"N&o to All", mrNoToAll}}, {mbYesToAll, {u"Yes to &All", mrYesToAll}},
        {mbHelp, {u"&Help", mrNone}},        {mbClose, {u"&Close", mrClose}},
    };
    const TMsgDlgButtons asked = r.Kind == TDialogKind::Message ? TMsgDlgButtons{mbOK} : r.Buttons;
    for (const auto& [b, def] : all)
        if (asked.Contains(b)) row.Buttons.push_back(def);
    if (row.Buttons.empty()) row.Buttons.push_back({u"OK", mrOk});
    row.Default = std::max(0, index(mrOk) >= 0 ? index(mrOk) : index(mrYes));
    row.Cancel = index(mrCancel) >= 0 ? index(mrCancel) : index(mrNo) >= 0 ? index(mrNo) : index(mrOk);
    return row;
}

// The message text: a label laid out as an edit control shows text, so a word too long
// for the line breaks inside it and a text taller than the label ends on its last
// whole line with an ellipsis.
class TMessageText : public TLabel {
public:
    using TLabel::TLabel;

protected:
    TTextFormat CaptionFormat() const override
    {
        TTextFormat format = TLabel::CaptionFormat();
        format.Include(tfEditControl);
        format.Include(tfEndEllipsis);
        return format;
    }
};

// The visible form a dialog shows over: the active form, else the main form; null
// for none.
TCustomForm* FormUnder(const TCustomForm* Dialog)
{
    TCustomForm* over = Screen ? Screen->ActiveForm() : nullptr;
    if (over && (over == Dialog || !over->HandleAllocated() || !IsWindowVisible(over->Handle()))) over = nullptr;
    if (!over && Application && Application->MainForm() && Application->MainForm()->HandleAllocated() &&
        IsWindowVisible(Application->MainForm()->Handle()))
        over = Application->MainForm();
    return over;
}

// The work area a dialog over that form lies in: its monitor's, else the primary one's.
std::optional<rtl::TRect> WorkAreaUnder(TCustomForm* Over)
{
    if (!Screen) return std::nullopt;
    return Over ? Screen->MonitorFromWindow(Over->Handle())->WorkareaRect() : Screen->PrimaryMonitor()->WorkareaRect();
}

// The message dialog: the window's close answers as the cancel button does, and is
// refused where no button answers it.
class TMessageForm : public TForm {
public:
    explicit TMessageForm(TComponent* AOwner) : TForm(AOwner)
    {
        OnCloseQuery = [this](TObject*, bool& CanClose) {
            if (ModalResult() != mrCancel) return;
            if (FCancelAnswer) SetModalResult(*FCancelAnswer);
            else CanClose = false;
        };
    }
    // What a close answers (nullopt: a close is refused).
    std::optional<TModalResult> FCancelAnswer;
    // The button that has the focus when the dialog first shows (the default one).
    TButton* FFirstFocus = nullptr;

protected:
    void Activate() override
    {
        if (TButton* b = std::exchange(FFirstFocus, nullptr); b && b->CanFocus()) b->SetFocus();
        TForm::Activate();
    }
};

int gDialogDepth = 0;

TDialogPresenter& Presenter()
{
    static auto* p = new TDialogPresenter();
    return *p;
}

int Present(const TDialogRequest& r)
{
    if (Presenter()) return Presenter()(r);
    // Deeply nested boxes (an exception from inside a box's own handling) end on stderr.
    if (DialogWindowsShown() && gDialogDepth < 4) return ShowDialogWindow(r);
    std::fprintf(stderr, "%s: %s\n", StringToUtf8(r.Caption).c_str(), StringToUtf8(r.Text).c_str());
    return DefaultDialogAnswer(r);
}

String DefaultCaption()
{
    return Application ? Application->Title() : ChangeFileExt(ExtractFileName(ParamStr(0)), String());
}

} // namespace

bool DialogWindowsShown()
{
    return Application && !Application->Terminated() && display::Current().Name() != "headless";
}

TCustomForm* CreateMessageDialog(const TDialogRequest& Request)
{
    auto* form = new TMessageForm(nullptr);
    try {
        form->AfterConstruction();
        form->SetBorderStyle(bsDialog);
        form->SetBorderIcons(TBorderIcons{biSystemMenu});
        form->SetCaption(Request.Caption);
        const TButtonRow row = ButtonsOf(Request);
        const TModalResult cancel = row.Cancel >= 0 ? row.Buttons[static_cast<size_t>(row.Cancel)].Result : mrNone;
        if (cancel != mrNone) form->FCancelAnswer = cancel;

        constexpr int margin = 12, gap = 12, buttonGap = 6, buttonHeight = 25, buttonsGap = 16;
        // The frame's share of the box, from a first size.
        form->SetClientSize(200, 100);
        const int frameWidth = form->Width() - 200, frameHeight = form->Height() - 100;
        const std::optional<rtl::TRect> work = WorkAreaUnder(FormUnder(nullptr));
        int left = margin, textTop = margin;
        TMessageIcon* icon = nullptr;
        if (const TIconKind kind = IconOf(Request); kind != TIconKind::None) {
            icon = new TMessageIcon(form, kind);
            icon->SetParent(form);
            icon->SetBounds(margin, margin, TMessageIcon::Size, TMessageIcon::Size);
            left += TMessageIcon::Size + gap;
        }
        // The widest the text runs: MessageTextWidth, less where the work area is narrower.
        const int textWidth =
            std::max(40, work ? std::min(MessageTextWidth, work->Width() - frameWidth - left - margin) : MessageTextWidth);
        auto* label = new TMessageText(form);
        label->SetName(u"Message");
        label->SetShowAccelChar(false);
        label->SetParent(form);
        label->SetCaption(Request.Text);
        // One line as wide as it needs, wrapped where it would run past the limit.
        const int oneLine = label->Width();
        if (oneLine > textWidth) {
            label->SetBounds(left, textTop, textWidth, label->Height());
            label->SetWordWrap(true);
        } else {
            label->SetBounds(left, textTop, oneLine, label->Height());
        }
        // A text taller than the work area leaves room for shows the whole lines that fit.
        if (work) {
            label->Canvas()->SetFont(label->Font());
            const int line = label->Canvas()->TextHeight(u"Wg");
            const int room = work->Height() - frameHeight - textTop - buttonsGap - buttonHeight - margin;
            if (line > 0 && label->Height() > room) {
                label->SetAutoSize(false);
                label->SetHeight(std::max(line, room / line * line));
                // Room for the ellipsis after the last line shown, as far as the text may run.
                if (!label->WordWrap())
                    label->SetWidth(std::min(textWidth, label->Width() + label->Canvas()->TextWidth(u"...")));
            }
        }
        // A short text sits level with the icon's middle.
        if (icon && label->Height() < TMessageIcon::Size)
            label->SetTop(margin + (TMessageIcon::Size - label->Height()) / 2);

        std::vector<TButton*> buttons;
        int rowWidth = 0;
        for (size_t i = 0; i < row.Buttons.size(); ++i) {
            auto* b = new TButton(form);
            b->SetParent(form);
            b->SetCaption(row.Buttons[i].Caption);
            b->ModalResult = row.Buttons[i].Result;
            b->SetDefault(static_cast<int>(i) == row.Default);
            b->Cancel = static_cast<int>(i) == row.Cancel;
            b->SetName(u"Button" + IntToStr(static_cast<int>(i) + 1));
            const int w = std::max(75, b->Canvas()->TextWidth(b->Caption()) + 24);
            b->SetBounds(0, 0, w, buttonHeight);
            rowWidth += w + (i ? buttonGap : 0);
            buttons.push_back(b);
        }
        const int contentBottom = std::max(icon ? margin + TMessageIcon::Size : 0, label->Top() + label->Height());
        // Wide enough for its caption too, as far as a wrapped text's box would be, so the
        // title bar says what the box is about.
        const int captionWidth =
            std::min(form->Canvas()->TextWidth(Request.Caption) + 64, left + textWidth + margin);
        const int clientWidth =
            std::max({label->Left() + label->Width() + margin, rowWidth + 2 * margin, captionWidth});
        const int buttonsTop = contentBottom + buttonsGap;
        int x = (clientWidth - rowWidth) / 2;
        for (TButton* b : buttons) {
            b->SetBounds(x, buttonsTop, b->Width(), buttonHeight);
            x += b->Width() + buttonGap;
        }
        form->SetClientSize(std::max(clientWidth, 160), buttonsTop + buttonHeight + margin);
        form->FFirstFocus = buttons[static_cast<size_t>(row.Default)];
    } catch (...) {
        delete form;
        throw;
    }
    return form;
}

void PlaceOverActiveForm(TCustomForm* Dialog)
{
    TCustomForm* over = FormUnder(Dialog);
    const std::optional<rtl::TRect> work = WorkAreaUnder(over);
    if (!work) return;
    if (over) Dialog->SetParentWindow(over->Handle());
    CenterForm(Dialog, over ? over->BoundsRect() : *work, &*work);
}

int ShowDialogWindow(const TDialogRequest& Request)
{
    std::unique_ptr<TCustomForm> form(CreateMessageDialog(Request));
    PlaceOverActiveForm(form.get());
    ++gDialogDepth;
    struct TLeave {
        ~TLeave() { --gDialogDepth; }
    } leave;
    return form->ShowModal();
}

TDialogPresenter SetDialogPresenter(TDialogPresenter P)
{
    TDialogPresenter old = std::move(Presenter());
    Presenter() = std::move(P);
    return old;
}

int DefaultDialogAnswer(const TDialogRequest& Request)
{
    if (Request.Kind == TDialogKind::MessageBox) {
        switch (Request.Flags & 0x0F) {
        case MB_ABORTRETRYIGNORE: return IDABORT;
        case MB_YESNOCANCEL:
        case MB_YESNO: return IDYES;
        case MB_RETRYCANCEL: return IDRETRY;
        default: return IDOK;
        }
    }
    static const std::pair<TMsgDlgBtn, int> order[] = {
        {mbYes, mrYes},     {mbOK, mrOk},         {mbNo, mrNo},         {mbCancel, mrCancel},
        {mbAbort, mrAbort}, {mbRetry, mrRetry},   {mbIgnore, mrIgnore}, {mbAll, mrAll},
        {mbNoToAll, mrNoToAll}, {mbYesToAll, mrYesToAll}, {mbClose, mrClose},
    };
    for (const auto& [button, result] : order)
        if (Request.Buttons.Contains(button)) return result;
    return mrNone;
}

void ShowMessage(const String& Msg)
{
    TDialogRequest r;
    r.Kind = TDialogKind::Message;
    r.Text = Msg;
    r.Caption = DefaultCaption();
    Present(r);
}

int MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int)
{
    static const char16_t* const captions[] = {u"Warning", u"Error", u"Information", u"Confirm", nullptr};
    TDialogRequest r;
    r.Kind = TDialogKind::MessageDlg;
    r.Text = Msg;
    r.Caption = captions[DlgType] ? String(captions[DlgType]) : DefaultCaption();
    r.DlgType = DlgType;
    r.Buttons = Buttons;
    return Present(r);
}

int ShowMessageBox(const String& Text, const String& Caption, UINT Flags)
{
    TDialogRequest r;
    r.Kind = TDialogKind::MessageBox;
    r.Text = Text;
    r.Caption = Caption;
    r.Flags = Flags;
    return Present(r);
}

} // namespace vcl
