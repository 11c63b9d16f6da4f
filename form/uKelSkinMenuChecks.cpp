#include "form/uKelSkinMenuChecks.h"

#include "platform/vcl/Registry.h"
#include "platform/win/WinUser.h"

namespace kelskin {

bool IsCompositionEnabled()
{
    win::OSVERSIONINFO version;
    if (!win::GetVersionEx(&version) || version.dwMajorVersion < 6) return false;
    const win::HMODULE library = win::LoadLibrary(u"dwmapi.dll");
    if (!library) return false;
    struct TFree {
        win::HMODULE Library;
        ~TFree() { win::FreeLibrary(Library); }
    } release{library};
    using TDwmIsCompositionEnabled = win::HRESULT (*)(win::BOOL*);
    const auto ask = reinterpret_cast<TDwmIsCompositionEnabled>(win::GetProcAddress(library, "DwmIsCompositionEnabled"));
    if (!ask) return false;
    win::BOOL enabled = 0;
    return ask(&enabled) == win::S_OK && enabled != 0;
}

bool IsThemeInactive()
{
    vcl::TRegistry reg(win::KEY_READ);
    reg.SetRootKey(win::HKEY_CURRENT_USER);
    if (!reg.OpenKey(u"Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", false)) return false;
    return reg.ReadString(u"ThemeActive") == u"0";
}

} // namespace kelskin
