// TOpenDialog and TSaveDialog through an injectable presenter.
//
// Execute builds a TFileDialogRequest and hands it to the presenter, which answers
// with a path or with nothing (cancelled). Tests install a presenter that answers as
// the case needs.
//
// Decisions:
// - The default presenter shows no window: it answers from the environment, so a
//   person running a program on a desktop can still open or save a file:
//   KELSKIN_OPEN_FILE for open dialogs, KELSKIN_SAVE_FILE for save dialogs (the path
//   to answer with). Unset or empty, the dialog is cancelled. Nothing blocks.
// - A chosen name without an extension gets DefaultExt (given with or without its
//   dot) when DefaultExt is set. An empty answer counts as a cancel.
// - Execute returns false and leaves FileName alone on a cancel.
// - Filter is "Description|*.ext;*.ext2|Description|*.*"; a filter whose parts do
//   not pair up raises EInvalidOperation "Invalid filter" on Execute, before the
//   presenter is asked. FilterIndex counts from 1.
#pragma once

#include "platform/vcl/Classes.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vcl {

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
};

// The chosen path, or nothing for a cancel.
using TFileDialogPresenter = std::function<std::optional<String>(const TFileDialogRequest&)>;
// Installs a presenter (empty: the default) and returns the previous one.
TFileDialogPresenter SetFileDialogPresenter(TFileDialogPresenter Presenter);
// What the default presenter answers (see the header comment).
std::optional<String> DefaultFileDialogAnswer(const TFileDialogRequest& Request);

// Pairs of a filter string; raises EInvalidOperation "Invalid filter" when they do not pair up.
std::vector<std::pair<String, String>> ParseFilter(const String& Filter);

enum TOpenOption { ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofAllowMultiSelect,
                   ofPathMustExist, ofFileMustExist, ofEnableSizing };
using TOpenOptions = TSet<TOpenOption>;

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
