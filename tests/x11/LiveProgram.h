// One of the three programs run in this process on the tests' Xvfb the way its main
// runs it (its own start-up, its main form shown, the toolkit's message loop), with
// a user's keyboard and a clipboard reader on the second connection, under a chosen
// window manager: none, openbox with its default configuration, or a stand-in that
// focuses every new window. Everything the user does goes through the X server as
// XTest events.
//
// Decisions:
// - The program's folder is copied for each test (what a program writes stays out of
//   the build tree) and becomes the current folder, as it is for the program.
// - Messages go through the toolkit's own loop (Application->ProcessMessages), so the
//   key pipeline a program relies on runs as in the program.
// - Steps that may run inside a modal loop of the program (a dialog the program opens
//   with ShowModal) run from a timer of the program's own loop (RunSteps): each acts
//   once, then waits, bounded, for its effect.
// - A character without a key on the server's layout (Chinese text) is typed on a
//   spare keycode mapped to its key symbol, one keycode per character, so the mapping
//   of a key still on its way to the program never changes under it.
#pragma once

// The toolkit first: Xlib defines names (KeyPress, None) its headers use.
#include "platform/vcl/Forms.h"
#include "platform/vtree/VirtualTrees.h"

#include "X11Fixture.h"

#include "OpenboxServer.h"
#include "WmStandIn.h"

#include <X11/Xlib.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TForm2;

namespace x11test {

enum class TWmKind { Bare, Openbox, FocusesNew };
std::string WmName(TWmKind kind);

// The user's keyboard: XTest key events on a connection of its own.
class TXKeyboard {
public:
    explicit TXKeyboard(Display* d) : D(d) {}
    // Presses and releases the keys that type the text (Shift where the layout needs it).
    void Type(const std::u16string& text);
    // One key with modifiers held around it (XK_Control_L, XK_Shift_L, ...).
    void Key(unsigned long sym, std::initializer_list<unsigned long> modifiers = {});

private:
    // The keycode and level (0, or 1 with Shift) of a key symbol; a spare keycode is
    // mapped to it when the layout has none.
    std::pair<unsigned, int> KeyFor(unsigned long sym);
    void Press(unsigned keycode, bool down);

    Display* D;
    std::map<unsigned long, unsigned> FMapped;
};

class TLiveProgramTest : public X11Test, public ::testing::WithParamInterface<TWmKind> {
protected:
    void SetUp() override;
    void TearDown() override;
    void Settle() override;

    // Starts the program ("ZumList", "KelSkinDemo", "KelSearchDemo") and waits until
    // its main form shows and is active. Returns the main form.
    vcl::TForm* StartProgram(const std::string& name);

    TXKeyboard& Keyboard() { return *FKeyboard; }
    // A click of the left button at a screen point, the pointer moved there first.
    void ClickAt(rtl::TPoint p, bool twice = false);
    // Clicks the middle of a control, once the pointer is over it (PointAt).
    void ClickOn(vcl::TControl* c, bool twice = false);
    // Clicks a point of a control, once the pointer is over it (PointAt).
    void ClickOn(vcl::TControl* c, rtl::TPoint client, bool twice = false);
    // Moves the pointer to a point of a control and waits, bounded, until the server
    // has the control's form under the pointer and the program has seen the pointer
    // come over the control. A press sent sooner may reach another window (one still
    // above, or the form not yet in its place) or a control the program still thinks
    // the pointer is over. False, with why, when that never came.
    bool PointAt(vcl::TControl* c, rtl::TPoint client, std::string* why = nullptr);

    // Asks for the CLIPBOARD selection as UTF-8 (RequestClipboard), then reads the
    // answer once it came (ClipboardAnswer: nullopt while none came).
    void RequestClipboard();
    std::optional<std::string> ClipboardAnswer();
    // Both, pumping the program until the answer comes (empty on none).
    std::string ReadClipboard();

    // The X window that holds the keyboard focus now.
    Window XFocus();

    // ZumList: opens the chat group (ChatGroup) with a click, and a chat with a double
    // click on its member `member` (0, 1 or 2); the new chat window once it is active.
    TForm2* OpenChat(int member = 1);
    // ZumList: the first group of the friend list with three members or more.
    vtree::PVirtualNode ChatGroup();

    struct TStep {
        std::string What;
        std::function<void()> Act;
        std::function<bool()> Done;
        // Acts again every half second until the effect shows (a click a window still
        // opening did not take); for steps that are safe to repeat.
        bool Again = false;
    };
    // Runs the steps from a timer of the program's loop; "" when all were done, else
    // what the step that waited in vain was to do.
    std::string RunSteps(std::vector<TStep> steps, int msPerStep = 4000);

    // The exceptions that reached the program's loop.
    std::vector<std::string> Errors;

private:
    void StartWm();

    std::unique_ptr<TXKeyboard> FKeyboard;
    std::unique_ptr<TOpenbox> FOpenbox;
    std::unique_ptr<TWmStandIn> FStandIn;
    std::filesystem::path FFolder, FOldFolder;
    uintptr_t FGdiplus = 0;
    bool FGdiplusStarted = false;
    Window FClipWin = 0;
};

} // namespace x11test
