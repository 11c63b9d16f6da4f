#include "platform/vcl/Resources.h"

#include <memory>
#include <vector>

namespace vcl {

struct TResourceEntry {
    String Name; // upper case
    String Type; // upper case
    std::span<const uint8_t> Bytes;
    TBytes Owned; // the bytes when the table keeps its own copy
};

namespace {

// unique_ptr keeps an entry (and a handle to it) in place while others come and go.
std::vector<std::unique_ptr<TResourceEntry>>& Table()
{
    static std::vector<std::unique_ptr<TResourceEntry>> table;
    return table;
}

std::vector<std::unique_ptr<TResourceEntry>>::iterator Find(const String& Name, const String& Type)
{
    const String name = UpperCase(Name), type = UpperCase(Type);
    auto& table = Table();
    for (auto it = table.begin(); it != table.end(); ++it)
        if ((*it)->Name == name && (*it)->Type == type) return it;
    return table.end();
}

void Add(std::unique_ptr<TResourceEntry> entry, const String& Name, const String& Type)
{
    if (Name.empty() || Type.empty()) throw EInvalidOperation("A resource needs a name and a type");
    entry->Name = UpperCase(Name);
    entry->Type = UpperCase(Type);
    auto it = Find(Name, Type);
    if (it != Table().end()) *it = std::move(entry);
    else Table().push_back(std::move(entry));
}

} // namespace

void RegisterResource(const String& Name, const String& Type, std::span<const uint8_t> Bytes)
{
    auto entry = std::make_unique<TResourceEntry>();
    entry->Bytes = Bytes;
    Add(std::move(entry), Name, Type);
}

void RegisterResource(const String& Name, const String& Type, TBytes Bytes)
{
    auto entry = std::make_unique<TResourceEntry>();
    entry->Owned = std::move(Bytes);
    entry->Bytes = entry->Owned;
    Add(std::move(entry), Name, Type);
}

bool UnregisterResource(const String& Name, const String& Type)
{
    auto it = Find(Name, Type);
    if (it == Table().end()) return false;
    Table().erase(it);
    return true;
}

HRSRC FindResource(const String& Name, const String& Type)
{
    auto it = Find(Name, Type);
    return it == Table().end() ? nullptr : it->get();
}

std::span<const uint8_t> LoadResource(HRSRC ResInfo)
{
    return ResInfo ? ResInfo->Bytes : std::span<const uint8_t>();
}

int64_t SizeofResource(HRSRC ResInfo)
{
    return ResInfo ? int64_t(ResInfo->Bytes.size()) : 0;
}

std::span<const uint8_t> LoadResource(const String& Name, const String& Type)
{
    HRSRC res = FindResource(Name, Type);
    if (!res) throw EResNotFound(u"Resource " + Name + u" not found");
    return res->Bytes;
}

TResourceStream::TResourceStream(const String& ResName, const String& ResType)
{
    const auto bytes = LoadResource(ResName, ResType);
    FData.assign(bytes.begin(), bytes.end());
}

} // namespace vcl
