// Format: the toolkit's directive language over TVarRec arguments.
#include "platform/vcl/SysUtils.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace vcl {

namespace {

// A finite double as decimal digits: value = 0.DIGITS x 10^Exp (Digits has no leading
// zeros; empty for zero).
struct TDecimal {
    bool Negative = false;
    std::string Digits;
    // Exp places the decimal point: 0.5 is Digits "5" with Exp 0, and 1234.567 is "1234567" with
    // Exp 4.
    int Exp = 0;
};

TDecimal ToDecimal(double v)
{
    TDecimal d;
    // signbit catches -0.0 too, so Negative is set for it even though Digits stays empty.
    d.Negative = std::signbit(v);
    v = std::fabs(v);
    if (v == 0) return d;
    // Seventeen significant digits tell every double apart; rounding works on them.
    char buf[40];
    // %.16e prints one digit, a point, sixteen more digits and an exponent, as
    // "5.0000000000000000e-01" for 0.5; the point is skipped when the digits are taken.
    std::snprintf(buf, sizeof buf, "%.16e", v);
    std::string s(buf);
    size_t e = s.find('e');
    d.Digits = s.substr(0, 1) + s.substr(2, e - 2);
    // The printed exponent is for the d.ddd form; adding one moves it to the 0.ddd form, so e-01
    // gives Exp 0.
    d.Exp = std::stoi(s.substr(e + 1)) + 1;
    while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
    return d;
}

// Keep `keep` significant digits, rounding halves away from zero.
void RoundDigits(TDecimal& d, int keep)
{
    // keep counts digits from the first significant one. Keeping as many digits as there are, or
    // more, changes nothing; a negative count means the value rounds away entirely.
    if (keep >= static_cast<int>(d.Digits.size())) return;
    if (keep < 0) {
        d.Digits.clear();
        return;
    }
    // Only the first dropped digit decides, which rounds halves away from zero on the stored
    // digits.
    const bool up = d.Digits[keep] >= '5';
    d.Digits.resize(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.Digits[i] == '9') d.Digits[i--] = '0';
        // A carry runs left through nines: "1995" kept to 3 digits gives "199", then "200",
        // trimmed to "2". "999" kept to 2 carries out of the front and becomes "100" with Exp one
        // higher.
        if (i >= 0) {
            ++d.Digits[i];
        } else {
            d.Digits.insert(d.Digits.begin(), '1');
            ++d.Exp;
        }
    }
    while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
}

char DigitAt(const TDecimal& d, int i)
{
    // Positions before or past the stored digits read as '0'; this supplies the leading zeros of
    // fractions and the trailing zeros of integers.
    return i >= 0 && i < static_cast<int>(d.Digits.size()) ? d.Digits[i] : '0';
}

std::string FormatFixed(double v, int prec, bool thousands)
{
    TDecimal d = ToDecimal(v);
    // Exp + prec is the number of digits up to the last decimal place: 1234.567 with prec 2 keeps
    // 6 digits, "123457". For 0.004 with prec 2 (Exp -2) the count is 0 and the value rounds to
    // nothing; 0.006 carries to "1" with Exp -1.
    RoundDigits(d, d.Exp + prec);
    std::string intPart;
    if (d.Digits.empty() || d.Exp <= 0) {
        intPart = "0";
    } else {
        for (int i = 0; i < d.Exp; ++i) intPart.push_back(DigitAt(d, i));
    }
    if (thousands) {
        // Commas go in from the right every three digits: "1234567" gets one at position 4, then
        // one at 1, giving "1,234,567".
        for (int i = static_cast<int>(intPart.size()) - 3; i > 0; i -= 3) intPart.insert(i, ",");
    }
    std::string out = intPart;
    if (prec > 0) {
        out.push_back('.');
        // Fraction digits start at position Exp; a negative position, as for 0.05 (Digits "5", Exp
        // -1), reads as '0' and gives "0.05".
        for (int i = 0; i < prec; ++i) out.push_back(d.Digits.empty() ? '0' : DigitAt(d, d.Exp + i));
    }
    // No minus sign in front of a value that shows as zero.
    if (d.Negative && !d.Digits.empty()) out.insert(out.begin(), '-');
    return out;
}

std::string ExponentText(int e, int minDigits, bool plus)
{
    // The magnitude is padded to minDigits: -5 with 3 and plus gives "E-005", and 2 with 0 and no
    // plus gives "E2".
    std::string digits = std::to_string(e < 0 ? -e : e);
    while (static_cast<int>(digits.size()) < minDigits) digits.insert(digits.begin(), '0');
    return std::string("E") + (e < 0 ? "-" : plus ? "+" : "") + digits;
}

