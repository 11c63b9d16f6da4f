// Windows, classes and procedures; the window manager's state.
#include "platform/win/Internal.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/ScrollBar.h"

#include <algorithm>
#include <cwctype>
#include <exception>

namespace win {

using namespace detail;

namespace detail {

// The counter is bumped before it is returned, so the first call yields 0x10004, the next 0x10008,
// and so on.
uintptr_t NewHandleValue()
{
    // Far from the small special values (HWND_BOTTOM, -1, -2, ...); steps of 4 keep
    // them pointer-aligned. Never reset, so a handle is never handed out twice.
    static uintptr_t next = 0x10000;
    next += 4;
    return next;
}

// Only code units below 0x80 go through towlower and all others stay as they are, so class names
// match regardless of ASCII case only: "Button" and "BUTTON" give the same key, while non-ASCII
// letters must match exactly.
String Lower(const String& s)
{
    String r = s;
    for (auto& c : r)
        if (c < 0x80) c = static_cast<char16_t>(std::towlower(c));
    return r;
}

// A null pointer becomes an empty string, so callers can pass an absent name or text without
// checking it first.
String FromW(LPCWSTR s)
{
    return s ? String(s) : String();
}

namespace {

// The single window-manager state, created on first use by S() and never freed; every lookup below
// goes through it.
TState* gState = nullptr;

// Registers a class under its lowercased name with the next atom, replacing any entry with the
// same key. It is called only from inside S(), after gState is set.
std::shared_ptr<TWndClass> AddClass(const String& name, UINT style, WNDPROC proc, bool builtIn)
{
    auto cls = std::make_shared<TWndClass>();
    cls->Name = name;
    cls->Atom = gState->NextAtom++;
    cls->Style = style;
    cls->Proc = proc;
    cls->BuiltIn = builtIn;
    gState->Classes[Lower(name)] = cls;
    return cls;
}

// Makes a root window that takes its class's procedure and carries IsDesktop, so Find never
// returns it. The class must already be registered, because the looked-up entry is dereferenced
// for its procedure.
HWND AddRootWindow(const String& cls, bool visible)
{
    auto w = std::make_unique<TWnd>();
    w->Handle = NewHandle<HWND>();
    w->Class = gState->Classes[Lower(cls)];
    w->Proc = w->Class->Proc;
    w->Style = WS_POPUP | WS_CLIPCHILDREN | (visible ? WS_VISIBLE : 0);
    w->IsDesktop = true;
    HWND h = w->Handle;
    gState->Wnds[h] = std::move(w);
    return h;
}

} // namespace

// Builds the state on the first call, in this order: five built-in classes (BuiltIn, so
// UnregisterClass refuses them), the visible desktop root, the hidden message root, then stock
// objects, defaults, input and the display link. CreateWindowEx depends on the two roots, because
// it links windows under Desktop or MessageRoot.
TState& S()
{
    if (!gState) {
        gState = new TState();
        auto menuClass = AddClass(u"#32768", CS_DROPSHADOW | CS_SAVEBITS | CS_DBLCLKS, &MenuWndProc, true);
        // A system colour index plus one stands in for a brush handle, the usual class-background
        // convention; the +1 keeps index 0 from reading as no brush.
        menuClass->Background = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_MENU + 1));
        AddClass(u"#32769", 0, &DefWindowProc, true);
        AddClass(u"Message", 0, &DefWindowProc, true);
        AddClass(WC_TABCONTROL, CS_DBLCLKS, &TabCtrlWndProc, true)->Background =
            reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1));
        AddClass(WC_SCROLLBAR, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, &ScrollBarWndProc, true)->Background =
            reinterpret_cast<HBRUSH>(uintptr_t(COLOR_SCROLLBAR + 1));
        gState->Desktop = AddRootWindow(u"#32769", true);
        gState->MessageRoot = AddRootWindow(u"Message", false);
        InitStock();
        ResetDefaults();
        ResetInput();
        LinkDisplay();
    }
    return *gState;
}

// Null, unknown handles and both root windows all give nullptr, so code that uses Find never acts
// on the desktop or the message root.
TWnd* Find(HWND h)
{
    if (!h) return nullptr;
    auto& st = S();
    auto it = st.Wnds.find(h);
    if (it == st.Wnds.end() || it->second->IsDesktop) return nullptr;
    return it->second.get();
}

// Like Find, but it also returns the root windows. It is used where a root is a valid parent,
// sibling list or query target.
TWnd* FindOrDesktop(HWND h)
{
    if (!h) return nullptr;
    auto& st = S();
    auto it = st.Wnds.find(h);
    return it == st.Wnds.end() ? nullptr : it->second.get();
}

bool IsTopLevel(const TWnd* w)
{
    return w && !w->IsDesktop && !w->IsChild();
}

// Climbs parent links while the window is a child and stops at the first non-child, its top-level
// window. It gives nullptr if a parent link leads nowhere.
TWnd* Root(TWnd* w)
{
    while (w && w->IsChild()) w = FindOrDesktop(w->Parent);
    return w;
}

