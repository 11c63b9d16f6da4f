#include "platform/vcl/FileDialogs.h"

#include "platform/vcl/SysUtils.h"

#include <cstdlib>

namespace vcl {

namespace {

TFileDialogPresenter& Presenter()
{
    static TFileDialogPresenter presenter;
    return presenter;
}

// The extension of the name part (after the last '/' or '\'), "" for none.
bool HasExtension(const String& Path)
{
    const size_t slash = Path.find_last_of(u"/\\");
    const String name = slash == String::npos ? Path : Path.substr(slash + 1);
    const size_t dot = name.find_last_of(u'.');
    return dot != String::npos && dot > 0 && dot + 1 < name.size();
}

} // namespace

TFileDialogPresenter SetFileDialogPresenter(TFileDialogPresenter Value)
{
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
    if (Filter.empty()) return r;
    std::vector<String> parts;
    size_t start = 0;
    for (;;) {
        const size_t bar = Filter.find(u'|', start);
        parts.push_back(Filter.substr(start, bar == String::npos ? String::npos : bar - start));
        if (bar == String::npos) break;
        start = bar + 1;
    }
    if (parts.size() % 2 != 0) throw EInvalidOperation(u"Invalid filter");
    for (size_t i = 0; i < parts.size(); i += 2) {
        if (parts[i + 1].empty()) throw EInvalidOperation(u"Invalid filter");
        r.emplace_back(parts[i], parts[i + 1]);
    }
    return r;
}

bool TOpenDialog::Execute()
{
    TFileDialogRequest request;
    request.Kind = Kind();
    request.Title = Title;
    request.Filters = ParseFilter(Filter);
    request.FilterIndex = FilterIndex;
    request.InitialDir = InitialDir;
    request.FileName = FileName;
    request.DefaultExt = DefaultExt;
    if (OnShow) OnShow(this);
    const std::optional<String> answer =
        Presenter() ? Presenter()(request) : DefaultFileDialogAnswer(request);
    if (OnClose) OnClose(this);
    if (!answer || answer->empty()) return false;
    String chosen = *answer;
    String ext = DefaultExt;
    if (!ext.empty() && ext[0] == u'.') ext.erase(0, 1);
    if (!ext.empty() && !HasExtension(chosen)) chosen += u"." + ext;
    FileName = chosen;
    return true;
}

} // namespace vcl
