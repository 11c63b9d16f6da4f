// The toolkit's own file chooser: a modal dialog window built from a form, labels,
// buttons and three small controls of its own (the folder's list, the name edit and
// the file-type selector), shown where no desktop chooser runs (FileDialogs.h).
//
//   Look in:       /home/me/pictures
//   +------------------------------------+-+
//   | ..                                 |^|
//   | [] holiday                         |#|   folders first, then the files the
//   |    sea.png                         |v|   selected file type lets through
//   +------------------------------------+-+
//   File name:     [sea.png          ]  [ Open ]
//   Files of type: [PNG pictures    v]  [Cancel]
//
// The list scrolls by the window system's scroll bar (the stock "ScrollBar" control,
// platform/win/ScrollBar.h), a child along the list's right edge inside its frame: its
// range is the rows, its page the rows the list shows, its position the first row
// shown. Its arrows scroll a row, its track a page, its thumb wherever it is dragged;
// the wheel (three rows a notch) and the keys that move the selection out of view
// scroll the list and the bar with it. The bar is always there; with every row in view
// it has no thumb and its arrows are grey.
//
// Keys: typing goes to the name edit, which has the focus first; Enter takes the
// name: a folder (or "..") is walked into, a mask such as "*.txt" filters the list,
// anything else is the answer. Tab moves between the controls; in the list the arrow
// keys, Home, End, Page Up and Page Down move the selection (Page Up and Page Down by
// one row less than the list shows; a file's name goes into the edit), Enter opens
// the selected folder or takes the selected file, Backspace goes up a folder. In the
// name edit Home, End and the four arrows belong to the edit (with Ctrl too: they give
// up the selection of a put-in name, so Backspace then takes one character) and Page Up
// and Page Down do nothing, as in any one-line edit: the list's keys work from the
// list. In the file-type selector Up and Down change the file type. Esc cancels. The
// scroll bar never takes the focus.
//
// Decisions:
// - The list starts in InitialDir, else the folder of FileName, else the current
//   folder; the edit starts with FileName's name part.
// - Masks match case-insensitively; "*.*" lets every file through, as does a filter
//   without masks. Names starting with '.' are hidden, ".." aside.
// - The answer has DefaultExt added where the name has no extension, before it is
//   checked: a save dialog with ofOverwritePrompt asks (a warning message box, Yes or
//   No) before answering with an existing file; an open dialog with ofFileMustExist
//   refuses a file that does not exist; a name in a folder that does not exist is
//   refused with a message. A refused name stays in the edit.
// - A folder that cannot be read keeps the chooser where it was and says why.
#pragma once

#include "platform/vcl/FileDialogs.h"

#include <optional>

namespace vcl {

// Shows the chooser modally over the active form; the chosen path, or nothing for a
// cancel.
std::optional<String> ShowFileChooser(const TFileDialogRequest& Request);

// Whether a file name matches one of the masks of "*.png;*.bmp" (case-insensitive).
bool MatchesMasks(const String& Name, const String& Masks);

} // namespace vcl
