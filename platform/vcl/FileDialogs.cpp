/*
 * Answers file dialogs. TOpenDialog::Execute parses the filter into a TFileDialogRequest and hands
 * it to an installed presenter, or else to ShowFileDialog, then adds DefaultExt to the answer.
 * ShowFileDialog first takes the KELSKIN_OPEN_FILE or KELSKIN_SAVE_FILE answer when that variable
 * is set. It cancels with no Application or on the headless display. Otherwise it tries zenity or
 * kdialog as KELSKIN_FILE_CHOOSER says, falling back to ShowFileChooser. A desktop chooser runs as
 * a child process and sends the chosen path back through a pipe on its standard output, while
 * TModalWait keeps the program's forms disabled and its message loop turning until the child ends.
 */
#include "platform/vcl/FileDialogs.h"

#include "platform/display/Display.h"
#include "platform/vcl/FileChooser.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StrUtils.h"
#include "platform/vcl/SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vcl {

namespace {

// A function-local static is built on first use, so SetFileDialogPresenter and Execute share one
// presenter whatever order the globals of other files are built in.
TFileDialogPresenter& Presenter()
{
    static TFileDialogPresenter presenter;
    return presenter;
}

// The extension of the name part (after the last '/' or '\'), "" for none.
bool HasExtension(const String& Path)
{
    // Only the part after the last separator counts: in "a.b/report" the dot lies in the folder,
    // so the name has none. A dot at position 0 (".bashrc") or at the very end ("name.") does not
    // count either.
    const size_t slash = Path.find_last_of(u"/\\");
    const String name = slash == String::npos ? Path : Path.substr(slash + 1);
    const size_t dot = name.find_last_of(u'.');
    return dot != String::npos && dot > 0 && dot + 1 < name.size();
}

// Whether an executable of that name lies on PATH.
bool OnPath(const std::string& Program)
{
    const char* path = std::getenv("PATH");
    // Without PATH, the two usual system folders are searched; empty entries, as from "::", are
    // skipped.
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        const size_t colon = dirs.find(':', start);
        const std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!dir.empty() && access((dir + "/" + Program).c_str(), X_OK) == 0) return true;
        if (colon == std::string::npos) return false;
        start = colon + 1;
    }
}

// The filters with the selected one first (both desktop choosers preselect the first).
std::vector<std::pair<String, String>> SelectedFirst(const TFileDialogRequest& r)
{
    std::vector<std::pair<String, String>> f = r.Filters;
    const int i = r.FilterIndex - 1;
    // Rotating the range [0, i] moves the selected entry to the front and shifts the ones before
    // it back by one: FilterIndex 3 turns A,B,C,D into C,A,B,D. An index of 1, 0 or past the end
    // keeps the order.
    if (i > 0 && i < static_cast<int>(f.size())) std::rotate(f.begin(), f.begin() + i, f.begin() + i + 1);
    return f;
}

// "*.png;*.bmp" as "*.png *.bmp"; "*.*" (every file here) as "*", since the desktop's
// choosers let only names with a dot through "*.*".
std::string SpacedMasks(const String& Masks)
{
    std::string r;
    for (const String& mask : SplitMasks(Masks))
        r += (r.empty() ? "" : " ") + (mask == u"*.*" ? std::string("*") : StringToUtf8(mask));
    return r;
}

// Where the chooser starts: the file name (in InitialDir when it has no folder), else
// InitialDir.
std::string StartPath(const TFileDialogRequest& r)
{
    std::string dir = StringToUtf8(r.InitialDir);
    const std::string name = StringToUtf8(r.FileName);
    // An absolute FileName is used as it stands. Otherwise it is joined to InitialDir, or to the
    // current folder when that is empty; with no FileName, the result is that folder with a
    // trailing '/'.
    if (!name.empty() && name[0] == '/') return name;
    if (dir.empty()) {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) dir = cwd;
    }
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + name;
}

std::vector<std::string> ChooserCommand(const std::string& Program, const TFileDialogRequest& r)
{
    const bool save = r.Kind == TFileDialogKind::Save;
    const std::string title = StringToUtf8(!r.Title.empty() ? r.Title : save ? String(u"Save As") : String(u"Open"));
    std::vector<std::string> argv{Program};
    // zenity takes each setting as one --name=value argument and one --file-filter per filter
    // ("PNG | *.png *.bmp"). kdialog, below, takes the title, the mode and the start path as
    // separate words, and all filters as one argument of "masks|description" lines.
    if (Program == "zenity") {
        argv.push_back("--file-selection");
        argv.push_back("--title=" + title);
        if (save) {
            argv.push_back("--save");
            if (r.Options.Contains(ofOverwritePrompt)) argv.push_back("--confirm-overwrite");
        }
        argv.push_back("--filename=" + StartPath(r));
        for (const auto& [name, masks] : SelectedFirst(r))
            argv.push_back("--file-filter=" + StringToUtf8(name) + " | " + SpacedMasks(masks));
        return argv;
    }
    argv.insert(argv.end(), {"--title", title, save ? "--getsavefilename" : "--getopenfilename", StartPath(r)});
    std::string filter;
    for (const auto& [name, masks] : SelectedFirst(r))
        filter += (filter.empty() ? "" : "\n") + SpacedMasks(masks) + "|" + StringToUtf8(name);
    // With no filters, kdialog gets no filter argument at all.
    if (!filter.empty()) argv.push_back(filter);
    return argv;
}

