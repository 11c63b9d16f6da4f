#include "platform/vcl/Registry.h"

#include "platform/win/WinUser.h"

#include <string>

namespace vcl {

void TRegistry::SetRootKey(win::HKEY Value)
{
    if (Value == FRootKey) return;
    CloseKey();
    FRootKey = Value;
}

bool TRegistry::OpenKey(const String& Key, bool)
{
    const bool relative = Key.empty() || Key[0] != u'\\';
    String path = relative ? Key : Key.substr(1);
    win::HKEY key = nullptr;
    if (win::RegOpenKeyEx(BaseKey(relative), path.c_str(), 0, FAccess, &key) != win::ERROR_SUCCESS) return false;
    if (relative && FCurrentKey && !FCurrentPath.empty())
        path = path.empty() ? FCurrentPath : FCurrentPath + u"\\" + path;
    CloseKey();
    FCurrentKey = key;
    FCurrentPath = path;
    return true;
}

void TRegistry::CloseKey()
{
    if (FCurrentKey) win::RegCloseKey(FCurrentKey);
    FCurrentKey = nullptr;
    FCurrentPath.clear();
}

bool TRegistry::ValueExists(const String& Name)
{
    win::DWORD size = 0;
    return win::RegQueryValueEx(BaseKey(true), Name.c_str(), nullptr, nullptr, nullptr, &size) == win::ERROR_SUCCESS;
}

String TRegistry::ReadString(const String& Name)
{
    const win::HKEY key = BaseKey(true);
    win::DWORD type = win::REG_NONE;
    win::DWORD size = 0;
    if (win::RegQueryValueEx(key, Name.c_str(), nullptr, &type, nullptr, &size) != win::ERROR_SUCCESS) return String();
    if (type != win::REG_SZ && type != win::REG_EXPAND_SZ)
        throw ERegistryException(u"Invalid data type for '" + Name + u"'");
    std::u16string buffer(size / sizeof(char16_t) + 1, u'\0');
    size = static_cast<win::DWORD>(buffer.size() * sizeof(char16_t));
    if (win::RegQueryValueEx(key, Name.c_str(), nullptr, &type, reinterpret_cast<win::BYTE*>(buffer.data()), &size) !=
        win::ERROR_SUCCESS)
        throw ERegistryException(u"Failed to get data for '" + Name + u"'");
    return String(buffer.c_str());
}

} // namespace vcl
