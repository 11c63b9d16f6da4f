// Message dialogs through an injectable presenter.
//
// ShowMessage, MessageDlg and the application's message box (and so
// HandleException) build a TDialogRequest and hand it to the presenter, which
// answers with the button chosen. Tests install a presenter that records the text and
// answers as the case needs. The default presenter writes the text to stderr and
// answers with the dialog's first button (OK, Yes, ...), so a program without a
// display never blocks on a dialog.
#pragma once

#include "platform/vcl/Controls.h"

#include <functional>

namespace vcl {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose };
using TMsgDlgButtons = TSet<TMsgDlgBtn>;
inline constexpr TMsgDlgButtons mbYesNoCancel = {mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbYesNo = {mbYes, mbNo};
inline constexpr TMsgDlgButtons mbOKCancel = {mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore = {mbAbort, mbRetry, mbIgnore};

// Message box flags and answers.
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONSTOP = 0x0010;
constexpr UINT MB_ICONERROR = 0x0010;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONWARNING = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = 0x0040;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

enum class TDialogKind { Message, MessageDlg, MessageBox };

struct TDialogRequest {
    TDialogKind Kind = TDialogKind::Message;
    String Text;
    String Caption;
    TMsgDlgType DlgType = mtCustom;   // MessageDlg
    TMsgDlgButtons Buttons = mbOK;    // MessageDlg and ShowMessage
    UINT Flags = MB_OK;               // MessageBox
};

// Answers a request: a modal result (mrOk, mrYes, ...) for ShowMessage and
// MessageDlg, an ID (IDOK, IDYES, ...) for message boxes.
using TDialogPresenter = std::function<int(const TDialogRequest&)>;
// Installs a presenter (empty: the default) and returns the previous one.
TDialogPresenter SetDialogPresenter(TDialogPresenter Presenter);
// What the default presenter answers.
int DefaultDialogAnswer(const TDialogRequest& Request);

void ShowMessage(const String& Msg);
int MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx = 0);
int ShowMessageBox(const String& Text, const String& Caption, UINT Flags);

} // namespace vcl