std::string FormatScientific(double v, int prec)
{
    // The precision counts all mantissa digits and is clamped to 1 through 18.
    if (prec < 1) prec = 1;
    if (prec > 18) prec = 18;
    TDecimal d = ToDecimal(v);
    RoundDigits(d, prec);
    std::string out;
    if (d.Negative && !d.Digits.empty()) out.push_back('-');
    out.push_back(DigitAt(d, 0));
    out.push_back('.');
    for (int i = 1; i < prec; ++i) out.push_back(DigitAt(d, i));
    // Zero has no digits and prints "0.00E+000" at prec 3. Otherwise Exp - 1 is the exponent of
    // the d.ddd form: 12345 at prec 3 gives "1.23E+004".
    out += ExponentText(d.Digits.empty() ? 0 : d.Exp - 1, 3, true);
    return out;
}

std::string FormatGeneral(double v, int prec)
{
    if (prec < 1 || prec > 18) prec = 15;
    TDecimal d = ToDecimal(v);
    RoundDigits(d, prec);
    // A value that rounds to no digits prints as "0", without sign or point.
    if (d.Digits.empty()) return "0";
    std::string out = d.Negative ? "-" : "";
    const int n = static_cast<int>(d.Digits.size());
    // The fixed form is used for Exp from -3 up to prec. 0.0001 (Digits "1", Exp -3) stays fixed,
    // while 0.00001 prints "1E-5", and 1e15 prints "1E15" at prec 15. Trailing zeros never show,
    // since Digits holds none.
    if (d.Exp <= prec && d.Exp >= -3) {
        // Fixed: from 0.0001 up, and no more integer digits than the precision.
        if (d.Exp <= 0) {
            // -Exp zeros go right after the point: 0.0001 gives "0." + "000" + "1".
            out += "0." + std::string(-d.Exp, '0') + d.Digits;
        } else {
            for (int i = 0; i < d.Exp; ++i) out.push_back(DigitAt(d, i));
            if (n > d.Exp) out += "." + d.Digits.substr(d.Exp);
        }
    } else {
        out.push_back(d.Digits[0]);
        if (n > 1) out += "." + d.Digits.substr(1);
        out += ExponentText(d.Exp - 1, 0, false);
    }
    return out;
}

[[noreturn]] void InvalidFormat(const String& fmt)
{
    throw EConvertError(u"Format '" + fmt + u"' invalid or incompatible with argument");
}

[[noreturn]] void MissingArgument(const String& fmt)
{
    throw EConvertError(u"No argument for format '" + fmt + u"'");
}

// Each byte is widened to one char16_t, which covers the ASCII text that the helpers above
// produce.
String Ascii(const std::string& s) { return String(s.begin(), s.end()); }

} // namespace