// Disables the program's visible forms while a chooser of another program runs, and
// gives the activation back after, as a modal dialog does.
class TModalWait {
public:
    ~TModalWait()
    {
        FForms.Restore();
        // The window may have closed or hidden itself while the chooser ran, hence the checks
        // before it is activated again.
        if (FActive && win::IsWindow(FActive) && win::IsWindowVisible(FActive)) win::SetActiveWindow(FActive);
    }

private:
    // FActive is read before FForms is built, since members initialise in declaration order, so
    // the window that was active before the wait is the one given the activation back.
    HWND FActive = win::GetActiveWindow();
    TDisabledTaskWindows FForms;
};

// Runs one chooser program; false when it could not run or failed (not a cancel).
bool RunChooser(const std::vector<std::string>& Command, std::optional<String>& Answer)
{
    int out[2];
    // O_CLOEXEC keeps both pipe ends out of the child. The dup2 below gives the child the write
    // end as its standard output, and dup2 leaves that copy open across exec. Standard input and
    // standard error go to /dev/null.
    if (pipe2(out, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : Command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp searches PATH for argv[0] and reports failure through its return value, not
    // through errno.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must be closed, or read would never see end of file once
    // the child exits.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return false;
    }
    std::string text;
    bool ended = false;
    {
        TModalWait wait;
        for (;;) {
            pollfd p{out[0], POLLIN, 0};
            // poll with a zero timeout never blocks; the waiting happens at the bottom of the loop
            // with a 20 ms limit, so the pipe is checked again within about that time.
            if (poll(&p, 1, 0) > 0) {
                char buf[4096];
                const ssize_t n = read(out[0], buf, sizeof buf);
                if (n > 0) {
                    text.append(buf, static_cast<size_t>(n));
                    continue;
                }
                // End of file (the child closed its output) or a read error ends the loop. EINTR
                // falls through, and the pipe is polled again on the next round.
                if (n == 0 || errno != EINTR) break;
            }
            // The program's own windows go on painting and its timers on ticking.
            if (Application) Application->ProcessMessages();
            // When the program is asked to end, the child gets SIGTERM and the dialog counts as
            // cancelled.
            if (Application && Application->Terminated()) {
                kill(pid, SIGTERM);
                ended = true;
                break;
            }
            display::Current().WaitForInput(display::Current().Now() + 20);
        }
    }
    close(out[0]);
    int status = 0;
    // The child is reaped here so that its exit status can be read; an EINTR retries the wait.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (ended) {
        Answer = std::nullopt;
        return true;
    }
    if (!WIFEXITED(status)) return false;
    // Exit code 1 is taken as a cancel and still counts as a run, so no other chooser is tried.
    // Any other non-zero code, or a death by signal, is a failure and lets RunDesktopChooser try
    // the next program.
    if (WEXITSTATUS(status) == 1) {
        Answer = std::nullopt;
        return true;
    }
    if (WEXITSTATUS(status) != 0) return false;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // The line ends are stripped first, so "a.png\n" becomes "a.png"; output made only of newlines
    // counts as a cancel.
    Answer = text.empty() ? std::nullopt : std::optional<String>(Utf8ToString(text));
    return true;
}

bool UnderKde()
{
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    // This is a substring test, so a colon-separated list that contains KDE also counts.
    return desktop && std::strstr(desktop, "KDE");
}

} // namespace

TFileChooserChoice ParseFileChooserChoice(const char* Value)
{
    // LowerCase makes "Zenity" and "ZENITY" equal; a null Value reads as empty and so means
    // Desktop.
    const String v = LowerCase(Utf8ToString(Value ? Value : ""));
    if (v.empty() || v == u"desktop") return TFileChooserChoice::Desktop;
    if (v == u"zenity") return TFileChooserChoice::Zenity;
    if (v == u"kdialog") return TFileChooserChoice::KDialog;
    if (v == u"toolkit") return TFileChooserChoice::Toolkit;
    throw EArgumentException(u"KELSKIN_FILE_CHOOSER must be desktop, zenity, kdialog or toolkit, not \"" +
                             Utf8ToString(Value) + u"\"");
}

bool RunDesktopChooser(const TFileDialogRequest& Request, TFileChooserChoice Choice, std::optional<String>& Answer)
{
    std::vector<std::string> programs;
    switch (Choice) {
    case TFileChooserChoice::Zenity: programs = {"zenity"}; break;
    case TFileChooserChoice::KDialog: programs = {"kdialog"}; break;
    case TFileChooserChoice::Desktop:
        // Under KDE kdialog is tried first, elsewhere zenity first; the other one is used when the
        // first is not on PATH or fails to run.
        programs = UnderKde() ? std::vector<std::string>{"kdialog", "zenity"} : std::vector<std::string>{"zenity", "kdialog"};
        break;
    case TFileChooserChoice::Toolkit: return false;
    }
    for (const std::string& program : programs)
        if (OnPath(program) && RunChooser(ChooserCommand(program, Request), Answer)) return true;
    return false;
}

