// Monitors, metrics, parameters, colours, the registry store, version, stand-in
// modules, cursors; resetting for tests.
#include "platform/win/Internal.h"
#include "platform/win/WinGdi.h"

#include "platform/base/WholeFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace win {

using namespace detail;

namespace {

constexpr uintptr_t MonitorBase = 0x7F000000;

std::vector<display::TMonitor> Monitors()
{
    return display::Current().Monitors();
}

HMONITOR MonitorHandle(size_t index)
{
    return reinterpret_cast<HMONITOR>(MonitorBase + index * 4);
}

int64_t DistanceSq(const TRect& r, POINT p)
{
    const int64_t dx = p.X < r.Left ? r.Left - p.X : p.X >= r.Right ? p.X - r.Right + 1 : 0;
    const int64_t dy = p.Y < r.Top ? r.Top - p.Y : p.Y >= r.Bottom ? p.Y - r.Bottom + 1 : 0;
    return dx * dx + dy * dy;
}


// Metrics that do not depend on the monitors.
struct TMetric { int Index; int Value; };
const TMetric DefaultMetrics[] = {
    {SM_CXVSCROLL, 17}, {SM_CYHSCROLL, 17}, {SM_CYCAPTION, 19}, {SM_CXBORDER, 1}, {SM_CYBORDER, 1},
    {SM_CXDLGFRAME, 3}, {SM_CYDLGFRAME, 3}, {SM_CYVTHUMB, 17}, {SM_CXHTHUMB, 17}, {SM_CXICON, 32},
    {SM_CYICON, 32}, {SM_CXCURSOR, 32}, {SM_CYCURSOR, 32}, {SM_CYMENU, 19}, {SM_CYVSCROLL, 17},
    {SM_CXHSCROLL, 17}, {SM_SWAPBUTTON, 0}, {SM_CXMIN, 112}, {SM_CYMIN, 27}, {SM_CXSIZE, 18},
    {SM_CYSIZE, 18}, {SM_CXFRAME, 4}, {SM_CYFRAME, 4}, {SM_CXMINTRACK, 112}, {SM_CYMINTRACK, 27},
    {SM_CXDOUBLECLK, 4}, {SM_CYDOUBLECLK, 4}, {SM_CXEDGE, 2}, {SM_CYEDGE, 2}, {SM_CXSMICON, 16},
    {SM_CYSMICON, 16}, {SM_CYSMCAPTION, 15}, {SM_CXSMSIZE, 15}, {SM_CYSMSIZE, 15}, {SM_CXMENUSIZE, 19},
    {SM_CYMENUSIZE, 19}, {SM_CXDRAG, 4}, {SM_CYDRAG, 4}, {SM_CXMENUCHECK, 13}, {SM_CYMENUCHECK, 13},
    {SM_CXPADDEDBORDER, 0},
};

// The standard cursors LoadCursor knows.
const uintptr_t StandardCursors[] = {32512, 32513, 32514, 32515, 32516, 32642, 32643,
                                     32644, 32645, 32646, 32648, 32649, 32650, 32651};

std::optional<display::TCursorShape> CursorShape(uintptr_t id)
{
    using enum display::TCursorShape;
    static const std::pair<uintptr_t, display::TCursorShape> shapes[] = {
        {32512, Arrow},    {32513, IBeam},    {32514, Wait},   {32515, Cross},       {32516, UpArrow},
        {32642, SizeNWSE}, {32643, SizeNESW}, {32644, SizeWE}, {32645, SizeNS},      {32646, SizeAll},
        {32648, No},       {32649, Hand},     {32650, AppStarting}, {32651, Help}};
    for (const auto& [i, s] : shapes)
        if (i == id) return s;
    return std::nullopt;
}

String ModuleKey(const String& name)
{
    String n = Lower(name);
    const size_t slash = n.find_last_of(u"\\/");
    if (slash != String::npos) n = n.substr(slash + 1);
    if (n.find(u'.') == String::npos) n += u".dll";
    return n;
}

String KeyPath(const String& path)
{
    String p = Lower(path);
    std::replace(p.begin(), p.end(), u'/', u'\\');
    while (!p.empty() && p.back() == u'\\') p.pop_back();
    while (!p.empty() && p.front() == u'\\') p.erase(p.begin());
    return p;
}

void DefaultStandIns()
{
    RegisterStandIn(u"user32", "UpdateLayeredWindow", reinterpret_cast<FARPROC>(&UpdateLayeredWindow));
    RegisterStandIn(u"user32", "SetLayeredWindowAttributes", reinterpret_cast<FARPROC>(&SetLayeredWindowAttributes));
    RegisterStandIn(u"user32", "GetLayeredWindowAttributes", reinterpret_cast<FARPROC>(&GetLayeredWindowAttributes));
    RegisterStandIn(u"msimg32", "AlphaBlend", reinterpret_cast<FARPROC>(&AlphaBlend));
    RegisterStandIn(u"dwmapi", "DwmIsCompositionEnabled", reinterpret_cast<FARPROC>(&DwmIsCompositionEnabled));
}

constexpr LCID EnglishUS = 1033;

// POSIX locale names (language_TERRITORY) and their Windows locale identifiers. The
// first row of a language is its answer when the territory is missing or unknown.
struct TLocaleRow { const char* Name; LCID Lcid; };
const TLocaleRow LocaleRows[] = {
    {"en_US", 1033}, {"en_GB", 2057}, {"en_AU", 3081}, {"en_CA", 4105}, {"en_NZ", 5129},
    {"en_IE", 6153}, {"en_ZA", 7177}, {"en_IN", 16393}, {"en_SG", 18441},
    {"zh_CN", 2052}, {"zh_TW", 1028}, {"zh_HK", 3076}, {"zh_SG", 4100}, {"zh_MO", 5124},
    {"ja_JP", 1041}, {"ko_KR", 1042},
    {"de_DE", 1031}, {"de_CH", 2055}, {"de_AT", 3079}, {"de_LU", 4103},
    {"fr_FR", 1036}, {"fr_BE", 2060}, {"fr_CA", 3084}, {"fr_CH", 4108}, {"fr_LU", 5132},
    {"es_ES", 3082}, {"es_MX", 2058}, {"es_AR", 11274},
    {"it_IT", 1040}, {"it_CH", 2064}, {"pt_BR", 1046}, {"pt_PT", 2070},
    {"nl_NL", 1043}, {"nl_BE", 2067}, {"ru_RU", 1049}, {"uk_UA", 1058}, {"pl_PL", 1045},
    {"cs_CZ", 1029}, {"sk_SK", 1051}, {"hu_HU", 1038}, {"ro_RO", 1048}, {"bg_BG", 1026},
    {"el_GR", 1032}, {"tr_TR", 1055}, {"sv_SE", 1053}, {"da_DK", 1030}, {"fi_FI", 1035},
    {"nb_NO", 1044}, {"nn_NO", 2068}, {"is_IS", 1039}, {"et_EE", 1061}, {"lv_LV", 1062},
    {"lt_LT", 1063}, {"sl_SI", 1060}, {"hr_HR", 1050}, {"sr_RS", 9242}, {"he_IL", 1037},
    {"ar_SA", 1025}, {"ar_EG", 3073}, {"fa_IR", 1065}, {"hi_IN", 1081}, {"th_TH", 1054},
    {"vi_VN", 1066}, {"id_ID", 1057}, {"ms_MY", 1086}, {"ca_ES", 1027}, {"eu_ES", 1069},
    {"gl_ES", 1110},
};

// "zh_CN.UTF-8", "de_DE@euro", "ja": the identifier of the language and territory,
// else of the language alone; "C", "POSIX" and anything unknown are English (US).
LCID LocaleNameToLCID(std::string_view name)
{
    name = name.substr(0, name.find_first_of(".@"));
    const std::string_view language = name.substr(0, name.find('_'));
    if (language.empty()) return EnglishUS;
    const TLocaleRow* first = nullptr;
    for (const auto& row : LocaleRows) {
        const std::string_view rowName = row.Name;
        if (rowName == name) return row.Lcid;
        if (!first && rowName.substr(0, rowName.find('_')) == language) first = &row;
    }
    return first ? first->Lcid : EnglishUS;
}

} // namespace

