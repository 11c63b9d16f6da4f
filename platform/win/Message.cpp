// Sending and posting, the queue and its retrieval order, hooks and timers.
#include "platform/win/Internal.h"

#include <algorithm>

namespace win {

using namespace detail;

namespace detail {

TDispatchScope::TDispatchScope() { ++S().Depth; }

TDispatchScope::~TDispatchScope()
{
    auto& st = S();
    if (--st.Depth == 0) st.Graveyard.clear();
}

namespace {

void RunHooks(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, bool fromApp)
{
    auto& st = S();
    for (size_t i = st.Hooks.size(); i-- > 0;) {
        auto hook = st.Hooks[i];
        if (hook->Removed || hook->Kind != WH_CALLWNDPROC) continue;
        CWPSTRUCT cwp{lParam, wParam, msg, h};
        hook->Proc(HC_ACTION, fromApp ? 1 : 0, reinterpret_cast<LPARAM>(&cwp));
        return; // the first hook passes on with CallNextHookEx
    }
}

} // namespace

namespace {

// Calls the procedure of window H. A procedure that throws on WM_PAINT has still had
// its paint, as it would after BeginPaint: the window is validated before the
// exception goes on, so a failing paint is reported once instead of coming back with
// every message the loop takes.
LRESULT CallProc(TWnd* w, HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_PAINT) return CallWindowProc(w->Proc, h, msg, wParam, lParam);
    try {
        return CallWindowProc(w->Proc, h, msg, wParam, lParam);
    } catch (...) {
        if (TWnd* still = Find(h)) ClearUpdate(still, false);
        throw;
    }
}

} // namespace

LRESULT Deliver(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, bool fromApp)
{
    if (!Find(h)) return 0;
    TDispatchScope scope;
    RunHooks(h, msg, wParam, lParam, fromApp);
    TWnd* w = Find(h);
    if (!w) return 0;
    auto& st = S();
    ++st.InSend;
    struct TGuard { ~TGuard() { --S().InSend; } } guard;
    return CallProc(w, h, msg, wParam, lParam);
}

LRESULT SendSys(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return Deliver(h, msg, wParam, lParam, false);
}

void DropWindowQueue(HWND h)
{
    auto& st = S();
    auto same = [h](const MSG& m) { return m.hwnd == h; };
    st.Posted.erase(std::remove_if(st.Posted.begin(), st.Posted.end(), same), st.Posted.end());
    st.Input.erase(std::remove_if(st.Input.begin(), st.Input.end(), same), st.Input.end());
}

} // namespace detail

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!Find(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return Deliver(hwnd, msg, wParam, lParam, true);
}

BOOL InSendMessage() { return S().InSend > 0; }

namespace {

POINT CursorNow()
{
    return display::Current().CursorPos();
}

MSG MakeMsg(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MSG m;
    m.hwnd = h;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = static_cast<DWORD>(GetTickCount());
    m.pt = CursorNow();
    return m;
}

} // namespace

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (hwnd && !Find(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    S().Posted.push_back(MakeMsg(hwnd, msg, wParam, lParam));
    return TRUE;
}

BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (threadId != GetCurrentThreadId()) return FALSE;
    return PostMessage(nullptr, msg, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    auto& st = S();
    st.QuitPending = true;
    st.QuitCode = exitCode;
}

void PostInputMessage(const MSG& msg)
{
    S().Input.push_back(msg);
}

void SetInputRouter(TInputRouter router)
{
    S().Router = std::move(router);
}

namespace {

bool WindowMatches(HWND filter, HWND h)
{
    if (!filter) return true;
    if (filter == reinterpret_cast<HWND>(-1)) return h == nullptr;
    return h == filter || IsChild(filter, h);
}

bool RangeMatches(UINT lo, UINT hi, UINT msg)
{
    return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi);
}

bool TakeFrom(std::deque<MSG>& q, MSG* out, HWND filter, UINT lo, UINT hi, bool remove)
{
    for (auto it = q.begin(); it != q.end(); ++it) {
        if (!WindowMatches(filter, it->hwnd) || !RangeMatches(lo, hi, it->message)) continue;
        *out = *it;
        if (remove) q.erase(it);
        return true;
    }
    return false;
}

// Routes the next due input event; false when none is due. Events are routed one at
// a time, when the queue has no input message left for the caller, so each meets
// the capture, focus and activation the earlier ones left behind.
bool PullOneInput()
{
    auto& disp = display::Current();
    display::TInputEvent ev;
    if (!disp.PopInput(ev)) return false;
    auto& st = S();
    if (st.Router) {
        auto router = st.Router;
        router(ev);
    } else if (ev.Kind == display::TInputKind::MouseMove || ev.HasPos) {
        disp.SetCursorPos(ev.Pos);
    }
    return true;
}

// Parents before children, top-level windows from the top of the z-order.
HWND FindPaint(HWND h, HWND filter)
{
    TWnd* w = FindOrDesktop(h);
    if (!w) return nullptr;
    if (!w->IsDesktop) {
        if (!(w->Style & WS_VISIBLE)) return nullptr;
        if (NeedsPaint(w) && WindowMatches(filter, h)) return h;
    }
    for (HWND c : w->Children)
        if (HWND found = FindPaint(c, filter)) return found;
    return nullptr;
}

TTimer* DueTimer(HWND filter)
{
    const uint64_t now = GetTickCount();
    TTimer* best = nullptr;
    for (auto& t : S().Timers) {
        if (t.Due > now || !WindowMatches(filter, t.Wnd)) continue;
        if (!best || t.Due < best->Due || (t.Due == best->Due && t.Seq < best->Seq)) best = &t;
    }
    return best;
}

} // namespace

