// TRegistry: the toolkit's accessor of the window system's registry store. A root key
// (HKEY_CURRENT_USER unless set), one key open at a time below it, and typed reads of
// its values.
//
// Decisions:
// - The store can be read, never written: OpenKey with CanCreate opens a key that
//   exists and, like any open, gives False for one that does not (nothing is made).
// - A key path starting with '\' is taken from the root key; any other from the key
//   open at the time (from the root when none is). Opening a key closes the one open
//   before, only when the new one opened.
// - With no key open, values are read from the root key itself.
// - ReadString of a value that does not exist gives the empty string; a value that is
//   not a string raises ERegistryException "Invalid data type for 'NAME'", and one
//   that cannot be read "Failed to get data for 'NAME'".
#pragma once

#include "platform/vcl/SysUtils.h"
#include "platform/vcl/System.h"
#include "platform/win/WinConst.h"
#include "platform/win/WinTypes.h"

namespace vcl {

RTL_DECLARE_EXCEPTION(ERegistryException, Exception)

class TRegistry : public TObject {
public:
    TRegistry() : TRegistry(win::KEY_ALL_ACCESS) {}
    explicit TRegistry(win::DWORD AAccess) : FAccess(AAccess) {}
    ~TRegistry() override { CloseKey(); }
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    win::HKEY RootKey() const { return FRootKey; }
    // Closes the open key when the root changes.
    void SetRootKey(win::HKEY Value);
    win::DWORD Access() const { return FAccess; }
    void SetAccess(win::DWORD Value) { FAccess = Value; }
    // The open key (null for none) and its path below the root, without a leading '\'.
    win::HKEY CurrentKey() const { return FCurrentKey; }
    const String& CurrentPath() const { return FCurrentPath; }

    bool OpenKey(const String& Key, bool CanCreate);
    void CloseKey();
    bool ValueExists(const String& Name);
    String ReadString(const String& Name);

private:
    win::HKEY BaseKey(bool Relative) const { return Relative && FCurrentKey ? FCurrentKey : FRootKey; }

    win::HKEY FRootKey = win::HKEY_CURRENT_USER;
    win::HKEY FCurrentKey = nullptr;
    String FCurrentPath;
    win::DWORD FAccess;
};

} // namespace vcl