namespace detail {

void ResetDefaults()
{
    auto& st = S();
    std::fill(std::begin(st.Metrics), std::end(st.Metrics), 0);
    std::fill(std::begin(st.MetricSet), std::end(st.MetricSet), false);
    for (const auto& m : DefaultMetrics) {
        st.Metrics[m.Index] = m.Value;
        st.MetricSet[m.Index] = true;
    }
    // One table of default colours for the whole project: the picture library's.
    for (int i = 0; i <= COLOR_ENDCOLORS; ++i) st.SysColors[i] = static_cast<COLORREF>(gr32::DefaultSysColor(i)) & 0xFFFFFF;
    st.Spi = {{SPI_GETMENUANIMATION, TRUE},   {SPI_GETMENUFADE, TRUE},        {SPI_GETSELECTIONFADE, TRUE},
              {SPI_GETTOOLTIPANIMATION, TRUE}, {SPI_GETTOOLTIPFADE, TRUE},     {SPI_GETCOMBOBOXANIMATION, TRUE},
              {SPI_GETDRAGFULLWINDOWS, TRUE},  {SPI_GETKEYBOARDCUES, FALSE},   {SPI_GETFLATMENU, FALSE},
              {SPI_GETDROPSHADOW, TRUE}};
    st.VersionMajor = 6;
    st.VersionMinor = 1;
    st.VersionBuild = 7601;
    st.DefaultLCID.reset();
    st.AnsiCodePage = 1252;
    st.PendingHighSurrogate = 0;
    st.CompositionEnabled.reset();
    st.Registry.clear();
    st.OpenKeys.clear();
    st.StandIns.clear();
    DefaultStandIns();
}

} // namespace detail

