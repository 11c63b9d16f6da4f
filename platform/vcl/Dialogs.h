// Message dialogs: ShowMessage, MessageDlg and the application's message box (and so
// HandleException).
//
// Each builds a TDialogRequest and hands it to the presenter, which answers with the
// button chosen. Tests and scripts install a presenter that records the text and
// answers as the case needs. Without one, the display decides:
// - on a live display (X11) the request shows as a modal dialog window built from the
//   toolkit's own form, label and buttons (CreateMessageDialog): caption, an icon by
//   kind, the text wrapped to at most MessageTextWidth pixels, the buttons asked for;
//   owned by the active form and centred on it;
// - on the headless desktop nobody could answer a window, so the text goes to stderr
//   and the answer is the dialog's first button (OK, Yes, ...): a program without a
//   display never blocks on a dialog.
//
// Decisions (the dialog window):
// - Enter presses the default button: MessageDlg's OK, else Yes, else its first;
//   a message box's first, second or third by MB_DEFBUTTON1..3. It starts focused.
// - Esc and the window's close answer Cancel where there is a Cancel button;
//   MessageDlg otherwise No, then OK; a message box only OK of MB_OK (a Yes/No or
//   Abort/Retry/Ignore box cannot be closed without choosing).
// - Buttons are at least 75 x 25 and as wide as their caption needs; their row is
//   centred under the text. Answers are the modal results, which equal the IDs.
// - The text is laid out as an edit control shows text (DT_EDITCONTROL): it wraps at
//   words to at most MessageTextWidth pixels, or to what the work area leaves where
//   that is narrower (the box's frame and margins off its width), and a word longer
//   than a line breaks inside, so no text runs past the box.
// - The box stays inside the work area of the monitor it shows on (the one of the
//   form it shows over): a text taller than the work area leaves room for under the
//   box's caption, above its buttons, shows the whole lines that fit and ends the last
//   of them with "...".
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

// The widest a dialog's text runs before it wraps (on a work area wide enough).
constexpr int MessageTextWidth = 400;

class TCustomForm;
// The dialog window of a request, hidden, not yet placed; ShowModal answers it. The
// caller frees it.
TCustomForm* CreateMessageDialog(const TDialogRequest& Request);
// Shows the request's dialog window modally over the active form and returns the
// answer (what the presenter of a live display does).
int ShowDialogWindow(const TDialogRequest& Request);
// Centres a dialog on the active form (the primary monitor without one), within that
// form's monitor, and makes the form the dialog window's owner.
void PlaceOverActiveForm(TCustomForm* Dialog);
// Whether dialogs without a presenter show windows: the display is a live one and the
// application runs.
bool DialogWindowsShown();

void ShowMessage(const String& Msg);
int MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx = 0);
int ShowMessageBox(const String& Text, const String& Caption, UINT Flags);

} // namespace vcl