BOOL PeekMessage(MSG* msg, HWND filter, UINT msgMin, UINT msgMax, UINT removeFlags)
{
    if (!msg) return FALSE;
    auto& st = S();
    const bool remove = (removeFlags & PM_REMOVE) != 0;
    auto done = [&]() {
        if (remove) st.LastMsg = *msg;
        return TRUE;
    };
    if (TakeFrom(st.Posted, msg, filter, msgMin, msgMax, remove)) return done();
    for (;;) {
        if (TakeFrom(st.Input, msg, filter, msgMin, msgMax, remove)) return done();
        if (!PullOneInput()) break;
        // Routing may post (a mouse leave); posted messages come first.
        if (TakeFrom(st.Posted, msg, filter, msgMin, msgMax, remove)) return done();
    }
    if (st.QuitPending && RangeMatches(msgMin, msgMax, WM_QUIT)) {
        *msg = MakeMsg(nullptr, WM_QUIT, static_cast<WPARAM>(st.QuitCode), 0);
        if (remove) st.QuitPending = false;
        return done();
    }
    if (RangeMatches(msgMin, msgMax, WM_PAINT)) {
        if (HWND h = FindPaint(st.Desktop, filter)) {
            *msg = MakeMsg(h, WM_PAINT, 0, 0);
            return done();
        }
    }
    if (RangeMatches(msgMin, msgMax, WM_TIMER)) {
        if (TTimer* t = DueTimer(filter)) {
            *msg = MakeMsg(t->Wnd, WM_TIMER, t->Id, reinterpret_cast<LPARAM>(t->Proc));
            if (remove) t->Due = GetTickCount() + t->Elapse;
            return done();
        }
    }
    return FALSE;
}

namespace {

std::optional<uint64_t> NextDue(HWND filter)
{
    std::optional<uint64_t> next;
    for (const auto& t : S().Timers)
        if (WindowMatches(filter, t.Wnd) && (!next || t.Due < *next)) next = t.Due;
    return next;
}

} // namespace

std::optional<uint64_t> NextTimerDue() { return NextDue(nullptr); }

BOOL GetMessage(MSG* msg, HWND filter, UINT msgMin, UINT msgMax)
{
    if (!msg) return -1;
    for (;;) {
        if (PeekMessage(msg, filter, msgMin, msgMax, PM_REMOVE)) return msg->message != WM_QUIT;
        display::Current().WaitForInput(NextDue(filter));
    }
}