void ResetWindowSystem()
{
    auto& st = S();
    DestroyAll();
    st.Posted.clear();
    st.Input.clear();
    st.QuitPending = false;
    st.QuitCode = 0;
    st.Timers.clear();
    st.Hooks.clear();
    ResetInput();
    st.InSend = 0;
    st.LastMsg = MSG{};
    st.LastError = 0;
    st.Capture = st.Focus = st.Active = st.Deactivating = nullptr;
    st.Cursor = nullptr;
    ResetServices();
    ResetDefaults();
    st.RegistryLoaded = true; // tests start from an empty store, never the user's file
    LinkDisplay();
}

// ---- Monitors --------------------------------------------------------------------

HMONITOR MonitorFromPoint(POINT pt, DWORD flags)
{
    const auto mons = Monitors();
    size_t best = 0;
    int64_t bestDist = -1;
    for (size_t i = 0; i < mons.size(); ++i) {
        if (rtl::PtInRect(mons[i].Monitor, pt)) return MonitorHandle(i);
        const int64_t d = DistanceSq(mons[i].Monitor, pt);
        if (bestDist < 0 || d < bestDist) { bestDist = d; best = i; }
    }
    if (flags == MONITOR_DEFAULTTONEAREST) return MonitorHandle(best);
    if (flags == MONITOR_DEFAULTTOPRIMARY) return MonitorHandle(0);
    return nullptr;
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags)
{
    if (!rect) return nullptr;
    const auto mons = Monitors();
    int64_t bestArea = 0;
    size_t best = 0;
    for (size_t i = 0; i < mons.size(); ++i) {
        TRect in;
        if (rtl::IntersectRect(in, mons[i].Monitor, *rect)) {
            const int64_t a = int64_t(in.Width()) * in.Height();
            if (a > bestArea) { bestArea = a; best = i; }
        }
    }
    if (bestArea > 0) return MonitorHandle(best);
    const POINT centre{rect->Left + rect->Width() / 2, rect->Top + rect->Height() / 2};
    return MonitorFromPoint(centre, flags);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags)
{
    TWnd* w = Find(hwnd);
    if (!w) return flags == MONITOR_DEFAULTTONULL ? nullptr : MonitorHandle(0);
    RECT r;
    if (IsIconic(hwnd)) r = Root(w)->NormalRect;
    else GetWindowRect(hwnd, &r);
    if (rtl::IsRectEmpty(r)) return MonitorFromPoint(r.TopLeft(), flags);
    return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info)
{
    const auto mons = Monitors();
    const uintptr_t v = reinterpret_cast<uintptr_t>(monitor);
    if (!info || v < MonitorBase || (v - MonitorBase) % 4 != 0) return FALSE;
    const size_t i = (v - MonitorBase) / 4;
    if (i >= mons.size()) return FALSE;
    info->rcMonitor = mons[i].Monitor;
    info->rcWork = mons[i].Work;
    info->dwFlags = i == 0 ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

// ---- Metrics, parameters, colours ------------------------------------------------

int GetSystemMetrics(int index)
{
    auto& st = S();
    if (index < 0 || index >= SM_COUNT) return 0;
    const auto mons = Monitors();
    const TRect primary = mons.front().Monitor, work = mons.front().Work;
    const TRect vs = display::VirtualScreen(mons);
    switch (index) {
    case SM_CXSCREEN: return primary.Width();
    case SM_CYSCREEN: return primary.Height();
    case SM_CXFULLSCREEN: return work.Width();
    case SM_CYFULLSCREEN: return work.Height() - st.Metrics[SM_CYCAPTION];
    case SM_CXMAXIMIZED: return work.Width() + 2 * st.Metrics[SM_CXFRAME];
    case SM_CYMAXIMIZED: return work.Height() + 2 * st.Metrics[SM_CYFRAME];
    case SM_CXMAXTRACK: return vs.Width() + 2 * st.Metrics[SM_CXFRAME];
    case SM_CYMAXTRACK: return vs.Height() + 2 * st.Metrics[SM_CYFRAME];
    case SM_XVIRTUALSCREEN: return vs.Left;
    case SM_YVIRTUALSCREEN: return vs.Top;
    case SM_CXVIRTUALSCREEN: return vs.Width();
    case SM_CYVIRTUALSCREEN: return vs.Height();
    case SM_CMONITORS: return static_cast<int>(mons.size());
    default: return st.Metrics[index];
    }
}

void SetSystemMetric(int index, int value)
{
    if (index < 0 || index >= SM_COUNT) throw rtl::EArgumentException("Unknown system metric");
    auto& st = S();
    st.Metrics[index] = value;
    st.MetricSet[index] = true;
}

UINT GetDoubleClickTime() { return 500; }

BOOL SystemParametersInfo(UINT action, UINT, LPVOID pvParam, UINT)
{
    auto& st = S();
    if (action == SPI_GETWORKAREA) {
        if (!pvParam) return FALSE;
        *static_cast<RECT*>(pvParam) = Monitors().front().Work;
        return TRUE;
    }
    if (action == SPI_GETWHEELSCROLLLINES) {
        if (!pvParam) return FALSE;
        *static_cast<UINT*>(pvParam) = 3;
        return TRUE;
    }
    if (st.Spi.count(action)) {
        if (!pvParam) return FALSE;
        *static_cast<BOOL*>(pvParam) = st.Spi[action];
        return TRUE;
    }
    // The setters are the getter's number + 1 and take the value in pvParam itself.
    if (st.Spi.count(action - 1) &&
        (action == SPI_SETMENUANIMATION || action == SPI_SETMENUFADE || action == SPI_SETSELECTIONFADE)) {
        st.Spi[action - 1] = pvParam ? TRUE : FALSE;
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

COLORREF GetSysColor(int index)
{
    if (index < 0 || index > COLOR_ENDCOLORS) return 0;
    return S().SysColors[index];
}

HBRUSH GetSysColorBrush(int index)
{
    if (index < 0 || index > COLOR_ENDCOLORS) return nullptr;
    return S().SysBrushes[index];
}

BOOL SetSysColors(int count, const int* indices, const COLORREF* colors)
{
    if (count < 0 || (count > 0 && (!indices || !colors))) return FALSE;
    for (int i = 0; i < count; ++i)
        if (indices[i] < 0 || indices[i] > COLOR_ENDCOLORS) return FALSE;
    for (int i = 0; i < count; ++i) S().SysColors[indices[i]] = colors[i] & 0xFFFFFF;
    // From now on a system colour in a TColor resolves through this table.
    gr32::SetSysColorResolver([](int index) { return static_cast<gr32::TColor>(GetSysColor(index)); });
    return TRUE;
}

// ---- Registry --------------------------------------------------------------------

void SetRegistryValue(const String& keyPath, const String& name, const String& value)
{
    auto& st = S();
    st.RegistryLoaded = true;
    const String n = name == u"@" ? String() : name;
    st.Registry[KeyPath(keyPath)].Values[Lower(n)] = {n, value};
}

void ClearRegistry()
{
    auto& st = S();
    st.Registry.clear();
    st.RegistryLoaded = true;
}

std::string DefaultRegistryFile()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/kelskin/registry.ini";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.config/kelskin/registry.ini";
}

void LoadRegistryFile(const std::string& fileName)
{
    S().RegistryLoaded = true;
    std::vector<uint8_t> bytes;
    try {
        bytes = rtl::ReadWholeFile(fileName, MaxRegistryFileBytes);
    } catch (const std::exception& e) {
        // A missing store is an empty one; anything else is told once, then empty too.
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(fileName, ec)))
            std::fprintf(stderr, "registry store not read: %s\n", e.what());
        return;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    String key;
    bool inKey = false;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        std::string line(text.substr(at, end - at));
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            key = rtl::Utf8ToString(line.substr(1, line.size() - 2));
            inKey = true;
            S().Registry[KeyPath(key)];
            continue;
        }
        const size_t eq = line.find('=');
        if (!inKey || eq == std::string::npos) continue;
        SetRegistryValue(key, rtl::Utf8ToString(line.substr(0, eq)), rtl::Utf8ToString(line.substr(eq + 1)));
    }
}

