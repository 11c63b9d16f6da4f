// Hidden message-only windows for components; see UtilWindow.h.
#include "platform/vcl/UtilWindow.h"

#include <unordered_map>

namespace vcl {

using namespace win;

namespace {

std::unordered_map<HWND, WNDPROC>& Instances()
{
    // The map is allocated once and never deleted, so it stays usable while static objects are
    // being destroyed.
    static auto* map = new std::unordered_map<HWND, WNDPROC>();
    return *map;
}

constexpr const char16_t* UtilClassName = u"TPUtilWindow";

} // namespace

HWND AllocateHWnd(TWndMethod Method)
{
    if (!Method) throw EInvalidOperation(u"AllocateHWnd needs a method");
    WNDCLASS existing;
    // The window class is registered only on the first call.
    if (!GetClassInfo(nullptr, UtilClassName, &existing)) {
        WNDCLASS wc;
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = UtilClassName;
        RegisterClass(&wc);
    }
    HWND h = CreateWindowEx(WS_EX_TOOLWINDOW, UtilClassName, u"", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            nullptr, nullptr);
    if (!h) throw EOutOfResources(u"Cannot create a utility window");
    // Each window gets its own procedure around the method. It turns the raw message into a
    // TMessage, stops any exception inside, and returns the method's Result.
    WNDPROC proc = MakeObjectInstance([Method](HWND, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
        TMessage m;
        m.Msg = msg;
        m.WParam = w;
        m.LParam = l;
        try {
            Method(m);
        } catch (...) {
            HandleWindowProcException(nullptr);
        }
        return m.Result;
    });
    SetWindowLong(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    // The procedure is remembered so DeallocateHWnd can find and release it.
    Instances()[h] = proc;
    return h;
}

void DeallocateHWnd(HWND Wnd)
{
    auto it = Instances().find(Wnd);
    // Handles not made by AllocateHWnd, null included, are ignored.
    if (it == Instances().end()) return;
    WNDPROC proc = it->second;
    Instances().erase(it);
    if (IsWindow(Wnd)) DestroyWindow(Wnd);
    // The procedure is released last, after the window that used it is gone.
    FreeObjectInstance(proc);
}

void DefaultWindowMessage(HWND Wnd, TMessage& Message)
{
    Message.Result = DefWindowProc(Wnd, Message.Msg, Message.WParam, Message.LParam);
}

} // namespace vcl
