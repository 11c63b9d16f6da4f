// Message dialogs through the presenter; see Dialogs.h.
#include "platform/vcl/Dialogs.h"

#include "platform/vcl/Forms.h"

#include <cstdio>

namespace vcl {

namespace {

TDialogPresenter& Presenter()
{
    static auto* p = new TDialogPresenter();
    return *p;
}

int Present(const TDialogRequest& r)
{
    if (Presenter()) return Presenter()(r);
    std::fprintf(stderr, "%s: %s\n", StringToUtf8(r.Caption).c_str(), StringToUtf8(r.Text).c_str());
    return DefaultDialogAnswer(r);
}

String DefaultCaption()
{
    return Application ? Application->Title() : ChangeFileExt(ExtractFileName(ParamStr(0)), String());
}

} // namespace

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