BOOL WaitMessage()
{
    MSG m;
    while (!PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) display::Current().WaitForInput(NextDue(nullptr));
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only a timer that still exists with that procedure is called.
        for (const auto& t : S().Timers) {
            if (t.Wnd == msg->hwnd && t.Id == msg->wParam && reinterpret_cast<LPARAM>(t.Proc) == msg->lParam) {
                TIMERPROC proc = t.Proc;
                TDispatchScope scope;
                proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(GetTickCount()));
                return 0;
            }
        }
        return 0;
    }
    TWnd* w = Find(msg->hwnd);
    if (!w) return 0;
    TDispatchScope scope;
    return CallProc(w, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

DWORD GetMessageTime() { return S().LastMsg.time; }

DWORD GetMessagePos()
{
    const POINT& p = S().LastMsg.pt;
    return MAKELONG(static_cast<WORD>(p.X), static_cast<WORD>(p.Y));
}

int ProcessPendingMessages()
{
    int n = 0;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
        ++n;
    }
    return n;
}

UINT RegisterWindowMessage(LPCWSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& st = S();
    const String key = Lower(name);
    auto it = st.MessageNames.find(key);
    if (it != st.MessageNames.end()) return it->second;
    UINT n = st.NextMessageNumber++;
    // The library's private messages live at $CB59..$CB5B.
    if (n >= 0xCB59 && n <= 0xCB5B) {
        n = 0xCB5C;
        st.NextMessageNumber = n + 1;
    }
    if (n > 0xFFFF) return 0;
    st.MessageNames[key] = n;
    return n;
}

// ---- Hooks -----------------------------------------------------------------------

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, DWORD)
{
    if (idHook != WH_CALLWNDPROC || !proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto hook = std::make_shared<THook>();
    hook->Handle = NewHandle<HHOOK>();
    hook->Kind = idHook;
    hook->Proc = proc;
    S().Hooks.push_back(hook);
    return hook->Handle;
}

LRESULT CallNextHookEx(HHOOK hhook, int code, WPARAM wParam, LPARAM lParam)
{
    auto& st = S();
    size_t i = st.Hooks.size();
    while (i > 0 && st.Hooks[i - 1]->Handle != hhook) --i;
    if (i == 0) return 0;
    const int kind = st.Hooks[i - 1]->Kind;
    for (size_t k = i - 1; k-- > 0;) {
        auto hook = st.Hooks[k];
        if (hook->Removed || hook->Kind != kind) continue;
        return hook->Proc(code, wParam, lParam);
    }
    return 0;
}

BOOL UnhookWindowsHookEx(HHOOK hhook)
{
    auto& st = S();
    for (auto it = st.Hooks.begin(); it != st.Hooks.end(); ++it) {
        if ((*it)->Handle == hhook) {
            (*it)->Removed = true;
            st.Hooks.erase(it);
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
}

// ---- Timers ----------------------------------------------------------------------

uint64_t GetTickCount() { return display::Current().Now(); }

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    auto& st = S();
    if (hwnd && !Find(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    const uint64_t due = GetTickCount() + elapse;
    if (!hwnd) {
        bool known = false;
        for (const auto& t : st.Timers) known = known || (!t.Wnd && t.Id == id && id != 0);
        if (!known) {
            auto used = [&](UINT_PTR v) {
                return std::any_of(st.Timers.begin(), st.Timers.end(), [&](const TTimer& t) { return !t.Wnd && t.Id == v; });
            };
            do id = st.NextThreadTimer++; while (id == 0 || used(id));
        }
    }
    for (auto& t : st.Timers) {
        if (t.Wnd == hwnd && t.Id == id) {
            t.Elapse = elapse;
            t.Proc = proc;
            t.Due = due;
            return hwnd ? (id ? id : 1) : id;
        }
    }
    TTimer t;
    t.Wnd = hwnd;
    t.Id = id;
    t.Elapse = elapse;
    t.Proc = proc;
    t.Due = due;
    t.Seq = st.TimerSeq++;
    st.Timers.push_back(t);
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    auto& st = S();
    for (auto it = st.Timers.begin(); it != st.Timers.end(); ++it) {
        if (it->Wnd == hwnd && it->Id == id) {
            st.Timers.erase(it);
            // A tick of that timer someone posted by hand goes too.
            st.Posted.erase(std::remove_if(st.Posted.begin(), st.Posted.end(),
                                           [&](const MSG& m) {
                                               return m.hwnd == hwnd && m.message == WM_TIMER && m.wParam == id;
                                           }),
                            st.Posted.end());
            return TRUE;
        }
    }
    return FALSE;
}

} // namespace win