LONG RegOpenKeyEx(HKEY key, LPCWSTR subKey, DWORD, DWORD, PHKEY result)
{
    auto& st = S();
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if (!st.RegistryLoaded) LoadRegistryFile(DefaultRegistryFile());
    String base;
    if (key == HKEY_CURRENT_USER) base.clear();
    else if (st.OpenKeys.count(key)) base = st.OpenKeys[key];
    else return key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_HANDLE;
    String path = KeyPath(FromW(subKey));
    if (!base.empty()) path = path.empty() ? base : base + u"\\" + path;
    bool exists = path.empty();
    for (const auto& [k, v] : st.Registry)
        if (k == path || (k.size() > path.size() && k.compare(0, path.size(), path) == 0 && k[path.size()] == u'\\'))
            exists = true;
    if (!exists) return ERROR_FILE_NOT_FOUND;
    HKEY h = NewHandle<HKEY>();
    st.OpenKeys[h] = path;
    *result = h;
    return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, LPCWSTR valueName, DWORD*, DWORD* type, BYTE* data, DWORD* cbData)
{
    auto& st = S();
    String path;
    if (key == HKEY_CURRENT_USER) path.clear();
    else if (st.OpenKeys.count(key)) path = st.OpenKeys[key];
    else return ERROR_INVALID_HANDLE;
    auto k = st.Registry.find(path);
    if (k == st.Registry.end()) return ERROR_FILE_NOT_FOUND;
    auto v = k->second.Values.find(Lower(FromW(valueName)));
    if (v == k->second.Values.end()) return ERROR_FILE_NOT_FOUND;
    const String& value = v->second.second;
    const DWORD needed = static_cast<DWORD>((value.size() + 1) * sizeof(char16_t));
    if (type) *type = REG_SZ;
    if (!data) {
        if (cbData) *cbData = needed;
        return ERROR_SUCCESS;
    }
    if (!cbData) return ERROR_INVALID_PARAMETER;
    if (*cbData < needed) {
        *cbData = needed;
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, value.c_str(), needed);
    *cbData = needed;
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key)
{
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT) return ERROR_SUCCESS;
    return S().OpenKeys.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// ---- Version, modules ------------------------------------------------------------

