#pragma once
// Number and text forms shared by everything that shows or sends a number.
// Rounding to a whole number goes to the nearest integer, a value exactly halfway going to the even neighbour.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace pl {

[[nodiscard]] std::int64_t RoundHalfEven(double v);
// To a 32-bit integer: NaN gives 0, values beyond the range (infinities included) its nearest end.
[[nodiscard]] inline int RoundToInt(double v) {
    return static_cast<int>(std::clamp<std::int64_t>(RoundHalfEven(v), std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max()));
}
// The "0" form: the value rounded half to even, without a fraction ("-0" is shown as "0").
[[nodiscard]] std::string FormatWhole(double v);
// The "general" form of a float: the shortest text that reads back as the same float ("1550", "0.5",
// "1E+07"). A double is formed as itself.
[[nodiscard]] std::string FormatGeneral(float v);
// Composite form: "{0}. {1} - {2}" with the arguments in order; "{{" and "}}" stand for braces.
[[nodiscard]] std::string Compose(std::string_view pattern, const std::vector<std::string>& args);

}  // namespace pl
