// TOpenDialog and TSaveDialog: Execute asks for a path to open or save.
//
// Execute builds a TFileDialogRequest and hands it to the presenter, which answers
// with a path or with nothing (cancelled). Tests and scripts install a presenter that
// answers as the case needs. Without one, ShowFileDialog answers:
// - KELSKIN_OPEN_FILE (open dialogs) or KELSKIN_SAVE_FILE (save dialogs), when set,
//   answer on any display with the path they hold (empty: cancelled), so a script
//   can drive a program on a desktop too;
// - on the headless desktop, without them, the dialog is cancelled: nothing blocks;
// - on a live display (X11) a real chooser shows, chosen by KELSKIN_FILE_CHOOSER:
//   "desktop" (the default) runs the desktop's own chooser as a child process,
//   zenity or else kdialog (kdialog first under KDE), and falls back to the toolkit's
//   when neither runs; "zenity" or "kdialog" insists on that one (still falling back
//   when it cannot start); "toolkit" always shows the toolkit's own (FileChooser.h).
//
// Decisions:
// - A chosen name without an extension gets DefaultExt (given with or without its
//   dot) when DefaultExt is set. An empty answer counts as a cancel.
// - Execute returns false and leaves FileName alone on a cancel.
// - Filter is "Description|*.ext;*.ext2|Description|*.*"; a filter whose parts do
//   not pair up raises EInvalidOperation "Invalid filter" on Execute, before the
//   presenter is asked. FilterIndex counts from 1.
// - While a desktop chooser runs the program's windows are disabled, as under a
//   modal dialog, and its message loop keeps running (painting, timers); the chooser
//   is ended when the program is asked to end.
#pragma once

#include "platform/vcl/Classes.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vcl {

enum TOpenOption { ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofAllowMultiSelect,
                   ofPathMustExist, ofFileMustExist, ofEnableSizing };
using TOpenOptions = TSet<TOpenOption>;

enum class TFileDialogKind { Open, Save };

struct TFileDialogRequest {
    TFileDialogKind Kind = TFileDialogKind::Open;
    String Title;
    // (description, mask) pairs of the filter.
    std::vector<std::pair<String, String>> Filters;
    int FilterIndex = 1;
    String InitialDir;
    String FileName;
    String DefaultExt;
    TOpenOptions Options;
};

// The chosen path, or nothing for a cancel.
using TFileDialogPresenter = std::function<std::optional<String>(const TFileDialogRequest&)>;
// Installs a presenter (empty: the default) and returns the previous one.
TFileDialogPresenter SetFileDialogPresenter(TFileDialogPresenter Presenter);
// The answer of KELSKIN_OPEN_FILE / KELSKIN_SAVE_FILE: nothing when unset or empty.
std::optional<String> DefaultFileDialogAnswer(const TFileDialogRequest& Request);
// What Execute asks without a presenter (see the header comment).
std::optional<String> ShowFileDialog(const TFileDialogRequest& Request);

enum class TFileChooserChoice { Desktop, Zenity, KDialog, Toolkit };
// Reads a KELSKIN_FILE_CHOOSER value (nullptr or empty: Desktop), case-insensitively;
// EArgumentException naming the valid ones for any other.
TFileChooserChoice ParseFileChooserChoice(const char* Value);
// Runs the desktop's chooser program (zenity or kdialog as Choice says) and returns
// its answer; false when no such program could run (then Answer is untouched).
bool RunDesktopChooser(const TFileDialogRequest& Request, TFileChooserChoice Choice, std::optional<String>& Answer);

// Path with DefaultExt (given with or without its dot) added when its name has no
// extension (a dot in a folder's name, a leading or a trailing dot do not count).
String WithDefaultExt(const String& Path, const String& DefaultExt);

// Pairs of a filter string; raises EInvalidOperation "Invalid filter" when they do not pair up.
std::vector<std::pair<String, String>> ParseFilter(const String& Filter);
// The masks of a filter's mask list ("*.png; *.bmp"), trimmed, the empty ones left out.
std::vector<String> SplitMasks(const String& Masks);

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}
    String FileName;
    String Filter;
    int FilterIndex = 1;
    String DefaultExt;
    String InitialDir;
    String Title;
    TOpenOptions Options = {ofHideReadOnly, ofEnableSizing};
    TNotifyEvent OnShow;
    TNotifyEvent OnClose;

    virtual bool Execute();

protected:
    virtual TFileDialogKind Kind() const { return TFileDialogKind::Open; }
};

class TSaveDialog : public TOpenDialog {
public:
    using TOpenDialog::TOpenDialog;

protected:
    TFileDialogKind Kind() const override { return TFileDialogKind::Save; }
};

} // namespace vcl