BOOL GetVersionEx(OSVERSIONINFO* info)
{
    if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto& st = S();
    info->dwMajorVersion = st.VersionMajor;
    info->dwMinorVersion = st.VersionMinor;
    info->dwBuildNumber = st.VersionBuild;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::fill(std::begin(info->szCSDVersion), std::end(info->szCSDVersion), u'\0');
    return TRUE;
}

LCID GetSystemDefaultLCID()
{
    if (S().DefaultLCID) return *S().DefaultLCID;
    // The locale the process's messages follow: the first of these that is set.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return LocaleNameToLCID(value);
    }
    return EnglishUS;
}

void SetSystemDefaultLCID(std::optional<LCID> lcid) { S().DefaultLCID = lcid; }

void SetCompositionEnabled(bool enabled) { S().CompositionEnabled = enabled; }

HRESULT DwmIsCompositionEnabled(BOOL* enabled)
{
    if (!enabled) return E_INVALIDARG;
    const auto& forced = S().CompositionEnabled;
    *enabled = (forced ? *forced : display::Current().ComposesWindows()) ? TRUE : FALSE;
    return S_OK;
}

void SetVersion(DWORD major, DWORD minor, DWORD build)
{
    auto& st = S();
    st.VersionMajor = major;
    st.VersionMinor = minor;
    st.VersionBuild = build;
}