String Format(const String& Fmt, std::span<const TVarRec> Args)
{
    const TVarRec* args = Args.data();
    const int argCount = static_cast<int>(Args.size());
    int next = 0;
    String out;
    const size_t n = Fmt.size();
    size_t i = 0;

    // Each call takes the next argument in order; running out raises EConvertError naming the
    // format.
    auto nextArg = [&]() -> const TVarRec::Value& {
        if (next >= argCount) MissingArgument(Fmt);
        return args[next++].Get();
    };
    auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    // A number written in the directive, or '*' taken from the arguments.
    auto number = [&](int& value) -> bool {
        if (i < n && Fmt[i] == u'*') {
            ++i;
            const auto& a = nextArg();
            if (!std::holds_alternative<int64_t>(a)) InvalidFormat(Fmt);
            int64_t v = std::get<int64_t>(a);
            // A negative '*' value gives -1, the same as no value given, and large values are
            // capped at 1<<20; a '*' argument that is not a signed integer is an error.
            value = v < 0 ? -1 : static_cast<int>(std::min<int64_t>(v, 1 << 20));
            return true;
        }
        if (i >= n || !isDigit(Fmt[i])) return false;
        int64_t v = 0;
        while (i < n && isDigit(Fmt[i])) {
            v = v * 10 + (Fmt[i++] - u'0');
            // A written number is refused as soon as it passes 1<<20 (1048576), which also keeps v
            // from overflowing.
            if (v > (1 << 20)) InvalidFormat(Fmt);
        }
        value = static_cast<int>(v);
        return true;
    };

    while (i < n) {
        char16_t c = Fmt[i++];
        if (c != u'%') {
            out.push_back(c);
            continue;
        }
        if (i < n && Fmt[i] == u'%') {
            out.push_back(u'%');
            ++i;
            continue;
        }
        int width = -1, prec = -1;
        bool left = false;
        int first = -1;
        // A leading number followed by ':' is an argument index: "%1:s" takes argument 1, and the
        // directives after it go on from argument 2. Without the ':', the same number is the
        // width.
        if (number(first) && i < n && Fmt[i] == u':') {
            ++i;
            // An index at or past the argument count is reported as a missing argument.
            if (first < 0 || first >= argCount) MissingArgument(Fmt);
            next = first;
            first = -1;
        }
        if (first >= 0) {
            width = first;
        } else {
            if (i < n && Fmt[i] == u'-') {
                left = true;
                ++i;
            }
            number(width);
        }
        if (i < n && Fmt[i] == u'.') {
            ++i;
            if (!number(prec)) prec = 0;
        }
        // A '%' whose options run to the end of the format has no type letter and is an error.
        if (i >= n) InvalidFormat(Fmt);
        char16_t type = Fmt[i++];
        // Type letters fold to lower case, so "%D" acts as "%d".
        if (type >= u'A' && type <= u'Z') type = char16_t(type + 32);

        const TVarRec::Value& arg = nextArg();
        const bool isInt = std::holds_alternative<int64_t>(arg);
        const bool isUInt = std::holds_alternative<uint64_t>(arg);
        auto asDouble = [&]() -> double {
            if (std::holds_alternative<double>(arg)) return std::get<double>(arg);
            if (isInt) return static_cast<double>(std::get<int64_t>(arg));
            if (isUInt) return static_cast<double>(std::get<uint64_t>(arg));
            InvalidFormat(Fmt);
        };
        // Negative 32-bit values print as their unsigned 32-bit form, as the toolkit's.
        auto asUnsigned = [&]() -> uint64_t {
            if (isUInt) return std::get<uint64_t>(arg);
            if (!isInt) InvalidFormat(Fmt);
            int64_t v = std::get<int64_t>(arg);
            // -1 formatted with %u gives 4294967295; values below the 32-bit range keep their
            // 64-bit two's-complement form.
            if (v < 0 && v >= INT32_MIN) return static_cast<uint32_t>(static_cast<int32_t>(v));
            return static_cast<uint64_t>(v);
        };
        auto minDigits = [&](std::string digits) {
            // The precision is a minimum digit count: "%.5d" of -42 gives "-00042", with the sign
            // kept in front of the zeros.
            if (prec > 0 && static_cast<int>(digits.size()) < prec)
                digits.insert(0, static_cast<size_t>(prec) - digits.size(), '0');
            return digits;
        };

        String piece;
        switch (type) {
        case u'd': {
            if (isUInt) {
                piece = Ascii(minDigits(std::to_string(std::get<uint64_t>(arg))));
                break;
            }
            if (!isInt) InvalidFormat(Fmt);
            int64_t v = std::get<int64_t>(arg);
            // Taking 0 - v in unsigned arithmetic gives the magnitude even for INT64_MIN, whose
            // negation does not fit in int64_t.
            uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
            piece = Ascii((v < 0 ? "-" : "") + minDigits(std::to_string(mag)));
            break;
        }
        case u'u':
            piece = Ascii(minDigits(std::to_string(asUnsigned())));
            break;
        case u'x': {
            String hex = IntToHex(asUnsigned(), 1);
            // The precision pads the hexadecimal digits with zeros on the left, as it does for %d.
            if (prec > 0 && static_cast<int>(hex.size()) < prec) hex.insert(0, prec - hex.size(), u'0');
            piece = hex;
            break;
        }
        case u'p': {
            if (!std::holds_alternative<const void*>(arg)) InvalidFormat(Fmt);
            // Pointers always show sixteen hexadecimal digits.
            piece = IntToHex(reinterpret_cast<uintptr_t>(std::get<const void*>(arg)), 16);
            break;
        }
        case u'f':
        case u'n':
        case u'e':
        case u'g': {
            // Integer arguments are accepted for the float types and converted to double. f and n
            // default to 2 decimals and cap at 18; e and g default to 15 and are clamped in their
            // own functions. NaN and infinities print as words for every one of these types.
            const double v = asDouble();
            if (std::isnan(v)) piece = u"NAN";
            else if (std::isinf(v)) piece = v < 0 ? u"-INF" : u"INF";
            else if (type == u'f') piece = Ascii(FormatFixed(v, prec < 0 ? 2 : std::min(prec, 18), false));
            else if (type == u'n') piece = Ascii(FormatFixed(v, prec < 0 ? 2 : std::min(prec, 18), true));
            else if (type == u'e') piece = Ascii(FormatScientific(v, prec < 0 ? 15 : prec));
            else piece = Ascii(FormatGeneral(v, prec < 0 ? 15 : prec));
            break;
        }
        case u's': {
            if (!std::holds_alternative<String>(arg)) InvalidFormat(Fmt);
            piece = std::get<String>(arg);
            // The precision cuts a string: "%.3s" of "abcdef" gives "abc".
            if (prec >= 0 && static_cast<size_t>(prec) < piece.size()) piece.resize(prec);
            break;
        }
        default:
            InvalidFormat(Fmt);
        }
        // The width only pads, with spaces, on the left unless '-' was given; a piece wider than
        // the width is never cut.
        if (width > 0 && static_cast<size_t>(width) > piece.size()) {
            const size_t pad = static_cast<size_t>(width) - piece.size();
            if (left) piece.append(pad, u' ');
            else piece.insert(0, pad, u' ');
        }
        out += piece;
    }
    return out;
}

} // namespace vcl