std::optional<String> ShowFileDialog(const TFileDialogRequest& Request)
{
    const char* name = Request.Kind == TFileDialogKind::Save ? "KELSKIN_SAVE_FILE" : "KELSKIN_OPEN_FILE";
    // Only whether the variable is set matters here: when it is set but empty,
    // DefaultFileDialogAnswer returns nothing, which is a cancel.
    if (std::getenv(name)) return DefaultFileDialogAnswer(Request);
    // Without an Application, or on the headless display, nothing can be shown, so the dialog
    // cancels at once.
    if (!Application || display::Current().Name() == "headless") return std::nullopt;
    // An unknown KELSKIN_FILE_CHOOSER value raises EArgumentException here, which propagates out
    // of Execute.
    const TFileChooserChoice choice = ParseFileChooserChoice(std::getenv("KELSKIN_FILE_CHOOSER"));
    std::optional<String> answer;
    // A cancel from a desktop chooser is returned as it is; only a chooser that could not run
    // leads to the toolkit's own.
    if (choice != TFileChooserChoice::Toolkit && RunDesktopChooser(Request, choice, answer)) return answer;
    return ShowFileChooser(Request);
}

String WithDefaultExt(const String& Path, const String& DefaultExt)
{
    String ext = DefaultExt;
    // One leading dot is dropped, so "txt" and ".txt" give the same result; a DefaultExt of just
    // "." becomes empty and adds nothing.
    if (!ext.empty() && ext[0] == u'.') ext.erase(0, 1);
    // "report" with "txt" gives "report.txt", while "archive.tar" is returned unchanged.
    if (ext.empty() || HasExtension(Path)) return Path;
    return Path + u"." + ext;
}

TFileDialogPresenter SetFileDialogPresenter(TFileDialogPresenter Value)
{
    // The old presenter is moved out and returned, so a caller can put it back later with another
    // call.
    TFileDialogPresenter old = std::move(Presenter());
    Presenter() = std::move(Value);
    return old;
}

std::optional<String> DefaultFileDialogAnswer(const TFileDialogRequest& Request)
{
    const char* name = Request.Kind == TFileDialogKind::Save ? "KELSKIN_SAVE_FILE" : "KELSKIN_OPEN_FILE";
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return Utf8ToString(value);
}

std::vector<std::pair<String, String>> ParseFilter(const String& Filter)
{
    std::vector<std::pair<String, String>> r;
    // An empty filter gives no pairs rather than an error.
    if (Filter.empty()) return r;
    std::vector<String> parts;
    size_t start = 0;
    for (;;) {
        const size_t bar = Filter.find(u'|', start);
        // Every '|' starts a new part, empty parts included: "Text|*.txt|All|*.*" gives four parts
        // and two pairs, while "Text|*.txt|" gives three and is refused.
        parts.push_back(Filter.substr(start, bar == String::npos ? String::npos : bar - start));
        if (bar == String::npos) break;
        start = bar + 1;
    }
    if (parts.size() % 2 != 0) throw EInvalidOperation(u"Invalid filter");
    for (size_t i = 0; i < parts.size(); i += 2) {
        // An empty description passes, but an empty mask list does not.
        if (parts[i + 1].empty()) throw EInvalidOperation(u"Invalid filter");
        r.emplace_back(parts[i], parts[i + 1]);
    }
    return r;
}

std::vector<String> SplitMasks(const String& Masks)
{
    std::vector<String> r;
    for (const String& part : SplitString(Masks, u";"))
        if (String mask = Trim(part); !mask.empty()) r.push_back(std::move(mask));
    return r;
}

bool TOpenDialog::Execute()
{
    TFileDialogRequest request;
    request.Kind = Kind();
    request.Title = Title;
    // ParseFilter runs before OnShow, so an invalid filter throws before OnShow or the presenter
    // is reached.
    request.Filters = ParseFilter(Filter);
    request.FilterIndex = FilterIndex;
    request.InitialDir = InitialDir;
    request.FileName = FileName;
    request.DefaultExt = DefaultExt;
    request.Options = Options;
    if (OnShow) OnShow(this);
    // An installed presenter replaces ShowFileDialog entirely, including the environment-variable
    // answers.
    const std::optional<String> answer = Presenter() ? Presenter()(request) : ShowFileDialog(request);
    // OnClose runs after a cancel as well as after an answer.
    if (OnClose) OnClose(this);
    // An empty answer counts as a cancel, and FileName is left untouched.
    if (!answer || answer->empty()) return false;
    // DefaultExt is added here, so answers from presenters and from desktop choosers get it too.
    FileName = WithDefaultExt(*answer, DefaultExt);
    return true;
}

} // namespace vcl