void RegisterStandIn(const String& module, const std::string& procName, FARPROC proc)
{
    auto& st = S();
    const String key = ModuleKey(module);
    st.StandIns[key][procName] = proc;
    if (!st.Modules.count(key)) st.Modules[key] = NewHandle<HMODULE>();
}

void ClearStandIns() { S().StandIns.clear(); }

HMODULE LoadLibrary(LPCWSTR fileName)
{
    auto& st = S();
    if (!fileName) return nullptr;
    const String key = ModuleKey(fileName);
    if (!st.StandIns.count(key)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return st.Modules[key];
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    auto& st = S();
    if (!procName) return nullptr;
    for (const auto& [key, h] : st.Modules) {
        if (h != module) continue;
        auto m = st.StandIns.find(key);
        if (m == st.StandIns.end()) break;
        auto p = m->second.find(procName);
        if (p != m->second.end()) return p->second;
        break;
    }
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

BOOL FreeLibrary(HMODULE module)
{
    for (const auto& [key, h] : S().Modules)
        if (h == module) return TRUE;
    return FALSE;
}

// ---- Cursors ---------------------------------------------------------------------

HCURSOR LoadCursor(HINSTANCE instance, LPCWSTR name)
{
    if (instance || !IS_INTRESOURCE(name)) return nullptr;
    const auto id = reinterpret_cast<uintptr_t>(name);
    if (std::find(std::begin(StandardCursors), std::end(StandardCursors), id) == std::end(StandardCursors))
        return nullptr;
    auto& c = S().Cursors;
    auto it = c.find(id);
    if (it != c.end()) return it->second;
    return c[id] = NewHandle<HCURSOR>();
}

HCURSOR SetCursor(HCURSOR cursor)
{
    auto& st = S();
    HCURSOR old = st.Cursor;
    st.Cursor = cursor;
    // Every call reaches the display (it may have been replaced since the last one);
    // a display that shows the shape already does nothing.
    for (const auto& [id, h] : st.Cursors)
        if (h == cursor && cursor) {
            if (auto shape = CursorShape(id)) display::Current().SetCursorShape(*shape);
            break;
        }
    return old;
}

HCURSOR GetCursor() { return S().Cursor; }

BOOL GetCursorPos(POINT* pt)
{
    if (!pt) return FALSE;
    *pt = display::Current().CursorPos();
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    const TRect vs = display::VirtualScreen(Monitors());
    display::Current().SetCursorPos({std::clamp(x, vs.Left, vs.Right - 1), std::clamp(y, vs.Top, vs.Bottom - 1)});
    return TRUE;
}

} // namespace win
