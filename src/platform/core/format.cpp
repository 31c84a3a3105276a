/*
 * Turns numbers into text and fills numbered placeholders in patterns. FormatWhole shares
 * RoundHalfEven with RoundToInt, so both treat ties alike. General relies on std::to_chars, which
 * ignores the locale, so the decimal separator is a point everywhere.
 */
#include "platform/core/format.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace pl {

std::int64_t RoundHalfEven(double v) {
    if (std::isnan(v)) return 0;
    // 2.5 gives 2 and 3.5 gives 4; -0.5 gives -0.0, which the cast below turns into plain 0.
    const double r = std::nearbyint(v);  // the default rounding mode rounds halfway cases to even
    // Casting a double outside the 64-bit range is undefined, so values from 9.2e18, just under
    // 2^63, saturate here, infinities included.
    if (r >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (r <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

std::string FormatWhole(double v) { return std::to_string(RoundHalfEven(v)); }

namespace {
// T stays float for a float, because the shortest text depends on the type: 0.1f gives "0.1",
// while the same value widened to double would need many more digits.
template <class T>
std::string General(T v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, end);
    if (s == "-0") return "-0";
    // Shortest round trip; switch to exponent form only for large or tiny magnitudes, written "E+07".
    const double a = std::abs(static_cast<double>(v));
    // Zero is excluded so that it takes the fixed form. For example, 1e20f is first written
    // "1e+20" and leaves as "1E+20".
    if (a != 0.0 && (a >= 1e15 || a < 1e-5)) {
        auto [e2, ec2] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
        s.assign(buf, e2);
        auto pos = s.find('e');
        if (pos != std::string::npos) {
            std::string mant = s.substr(0, pos);
            std::string exp = s.substr(pos + 1);
            char sign = '+';
            if (!exp.empty() && (exp[0] == '-' || exp[0] == '+')) {
                sign = exp[0];
                exp.erase(0, 1);
            }
            while (exp.size() < 2) exp.insert(0, "0");
            s = mant + "E" + sign + exp;
        }
    } else {
        auto [e2, ec2] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
        s.assign(buf, e2);
    }
    return s;
}
}  // namespace

std::string FormatGeneral(float v) { return General(v); }

std::string Compose(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char ch = pattern[i];
        // Doubled braces are tested before placeholders, so "{{0}}" comes out as the text "{0}"
        // and no argument is used.
        if (ch == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            ++i;
        } else if (ch == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
            out += '}';
            ++i;
        } else if (ch == '{') {
            const std::size_t close = pattern.find('}', i);
            std::size_t index = 0;
            const auto digits = pattern.substr(i + 1, close == std::string_view::npos ? 0 : close - i - 1);
            auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
            // Parsing must consume everything between the braces: "{1a}" stops at the 'a' and
            // stays as text, as does "{}".
            if (close == std::string_view::npos || ec != std::errc() || p != digits.data() + digits.size()) {
                out += ch;  // not a placeholder: keep the text as it stands
                continue;
            }
            // An index past the last argument makes the placeholder vanish without a trace in the
            // output.
            if (index < args.size()) out += args[index];
            i = close;
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace pl