// Every window from this one up to its top-level window must have WS_VISIBLE and must not be
// message-only. The desktop's own style is never checked, and a missing parent gives false.
bool Visible(const TWnd* w)
{
    while (w && !w->IsDesktop) {
        if (!(w->Style & WS_VISIBLE) || w->MessageOnly) return false;
        if (!w->IsChild()) return true;
        w = FindOrDesktop(w->Parent);
    }
    return w != nullptr;
}

// Sums each child's Rect origin and its parent's client origin up the chain. Example: a child at
// (10,5) in a parent whose client area starts at (4,20) gives (14,25). A top-level window gives
// (0,0).
TPoint OffsetInRoot(const TWnd* w)
{
    TPoint p;
    while (w && w->IsChild()) {
        const TWnd* parent = FindOrDesktop(w->Parent);
        if (!parent) break;
        p.X += w->Rect.Left + parent->Client.Left;
        p.Y += w->Rect.Top + parent->Client.Top;
        w = parent;
    }
    return p;
}

// Adds the top-level window's own Rect origin to the offset from OffsetInRoot; with that window at
// (100,50), the example above lands at (114,75) on screen.
TPoint ScreenOrigin(const TWnd* w)
{
    TPoint p = OffsetInRoot(w);
    while (w && w->IsChild()) w = FindOrDesktop(w->Parent);
    if (w) { p.X += w->Rect.Left; p.Y += w->Rect.Top; }
    return p;
}

// The object is moved into Graveyard rather than freed, so a TWnd* still held by a caller further
// up the stack stays usable. Graveyard is emptied only when Depth is 0, so objects unlinked at a
// deeper level wait for the outermost one.
void Unlink(TWnd* w)
{
    if (TWnd* p = FindOrDesktop(w->Parent)) {
        auto& c = p->Children;
        c.erase(std::remove(c.begin(), c.end(), w->Handle), c.end());
    }
    auto& st = S();
    auto it = st.Wnds.find(w->Handle);
    if (it != st.Wnds.end()) {
        st.Graveyard.push_back(std::move(it->second));
        st.Wnds.erase(it);
    }
    if (st.Depth == 0) st.Graveyard.clear();
}

// Drops every real window without sending any messages. The two roots stay but lose their child
// lists, and every device context except memory ones is removed. Window objects follow the same
// Graveyard and Depth rule as Unlink.
void DestroyAll()
{
    auto& st = S();
    for (auto it = st.Wnds.begin(); it != st.Wnds.end();) {
        if (it->second->IsDesktop) {
            it->second->Children.clear();
            ++it;
        } else {
            st.Graveyard.push_back(std::move(it->second));
            it = st.Wnds.erase(it);
        }
    }
    if (st.Depth == 0) st.Graveyard.clear();
    for (auto it = st.DCs.begin(); it != st.DCs.end();) {
        if (it->second->Kind != TDCKind::Memory) it = st.DCs.erase(it);
        else ++it;
    }
}

} // namespace detail

// ---- Errors ----------------------------------------------------------------------

DWORD GetLastError() { return S().LastError; }
void SetLastError(DWORD code) { S().LastError = code; }
// A single thread and process are modelled, so both ids are the constant 1.
DWORD GetCurrentThreadId() { return 1; }
DWORD GetCurrentProcessId() { return 1; }
HINSTANCE GetModuleHandle(LPCWSTR) { return reinterpret_cast<HINSTANCE>(uintptr_t(0x400000)); }

// ---- Classes ---------------------------------------------------------------------

namespace {

// Takes either a name or an atom packed into the pointer (IS_INTRESOURCE). Atoms are found by a
// linear scan over all classes and names by their lowercased key; null gives nullptr.
std::shared_ptr<TWndClass> FindClass(LPCWSTR name)
{
    auto& st = S();
    if (!name) return nullptr;
    if (IS_INTRESOURCE(name)) {
        const auto atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
        for (auto& [key, cls] : st.Classes)
            if (cls->Atom == atom) return cls;
        return nullptr;
    }
    auto it = st.Classes.find(Lower(name));
    return it == st.Classes.end() ? nullptr : it->second;
}

} // namespace

// A null struct, or a missing, atom-form or empty name, fails with ERROR_INVALID_PARAMETER. A name
// already taken, ignoring ASCII case, fails with ERROR_CLASS_ALREADY_EXISTS. Both failures return
// 0, and a returned atom can be passed in place of the name wherever FindClass is used.
ATOM RegisterClass(const WNDCLASS* wc)
{
    auto& st = S();
    if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (FindClass(wc->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto cls = std::make_shared<TWndClass>();
    cls->Name = wc->lpszClassName;
    cls->Atom = st.NextAtom++;
    cls->Style = wc->style;
    cls->Proc = wc->lpfnWndProc;
    cls->Background = wc->hbrBackground;
    cls->Cursor = wc->hCursor;
    cls->Icon = wc->hIcon;
    cls->Instance = wc->hInstance;
    cls->WndExtra = wc->cbWndExtra;
    cls->ClsExtra = wc->cbClsExtra;
    st.Classes[Lower(cls->Name)] = cls;
    return cls->Atom;
}

// The instance argument is ignored. Built-in classes report ERROR_CANNOT_FIND_WND_CLASS as if they
// were absent. A class still used by any window is kept and the call fails with
// ERROR_ACCESS_DENIED.
BOOL UnregisterClass(LPCWSTR className, HINSTANCE)
{
    auto cls = FindClass(className);
    if (!cls || cls->BuiltIn) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return FALSE;
    }
    auto& st = S();
    for (auto& [h, w] : st.Wnds)
        if (w->Class == cls) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    st.Classes.erase(Lower(cls->Name));
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCWSTR className, WNDCLASS* wc)
{
    auto cls = FindClass(className);
    if (!cls || !wc) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return FALSE;
    }
    wc->style = cls->Style;
    wc->lpfnWndProc = cls->Proc;
    wc->cbClsExtra = cls->ClsExtra;
    wc->cbWndExtra = cls->WndExtra;
    wc->hInstance = cls->Instance;
    wc->hIcon = cls->Icon;
    wc->hCursor = cls->Cursor;
    wc->hbrBackground = cls->Background;
    wc->lpszMenuName = nullptr;
    // The name points into the class's own string, so it lives only as long as that class object
    // does; the menu name is always reported as null.
    wc->lpszClassName = cls->Name.c_str();
    return TRUE;
}

