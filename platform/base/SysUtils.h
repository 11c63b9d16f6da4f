// Strings and exceptions shared by every layer.
//
// String is UTF-16, as the toolkit's; UTF-8 is used only at files, fonts and XML.
// Every failure raises an Exception (or a descendant named after the toolkit's) that
// carries a readable message; layers above re-export these names.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace rtl {

using String = std::u16string;

// UTF-8 <-> UTF-16. Malformed input becomes U+FFFD; nothing is dropped silently.
String Utf8ToString(std::string_view utf8);
std::string StringToUtf8(std::u16string_view s);
// Appends a code point as UTF-16: one unit, or a surrogate pair above U+FFFF.
void PutCodePoint(String& out, char32_t c);

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    explicit Exception(const String& message) : std::runtime_error(StringToUtf8(message)) {}
    std::string Message() const { return what(); }
};

#define RTL_DECLARE_EXCEPTION(Name, Base)                                              \
    class Name : public Base {                                                          \
    public:                                                                             \
        using Base::Base;                                                               \
    };

RTL_DECLARE_EXCEPTION(EConvertError, Exception)
RTL_DECLARE_EXCEPTION(EInvalidOperation, Exception)
RTL_DECLARE_EXCEPTION(EInvalidPointer, Exception)
RTL_DECLARE_EXCEPTION(EListError, Exception)
RTL_DECLARE_EXCEPTION(EOutOfResources, Exception)
RTL_DECLARE_EXCEPTION(EStreamError, Exception)
RTL_DECLARE_EXCEPTION(EReadError, EStreamError)
RTL_DECLARE_EXCEPTION(EWriteError, EStreamError)
RTL_DECLARE_EXCEPTION(EFOpenError, EStreamError)
RTL_DECLARE_EXCEPTION(EFCreateError, EStreamError)
// A picture that cannot be decoded or encoded (codecs).
RTL_DECLARE_EXCEPTION(EInvalidGraphic, Exception)
// Raised by Abort(): a silent exception that ends an operation without a message box.
RTL_DECLARE_EXCEPTION(EAbort, Exception)
RTL_DECLARE_EXCEPTION(EComponentError, Exception)
RTL_DECLARE_EXCEPTION(EStringListError, EListError)
RTL_DECLARE_EXCEPTION(EFilerError, EStreamError)
RTL_DECLARE_EXCEPTION(EClassNotFound, EFilerError)
RTL_DECLARE_EXCEPTION(EInOutError, Exception)
RTL_DECLARE_EXCEPTION(EOSError, Exception)
RTL_DECLARE_EXCEPTION(EOutOfMemory, Exception)
RTL_DECLARE_EXCEPTION(EInvalidCast, Exception)
RTL_DECLARE_EXCEPTION(EArgumentException, Exception)
RTL_DECLARE_EXCEPTION(EArgumentOutOfRangeException, EArgumentException)
RTL_DECLARE_EXCEPTION(ENotSupportedException, Exception)

} // namespace rtl
