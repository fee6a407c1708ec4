#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/core/EnumTraits.h"
#include "engine/core/Vec3.h"

namespace lw {

// One argument of a message. Integers, floats, booleans ("True"/"False"), texts, vectors
// ("(x.xx, y.yy, z.zz)") and named enumerations (by member name).
class FormatArg {
public:
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
    FormatArg(T v) : value_(static_cast<int64_t>(v)) {}
    FormatArg(bool v) : value_(v) {}
    FormatArg(float v) : value_(static_cast<double>(v)), isFloat_(true) {}
    FormatArg(double v) : value_(v) {}
    FormatArg(const char* v) : value_(std::string(v)) {}
    FormatArg(std::string v) : value_(std::move(v)) {}
    FormatArg(std::string_view v) : value_(std::string(v)) {}
    FormatArg(Vec3 v) : value_(v) {}
    template <NamedEnum E>
    FormatArg(E e) : value_(std::string(enumName(e))) {}

    std::string toString(std::string_view pattern) const;

private:
    std::variant<int64_t, double, bool, std::string, Vec3> value_;
    bool isFloat_ = false;  // 32-bit floats print with their own shortest form
};

// Composite formatting: {0}, {1:00}, {0:0.0}, {1:0.}, {0:F0}, {0,-5}, and {{ }} for braces.
// A placeholder whose index has no argument is written out unchanged.
std::string formatArgs(std::string_view fmt, std::initializer_list<FormatArg> args);

template <class... A>
std::string format(std::string_view fmt, const A&... args) {
    return formatArgs(fmt, {FormatArg(args)...});
}

// A number under a standard ("F2", "D3", "N0") or custom ("00", "0.0", "#.##", "0.") format.
// Halves round away from zero, as number formatting does everywhere in the game.
std::string formatNumber(double value, std::string_view pattern, bool integral = false);

// The vector text form, two decimals: "(1.00, 0.50, -3.25)".
std::string toText(Vec3 v);

// A text cut to its start and its end around "…" when it is longer than `most` bytes, never
// inside a UTF-8 character, so a message quoting content stays readable whatever the content
// holds (a 4 MB name, a dumped list of thousands of values).
std::string shortened(std::string_view text, size_t most = 240);

// Nearest integer, halves to the even one (7.5 -> 8, 12.5 -> 12), in float arithmetic as
// the wave growth computes it.
int roundHalfEven(float v);

}  // namespace lw