// Copies at most maxCount-1 characters and always adds the terminator: "Message" into a buffer of
// 5 gives "Mess" and returns 4. When both the window and the buffer are bad, the error code
// reports the window.
int GetClassName(HWND hwnd, LPWSTR buffer, int maxCount)
{
    TWnd* w = FindOrDesktop(hwnd);
    if (!w || !buffer || maxCount <= 0) {
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const String& name = w->Class->Name;
    const int n = std::min<int>(static_cast<int>(name.size()), maxCount - 1);
    std::copy_n(name.data(), n, buffer);
    buffer[n] = 0;
    return n;
}

String GetClassNameStr(HWND hwnd)
{
    TWnd* w = FindOrDesktop(hwnd);
    return w ? w->Class->Name : String();
}

// Reads the class that all its windows share, the roots included. An unknown index sets
// ERROR_INVALID_PARAMETER and returns 0, so a 0 alone cannot tell an error from a zero value.
LONG_PTR GetClassLong(HWND hwnd, int index)
{
    TWnd* w = FindOrDesktop(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    auto& c = *w->Class;
    switch (index) {
    case GCL_STYLE: return static_cast<LONG_PTR>(c.Style);
    case GCL_WNDPROC: return reinterpret_cast<LONG_PTR>(c.Proc);
    case GCL_HBRBACKGROUND: return reinterpret_cast<LONG_PTR>(c.Background);
    case GCL_HCURSOR: return reinterpret_cast<LONG_PTR>(c.Cursor);
    case GCL_HICON: return reinterpret_cast<LONG_PTR>(c.Icon);
    case GCL_HMODULE: return reinterpret_cast<LONG_PTR>(c.Instance);
    case GCL_CBWNDEXTRA: return c.WndExtra;
    case GCL_CBCLSEXTRA: return c.ClsExtra;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
}

// Only style, procedure, background, cursor and icon can be written. A new GCL_WNDPROC affects
// only windows made afterwards, because each window copies the class procedure into its own Proc
// when it is created.
LONG_PTR SetClassLong(HWND hwnd, int index, LONG_PTR value)
{
    TWnd* w = FindOrDesktop(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    auto& c = *w->Class;
    const LONG_PTR old = GetClassLong(hwnd, index);
    switch (index) {
    case GCL_STYLE: c.Style = static_cast<UINT>(value); break;
    case GCL_WNDPROC: c.Proc = reinterpret_cast<WNDPROC>(value); break;
    case GCL_HBRBACKGROUND: c.Background = reinterpret_cast<HBRUSH>(value); break;
    case GCL_HCURSOR: c.Cursor = reinterpret_cast<HCURSOR>(value); break;
    case GCL_HICON: c.Icon = reinterpret_cast<HICON>(value); break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
    return old;
}

// ---- Procedures ------------------------------------------------------------------

namespace {

// Created with new and never deleted, so the map is not destroyed at program exit and stays usable
// from other static destructors.
std::unordered_map<uintptr_t, std::shared_ptr<TWndMethod>>& Instances()
{
    static auto* instances = new std::unordered_map<uintptr_t, std::shared_ptr<TWndMethod>>();
    return *instances;
}

} // namespace

// The address of the heap copy of the callable is both the map key and the returned WNDPROC. That
// value is not callable code: it works only through CallWindowProc, which finds it in the map, and
// it lasts until FreeObjectInstance.
WNDPROC MakeObjectInstance(TWndMethod method)
{
    if (!method) throw rtl::EArgumentException("MakeObjectInstance needs a procedure");
    auto p = std::make_shared<TWndMethod>(std::move(method));
    const auto token = reinterpret_cast<uintptr_t>(p.get());
    Instances()[token] = std::move(p);
    return reinterpret_cast<WNDPROC>(token);
}

void FreeObjectInstance(WNDPROC instance)
{
    // Unknown values are ignored. A call already running keeps its own reference, so a method may
    // free its own instance.
    Instances().erase(reinterpret_cast<uintptr_t>(instance));
}

bool IsObjectInstance(WNDPROC proc)
{
    return Instances().count(reinterpret_cast<uintptr_t>(proc)) != 0;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A null procedure yields 0. A registered instance is looked up first; any other value is
    // called directly as a function pointer.
    if (!proc) return 0;
    auto& inst = Instances();
    auto it = inst.find(reinterpret_cast<uintptr_t>(proc));
    if (it != inst.end()) {
        // Held for the call: the procedure may free its own instance while it runs.
        std::shared_ptr<TWndMethod> method = it->second;
        return (*method)(hwnd, msg, wParam, lParam);
    }
    return proc(hwnd, msg, wParam, lParam);
}

// ---- Windows ---------------------------------------------------------------------

namespace {

// The messages of CreateWindowEx once window H is linked in: WM_NCCREATE through the
// first WM_MOVE and the show. NCCREATED tells the caller whether WM_NCCREATE agreed,
// for the clean-up after a throw.
HWND FinishCreate(HWND h, CREATESTRUCT& cs, bool child, HWND parent, DWORD style, bool& ncCreated)
{
    // A zero from WM_NCCREATE refuses the creation. The window still gets WM_NCDESTROY and is then
    // unlinked directly, without WM_DESTROY.
    if (!SendSys(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (TWnd* dead = Find(h)) {
            SendSys(h, WM_NCDESTROY, 0, 0);
            if ((dead = Find(h))) Unlink(dead);
        }
        return nullptr;
    }
    ncCreated = true;
    if (TWnd* cw = Find(h)) {
        RECT r = cw->Rect;
        // WM_NCCALCSIZE shrinks the window rectangle to the client area, which is stored relative
        // to the window's corner and clamped so width and height are never negative. Example: Rect
        // (100,100)-(300,250) returned as (104,130)-(296,246) gives Client (4,30)-(196,146).
        SendSys(h, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
        if ((cw = Find(h))) {
            cw->Client = rtl::Rect(r.Left - cw->Rect.Left, r.Top - cw->Rect.Top, r.Right - cw->Rect.Left,
                                   r.Bottom - cw->Rect.Top);
            if (cw->Client.Right < cw->Client.Left) cw->Client.Right = cw->Client.Left;
            if (cw->Client.Bottom < cw->Client.Top) cw->Client.Bottom = cw->Client.Top;
        }
    }
    // Each Find(h) after a send guards against the procedure having destroyed the window during
    // that message; once the window is gone, creation reports nullptr.
    if (!Find(h)) return nullptr;
    // WM_NCCREATE has already succeeded here, so a -1 from WM_CREATE fails the creation through
    // the full DestroyWindow path.
    if (SendSys(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    TWnd* cw = Find(h);
    if (!cw) return nullptr;
    // WM_SIZE carries the client size and WM_MOVE the client origin in parent coordinates, each
    // packed into 16-bit halves by MAKELPARAM.
    SendSys(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cw->Client.Width(), cw->Client.Height()));
    if (!(cw = Find(h))) return nullptr;
    SendSys(h, WM_MOVE, 0, MAKELPARAM(cw->Rect.Left + cw->Client.Left, cw->Rect.Top + cw->Client.Top));
    if (!(cw = Find(h))) return nullptr;
    if (child && !(cw->ExStyle & WS_EX_NOPARENTNOTIFY))
        SendSys(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<int>(cw->Id)), reinterpret_cast<LPARAM>(h));
    // The stored style was kept hidden. The caller's WS_VISIBLE, WS_MAXIMIZE and WS_MINIMIZE are
    // applied here through ShowWindow, and children are shown without activation.
    if ((style & WS_VISIBLE) && Find(h)) {
        if (style & WS_MAXIMIZE) ShowWindow(h, SW_SHOWMAXIMIZED);
        else if (style & WS_MINIMIZE) ShowWindow(h, SW_SHOWMINNOACTIVE);
        else ShowWindow(h, child ? SW_SHOWNA : SW_SHOW);
    }
    return Find(h) ? h : nullptr;
}

} // namespace

// Resolves the class, picks the parent and owner, fills in defaults, and links the window into its
// parent's z-order and into Wnds. FinishCreate then sends the creation messages. The desktop class
// #32769 is refused like an unknown class.
HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND hwndParent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    auto& st = S();
    auto cls = FindClass(className);
    if (!cls || cls->Name == u"#32769") {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // HWND_MESSAGE makes a message-only window under MessageRoot and drops WS_CHILD. A WS_CHILD
    // window needs an existing real parent. For any other window, hwndParent becomes the owner,
    // taken as that window's top-level root.
    const bool messageOnly = hwndParent == HWND_MESSAGE;
    const bool child = (style & WS_CHILD) != 0 && !messageOnly;
    HWND parent = st.Desktop;
    HWND owner = nullptr;
    if (messageOnly) {
        parent = st.MessageRoot;
        style &= ~WS_CHILD;
    } else if (child) {
        if (!Find(hwndParent)) {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        parent = hwndParent;
    } else if (hwndParent) {
        TWnd* o = Root(Find(hwndParent));
        if (!o) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        owner = o->Handle;
    }

    // Top-level windows cascade through eight steps: (40,40), (66,66), and so on up to (222,222),
    // then the ninth starts again at (40,40). CW_USEDEFAULT in x also overrides y, and children
    // default to (0,0).
    if (x == CW_USEDEFAULT) {
        static int cascade = 0;
        x = y = child ? 0 : 40 + 26 * (cascade++ % 8);
    }
    // The default size is 640x480 for top-level windows and empty for children; negative sizes are
    // clamped to 0.
    if (width == CW_USEDEFAULT) {
        width = child ? 0 : 640;
        height = child ? 0 : 480;
    }
    width = std::max(width, 0);
    height = std::max(height, 0);

    auto w = std::make_unique<TWnd>();
    HWND h = NewHandle<HWND>();
    w->Handle = h;
    w->Class = cls;
    w->Proc = cls->Proc;
    // Visibility and the minimized and maximized bits are held back here; FinishCreate applies
    // them later through ShowWindow.
    w->Style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    // Children cannot be topmost, and only children take an id, read from the menu argument.
    w->ExStyle = child ? (exStyle & ~WS_EX_TOPMOST) : exStyle;
    w->Text = FromW(windowName);
    w->Parent = parent;
    w->Owner = owner;
    w->Instance = instance;
    w->Id = child ? static_cast<LONG_PTR>(reinterpret_cast<uintptr_t>(menu)) : 0;
    w->Rect = rtl::Bounds(x, y, width, height);
    w->Client = rtl::Rect(0, 0, width, height);
    w->NormalRect = w->Rect;
    w->MessageOnly = messageOnly;
    // Only top-level, non-message windows own a bitmap surface, sized by ResizeSurface.
    if (!child && !messageOnly) {
        w->Surface = std::make_unique<gr32::TBitmap32>();
        ResizeSurface(w.get());
    }
    TWnd* p = FindOrDesktop(parent);
    if (child) {
        p->Children.push_back(h); // children are created at the bottom of their siblings
    } else if (!messageOnly && !(w->ExStyle & WS_EX_TOPMOST)) {
        auto it = std::find_if(p->Children.begin(), p->Children.end(),
                               [](HWND c) { return !(Find(c)->ExStyle & WS_EX_TOPMOST); });
        p->Children.insert(it, h);
    } else {
        p->Children.insert(p->Children.begin(), h);
    }
    // The window is stored before any message is sent, so Find(h) already works inside
    // WM_NCCREATE.
    st.Wnds[h] = std::move(w);
    if (!child && !messageOnly) NormalizeTopLevelOrder();

    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    // Children receive their parent here and other windows their owner; style is the caller's
    // style, with the visibility bits the stored style lacks.
    cs.hwndParent = child ? parent : owner;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;

    TDispatchScope scope;
    bool ncCreated = false;
    try {
        return FinishCreate(h, cs, child, parent, style, ncCreated);
    } catch (...) {
        // A procedure that throws while its window is being made fails the creation:
        // the half-made window goes (as after WM_CREATE's -1), then the caller hears why.
        try {
            // Before WM_NCCREATE succeeded, only WM_NCDESTROY and an unlink are due. After it, the
            // full DestroyWindow runs, unless a destruction is already under way.
            if (!ncCreated) {
                if (Find(h)) SendSys(h, WM_NCDESTROY, 0, 0);
                if (TWnd* dead = Find(h)) Unlink(dead);
            } else if (TWnd* dead = Find(h); dead && !dead->Destroying) {
                DestroyWindow(h);
            }
        } catch (...) {
            // The first failure is the one the caller hears of.
        }
        throw;
    }
}

namespace {

// Flags the whole subtree before any message is sent. A re-entrant DestroyWindow on this window or
// any descendant then fails early instead of starting a second destruction.
void MarkDestroying(TWnd* w)
{
    w->Destroying = true;
    for (HWND c : w->Children)
        if (TWnd* cw = Find(c)) MarkDestroying(cw);
}

// Runs one step of a destruction. A step that throws does not stop the rest: the
// first exception is kept for the caller, and the destruction completes first.
template <class F> void DestroyStep(std::exception_ptr& first, F&& step)
{
    try {
        step();
    } catch (...) {
        if (!first) first = std::current_exception();
    }
}

// WM_DESTROY goes to the parent first and then down to each child. The walk uses a copy of the
// child list, because handlers may change it, and skips children already gone.
void SendDestroy(HWND h, std::exception_ptr& first)
{
    DestroyStep(first, [&] { SendSys(h, WM_DESTROY, 0, 0); });
    TWnd* w = Find(h);
    if (!w) return;
    const auto children = w->Children;
    for (HWND c : children)
        if (Find(c)) SendDestroy(c, first);
}

// Frees bottom-up. Children go first, then this window's timers and queued messages, then each
// global field that names it (Capture, Focus, Active, TrackWnd, MouseWnd, Click, CaretWnd,
// ClipOpen, ImeAssoc). Then come WM_NCDESTROY, the unlink and its device contexts. Because the
// fields are cleared first, the WM_NCDESTROY handler no longer finds the window in them.
void FreeWindow(HWND h, std::exception_ptr& first)
{
    TWnd* w = Find(h);
    if (!w) return;
    const auto children = w->Children;
    for (HWND c : children) FreeWindow(c, first);
    auto& st = S();
    st.Timers.erase(std::remove_if(st.Timers.begin(), st.Timers.end(), [h](const TTimer& t) { return t.Wnd == h; }),
                    st.Timers.end());
    DropWindowQueue(h);
    if (st.Capture == h) NoteCapture(nullptr);
    if (st.Focus == h) st.Focus = nullptr;
    if (st.Active == h) st.Active = nullptr;
    if (st.TrackWnd == h) st.TrackWnd = nullptr;
    if (st.MouseWnd == h) st.MouseWnd = nullptr;
    if (st.Click.Wnd == h) st.Click = TClick{};
    if (st.CaretWnd == h) st.CaretWnd = nullptr;
    if (st.ClipOpen == h) st.ClipOpen = nullptr;
    st.ImeAssoc.erase(h);
    DestroyStep(first, [&] { SendSys(h, WM_NCDESTROY, 0, 0); });
    if ((w = Find(h))) Unlink(w);
    for (auto it = st.DCs.begin(); it != st.DCs.end();) {
        if (it->second->Wnd == h) it = st.DCs.erase(it);
        else ++it;
    }
}

} // namespace

// Marks the subtree, destroys owned windows, hides the window, notifies the parent and moves
// activation and focus away. It then sends WM_DESTROY down the tree, frees everything bottom-up
// and refreshes the display. If any step threw, the first exception is rethrown at the end instead
// of returning TRUE.
BOOL DestroyWindow(HWND hwnd)
{
    TWnd* w = Find(hwnd);
    // A window already flagged Destroying counts as invalid. This ends recursion through owned
    // windows and through handlers that destroy again.
    if (!w || w->Destroying) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    TDispatchScope scope;
    MarkDestroying(w);
    auto& st = S();
    // A procedure that throws here does not leave a zombie: every step still runs
    // (children and WM_NCDESTROY included) and the first exception follows after.
    std::exception_ptr first;
    // Only top-level windows own others. The owned ones are collected first, because destroying
    // each one changes the desktop's child list.
    if (IsTopLevel(w)) {
        std::vector<HWND> owned;
        for (HWND c : FindOrDesktop(st.Desktop)->Children)
            if (TWnd* o = Find(c); o && o->Owner == hwnd) owned.push_back(c);
        for (HWND o : owned)
            if (Find(o) && !Find(o)->Destroying) DestroyStep(first, [&] { DestroyWindow(o); });
    }
    if ((w = Find(hwnd)) && (w->Style & WS_VISIBLE))
        DestroyStep(first, [&] {
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        });
    if ((w = Find(hwnd)) && w->IsChild() && !(w->ExStyle & WS_EX_NOPARENTNOTIFY))
        DestroyStep(first, [&] {
            SendSys(w->Parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, static_cast<int>(w->Id)),
                    reinterpret_cast<LPARAM>(hwnd));
        });
    if ((w = Find(hwnd))) {
        // Hidden windows can hold the activation and the focus too.
        if (st.Active == hwnd) DestroyStep(first, [&] { ActivateOther(hwnd); });
        TWnd* dw = Find(hwnd);
        // If focus is on the window or a descendant, it moves to the parent when that parent
        // exists and is not being destroyed; otherwise focus is cleared.
        if (dw && st.Focus && (st.Focus == hwnd || IsChild(hwnd, st.Focus))) {
            TWnd* p = dw->IsChild() ? Find(dw->Parent) : nullptr;
            DestroyStep(first, [&] { SetFocus(p && !p->Destroying ? p->Handle : nullptr); });
        }
    }
    if (Find(hwnd)) SendDestroy(hwnd, first);
    FreeWindow(hwnd, first);
    NotifyDisplay();
    if (first) std::rethrow_exception(first);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return FindOrDesktop(hwnd) != nullptr; }

// A window is Unicode unless SetWindowAnsiChars marked it; the roots always report TRUE.
BOOL IsWindowUnicode(HWND hwnd)
{
    const TWnd* w = FindOrDesktop(hwnd);
    return w && !w->AnsiChars ? TRUE : FALSE;
}

void SetWindowAnsiChars(HWND hwnd, bool ansi)
{
    if (TWnd* w = Find(hwnd)) w->AnsiChars = ansi;
}

void SetWindowDropDown(HWND hwnd, bool dropDown)
{
    // Applies only to top-level windows, and the display is refreshed only when the flag actually
    // changes.
    TWnd* w = Find(hwnd);
    if (!w || w->IsChild() || w->DropDown == dropDown) return;
    w->DropDown = dropDown;
    NotifyDisplay();
}

void SetWindowDocked(HWND hwnd, bool docked)
{
    // Unlike drop-down, this flag applies to children too; the display is refreshed only on a real
    // change.
    TWnd* w = Find(hwnd);
    if (!w || w->Docked == docked) return;
    w->Docked = docked;
    NotifyDisplay();
}

BOOL IsWindowVisible(HWND hwnd)
{
    TWnd* w = FindOrDesktop(hwnd);
    // Of the two roots, only the desktop reports visible; the message root gives FALSE.
    return w && (w->IsDesktop ? !w->MessageOnly && w->Handle == S().Desktop : Visible(w));
}

BOOL IsWindowEnabled(HWND hwnd)
{
    TWnd* w = FindOrDesktop(hwnd);
    return w && !(w->Style & WS_DISABLED);
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    TWnd* w = Find(hwnd);
    if (!w) return FALSE;
    const bool wasDisabled = (w->Style & WS_DISABLED) != 0;
    // Returns the previous disabled state, so TRUE means the window was disabled. Asking for the
    // state it already has sends nothing.
    if (wasDisabled == !enable) return wasDisabled;
    // A window being disabled first hears WM_CANCELMODE, whose default ends its
    // capture and the system's modes it runs.
    if (!enable) {
        SendSys(hwnd, WM_CANCELMODE, 0, 0);
        // If WM_CANCELMODE destroyed the window, the call returns FALSE and no style changes.
        if (!(w = Find(hwnd))) return FALSE;
    }
    if (enable) w->Style &= ~WS_DISABLED;
    else w->Style |= WS_DISABLED;
    SendSys(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsIconic(HWND hwnd)
{
    TWnd* w = Find(hwnd);
    return w && (w->Style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hwnd)
{
    TWnd* w = Find(hwnd);
    return w && (w->Style & WS_MAXIMIZE);
}

// Walks up the parent chain of a child. The walk ends at the first non-child, or at a root, which
// Find does not return.
BOOL IsChild(HWND parent, HWND hwnd)
{
    TWnd* w = Find(hwnd);
    while (w && w->IsChild()) {
        if (w->Parent == parent) return TRUE;
        w = Find(w->Parent);
    }
    return FALSE;
}

LONG_PTR GetWindowLong(HWND hwnd, int index)
{
    TWnd* w = FindOrDesktop(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->Proc);
    case GWL_STYLE: return static_cast<LONG_PTR>(w->Style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->ExStyle);
    case GWL_USERDATA: return w->UserData;
    case GWL_ID: return w->Id;
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->Instance);
    case GWL_HWNDPARENT:
        // Children report their parent here and other windows their owner.
        return reinterpret_cast<LONG_PTR>(w->IsChild() ? w->Parent : w->Owner);
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
}

LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value)
{
    TWnd* w = Find(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // The old value is read before anything changes, and that is what the call returns.
    LONG_PTR old = GetWindowLong(hwnd, index);
    switch (index) {
    case GWL_WNDPROC: w->Proc = reinterpret_cast<WNDPROC>(value); break;
    case GWL_USERDATA: w->UserData = value; break;
    case GWL_ID: w->Id = value; break;
    case GWL_HINSTANCE: w->Instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWL_HWNDPARENT:
        // Only non-child windows take an owner, resolved to the given window's top-level root. A
        // window named as its own owner, or an unknown handle, clears the owner.
        if (!w->IsChild()) {
            TWnd* o = Root(Find(reinterpret_cast<HWND>(value)));
            w->Owner = o && o != w ? o->Handle : nullptr;
            NormalizeTopLevelOrder();
        }
        break;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        // The WM_STYLECHANGING handler may edit styleNew, and the edited value is what gets stored
        // and then reported in WM_STYLECHANGED.
        STYLESTRUCT ss{static_cast<DWORD>(old), static_cast<DWORD>(value)};
        SendSys(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(static_cast<intptr_t>(index)),
                reinterpret_cast<LPARAM>(&ss));
        if (!(w = Find(hwnd))) return 0;
        if (index == GWL_STYLE) {
            w->Style = ss.styleNew;
        } else {
            // Children cannot become topmost. Dropping WS_EX_LAYERED also resets the layer mode
            // and empties the layer picture.
            if (w->IsChild()) ss.styleNew &= ~WS_EX_TOPMOST;
            const bool wasLayered = (w->ExStyle & WS_EX_LAYERED) != 0;
            w->ExStyle = ss.styleNew;
            if (wasLayered && !(w->ExStyle & WS_EX_LAYERED)) {
                w->LayerMode = TLayerMode::None;
                w->LayerPicture.SetSize(0, 0);
            }
        }
        SendSys(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(static_cast<intptr_t>(index)),
                reinterpret_cast<LPARAM>(&ss));
        NotifyDisplay();
        break;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
    return old;
}

// A child reports its parent and a popup its owner. Any other top-level window reports nullptr,
// even when it has an owner.
HWND GetParent(HWND hwnd)
{
    TWnd* w = Find(hwnd);
    if (!w) return nullptr;
    if (w->IsChild()) return w->Parent;
    if (w->Style & WS_POPUP) return w->Owner;
    return nullptr;
}

HWND SetParent(HWND hwnd, HWND newParent)
{
    TWnd* w = Find(hwnd);
    auto& st = S();
    TWnd* np = newParent ? Find(newParent) : FindOrDesktop(st.Desktop);
    // A null newParent means the desktop. Moving a window under itself or under one of its own
    // descendants is refused.
    if (!w || !np || np == w || IsChild(hwnd, newParent)) return nullptr;
    HWND old = w->Parent;
    const bool wasVisible = (w->Style & WS_VISIBLE) != 0;
    // The window is hidden for the move and shown again afterwards without activation; it joins
    // the front of its new sibling list.
    if (wasVisible) ShowWindow(hwnd, SW_HIDE);
    if (!(w = Find(hwnd))) return nullptr;
    if (TWnd* op = FindOrDesktop(old)) {
        auto& c = op->Children;
        c.erase(std::remove(c.begin(), c.end(), hwnd), c.end());
    }
    w->Parent = np->Handle;
    // Moving to the desktop clears WS_CHILD and gives the window a surface if it has none. Moving
    // under a window sets WS_CHILD and drops the owner, the topmost flag and the surface.
    if (np->IsDesktop) {
        w->Style &= ~WS_CHILD;
        if (!w->Surface) {
            w->Surface = std::make_unique<gr32::TBitmap32>();
            ResizeSurface(w);
        }
        np->Children.insert(np->Children.begin(), hwnd);
        NormalizeTopLevelOrder();
    } else {
        w->Style |= WS_CHILD;
        w->Owner = nullptr;
        w->ExStyle &= ~WS_EX_TOPMOST;
        w->Surface.reset();
        np->Children.insert(np->Children.begin(), hwnd);
    }
    if (wasVisible) ShowWindow(hwnd, SW_SHOWNA);
    // A previous parent of the desktop is reported as nullptr, the same value as a failure.
    return old == st.Desktop ? nullptr : old;
}

HWND GetAncestor(HWND hwnd, UINT flags)
{
    TWnd* w = Find(hwnd);
    if (!w) return nullptr;
    switch (flags) {
    case GA_PARENT: return w->Parent;
    case GA_ROOT: return Root(w)->Handle;
    case GA_ROOTOWNER: {
        TWnd* r = Root(w);
        while (r->Owner && Find(r->Owner)) r = Find(r->Owner);
        return r->Handle;
    }
    default: return nullptr;
    }
}

HWND GetWindow(HWND hwnd, UINT cmd)
{
    TWnd* w = FindOrDesktop(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (cmd == GW_CHILD) return w->Children.empty() ? nullptr : w->Children.front();
    if (cmd == GW_OWNER) return w->Owner;
    TWnd* p = FindOrDesktop(w->Parent);
    if (!p) return nullptr;
    // Sibling commands work within the parent's Children list, front first: GW_HWNDNEXT is the
    // sibling after this window, and GW_HWNDPREV the one before it.
    const auto& sib = p->Children;
    const auto it = std::find(sib.begin(), sib.end(), hwnd);
    switch (cmd) {
    case GW_HWNDFIRST: return sib.front();
    case GW_HWNDLAST: return sib.back();
    case GW_HWNDNEXT: return it == sib.end() || it + 1 == sib.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == sib.begin() || it == sib.end() ? nullptr : *(it - 1);
    default: SetLastError(ERROR_INVALID_GW_COMMAND); return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd)
{
    return GetWindow(hwnd ? hwnd : S().Desktop, GW_CHILD);
}

HWND GetDesktopWindow() { return S().Desktop; }

namespace {

// Depth-first in pre-order: each child is reported, then its descendants, then the next sibling.
// The list is copied so callbacks may destroy windows, and a false from the callback stops the
// whole walk.
bool EnumRec(HWND parent, WNDENUMPROC proc, LPARAM lParam)
{
    TWnd* p = FindOrDesktop(parent);
    if (!p) return true;
    const auto children = p->Children;
    for (HWND c : children) {
        if (!Find(c)) continue;
        if (!proc(c, lParam)) return false;
        if (!EnumRec(c, proc, lParam)) return false;
    }
    return true;
}

} // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam)
{
    if (!proc) return FALSE;
    // A null parent enumerates every window under the desktop. The result is TRUE even when the
    // callback stopped early.
    EnumRec(parent ? parent : S().Desktop, proc, lParam);
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam)
{
    if (!proc) return FALSE;
    // Only top-level windows are visited, front to back, over a copy of the list.
    const auto tops = FindOrDesktop(S().Desktop)->Children;
    for (HWND h : tops)
        if (Find(h) && !proc(h, lParam)) break;
    return TRUE;
}

HWND FindWindow(LPCWSTR className, LPCWSTR windowName)
{
    // A class given by name or atom must exist, or nothing matches. The title must match exactly,
    // case included, and a null criterion matches any window.
    auto cls = className ? FindClass(className) : nullptr;
    if (className && !cls) return nullptr;
    for (HWND h : FindOrDesktop(S().Desktop)->Children) {
        TWnd* w = Find(h);
        if (!w || (cls && w->Class != cls)) continue;
        if (windowName && w->Text != windowName) continue;
        return h;
    }
    return nullptr;
}

BOOL SetWindowText(HWND hwnd, LPCWSTR text)
{
    if (!Find(hwnd)) return FALSE;
    // The text goes through WM_SETTEXT, so the procedure decides what is stored; null is sent as
    // an empty string.
    return SendSys(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, LPWSTR buffer, int maxCount)
{
    if (!Find(hwnd) || !buffer || maxCount <= 0) return 0;
    // The result is whatever the procedure answers to WM_GETTEXT, with maxCount passed as the
    // buffer size.
    return static_cast<int>(SendSys(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd)
{
    if (!Find(hwnd)) return 0;
    return static_cast<int>(SendSys(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// ---- Resetting -------------------------------------------------------------------

size_t WindowCount()
{
    // Counts every real window and leaves out the two roots.
    size_t n = 0;
    for (auto& [h, w] : S().Wnds)
        if (!w->IsDesktop) ++n;
    return n;
}

} // namespace win
