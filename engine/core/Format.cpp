/*
 * Formats numbers, vectors and whole messages as text without depending on a locale for separators
 * it adds itself. formatArgs splits a message into literal text and placeholders, and each
 * placeholder goes through FormatArg::toString to formatNumber or straight to text. Patterned
 * numbers all take their digits from roundedDigits, so standard and custom patterns round alike;
 * numbers without a pattern use the shortest form or plain integer text. The sign is decided after
 * rounding, so a value that rounds to zero loses its minus.
 */
#include "engine/core/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace lw {

namespace {

// Exact decimal digits of |v| rounded half away from zero to `decimals` places.
// Returns integer digits and fraction digits separately.
void roundedDigits(double v, int decimals, std::string& intPart, std::string& fracPart) {
    v = std::fabs(v);
    char buf[512];
    // Printing 40 extra places keeps printf's own rounding far away from the digit examined below.
    // With "%.2f" a tie such as 0.125 would be rounded by printf to 0.12, while here it becomes
    // 0.13.
    std::snprintf(buf, sizeof buf, "%.*f", decimals + 40, v);
    std::string s = buf;
    auto dot = s.find('.');
    intPart = s.substr(0, dot);
    std::string frac = dot == std::string::npos ? "" : s.substr(dot + 1);
    // One digit decides. The stored value counts, not the literal: 2.675 is held as slightly less
    // than that, so two places give 2.67.
    bool up = static_cast<int>(frac.size()) > decimals && frac[decimals] >= '5';
    frac = frac.substr(0, decimals);
    if (up) {
        // Both parts are joined so that a carry can cross the point. For 9.996 at two places,
        // "999" turns into "000", the loop runs off the front, a 1 is inserted, and "1000" splits
        // into "10" and "00".
        std::string all = intPart + frac;
        int i = static_cast<int>(all.size()) - 1;
        while (i >= 0) {
            if (all[i] == '9') {
                all[i] = '0';
                --i;
            } else {
                ++all[i];
                break;
            }
        }
        if (i < 0) all.insert(all.begin(), '1');
        intPart = all.substr(0, all.size() - decimals);
        frac = all.substr(all.size() - decimals);
    }
    // A zero integer part comes out as exactly "0", which customNumber compares against.
    size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
    fracPart = frac;
}

// Tests digits after rounding, so -0.001 under F2 prints as 0.00 and not -0.00.
bool allZero(const std::string& a, const std::string& b) {
    return a.find_first_not_of('0') == std::string::npos &&
           b.find_first_not_of('0') == std::string::npos;
}

std::string groupThousands(const std::string& digits) {
    std::string out;
    int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[i];
        int left = n - 1 - i;
        // `left` counts the digits still to come, so the groups line up from the right: 1234567
        // becomes 1,234,567.
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

std::string shortest(double v, bool isFloat) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // The cast back to float matters: 0.1f widened to double would otherwise print as
    // 0.10000000149011612. to_chars writes no terminator, so the end comes from r.ptr.
    std::to_chars_result r = isFloat ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v))
                                     : std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// In the digit pattern a 0 is a place that is always printed and a # one that is printed when
// needed. A comma anywhere before the point turns on thousands grouping.
std::string customNumber(double value, std::string_view pattern) {
    // Literal text around the digit pattern is kept ("0.0 ms").
    size_t first = pattern.find_first_of("0#.,");
    // A pattern with no digit places is pure literal text, and the value does not appear.
    if (first == std::string_view::npos) return std::string(pattern);
    size_t last = pattern.find_last_of("0#.,");
    std::string_view prefix = pattern.substr(0, first);
    std::string_view core = pattern.substr(first, last - first + 1);
    std::string_view suffix = pattern.substr(last + 1);

    size_t dot = core.find('.');
    std::string_view ip = core.substr(0, dot);
    std::string_view fp = dot == std::string_view::npos ? std::string_view{} : core.substr(dot + 1);
    int minInt = 0;
    bool group = false;
    for (char c : ip) {
        if (c == '0') ++minInt;
        if (c == ',') group = true;
    }
    int minFrac = 0, maxFrac = 0;
    for (char c : fp) {
        if (c == '0') {
            ++maxFrac;
            // Every place up to the last 0 is required, even one marked #: "0.0#" needs one
            // decimal and allows two, while "0.#0" needs both.
            minFrac = maxFrac;
        } else if (c == '#') {
            ++maxFrac;
        }
    }
    std::string intDigits, fracDigits;
    roundedDigits(value, maxFrac, intDigits, fracDigits);
    bool negative = value < 0 && !allZero(intDigits, fracDigits);
    // Rounding produced maxFrac digits; trailing zeros go until minFrac remain. With "0.0#", 1.50
    // becomes 1.5 and 2.00 becomes 2.0.
    while (static_cast<int>(fracDigits.size()) > minFrac && !fracDigits.empty() &&
           fracDigits.back() == '0')
        fracDigits.pop_back();
    // Without a 0 before the point, a zero integer part vanishes: 0.5 under "#.##" gives .5.
    if (intDigits == "0" && minInt == 0) intDigits.clear();
    while (static_cast<int>(intDigits.size()) < minInt) intDigits.insert(intDigits.begin(), '0');
    // Grouping follows the zero padding, so the padded zeros are grouped as well.
    if (group) intDigits = groupThousands(intDigits);
    std::string out(prefix);
    if (negative) out += '-';
    out += intDigits;
    // The point is written only when digits follow it, so "0." prints 3 and not "3."
    if (!fracDigits.empty()) {
        out += '.';
        out += fracDigits;
    }
    out += suffix;
    return out;
}

}  // namespace

std::string formatNumber(double value, std::string_view pattern, bool integral) {
    // Handled before any pattern, since these values have no digits to round or pad.
    if (std::isnan(value) || std::isinf(value)) return shortest(value, false);
    if (pattern.empty()) {
        if (integral) return std::to_string(static_cast<int64_t>(value));
        return shortest(value, false);
    }
    char kind = pattern[0];
    // A standard format is one letter followed by nothing but digits. Any other pattern, even one
    // starting with F, D or N, is treated as custom.
    bool standard = (kind == 'F' || kind == 'f' || kind == 'D' || kind == 'd' || kind == 'N' ||
                     kind == 'n') &&
                    pattern.substr(1).find_first_not_of("0123456789") == std::string_view::npos;
    if (!standard) return customNumber(value, pattern);
    // -1 marks a precision that was not given: D then pads nothing, while F and N fall back to two
    // places.
    int precision = -1;
    if (pattern.size() > 1) precision = std::atoi(std::string(pattern.substr(1)).c_str());
    std::string intDigits, fracDigits;
    if (kind == 'D' || kind == 'd') {
        // D rounds to a whole number and pads with zeros; the sign is not counted in the width, so
        // -7 under D3 gives -007.
        roundedDigits(value, 0, intDigits, fracDigits);
        while (static_cast<int>(intDigits.size()) < precision) intDigits.insert(intDigits.begin(), '0');
        return (value < 0 && intDigits.find_first_not_of('0') != std::string::npos ? "-" : "") +
               intDigits;
    }
    if (precision < 0) precision = 2;
    roundedDigits(value, precision, intDigits, fracDigits);
    bool negative = value < 0 && !allZero(intDigits, fracDigits);
    if (kind == 'N' || kind == 'n') intDigits = groupThousands(intDigits);
    std::string out = negative ? "-" : "";
    out += intDigits;
    if (precision > 0) out += "." + fracDigits;
    return out;
}

namespace {
std::string vectorText(Vec3 v, std::string_view pattern) {
    // Appended piece by piece: g++ 12 warns falsely about operator+ chains here.
    std::string out = "(";
    out.append(formatNumber(v.x, pattern)).append(", ");
    out.append(formatNumber(v.y, pattern)).append(", ");
    out.append(formatNumber(v.z, pattern)).append(")");
    return out;
}
}  // namespace

std::string toText(Vec3 v) { return vectorText(v, "F2"); }

std::string FormatArg::toString(std::string_view pattern) const {
    // The case numbers follow the order of the alternatives in the variant in Format.h, so the two
    // must change together. Booleans and texts ignore the pattern.
    switch (value_.index()) {
        case 0: return formatNumber(static_cast<double>(std::get<int64_t>(value_)), pattern, true);
        case 1: {
            double d = std::get<double>(value_);
            return pattern.empty() ? shortest(d, isFloat_) : formatNumber(d, pattern);
        }
        case 2: return std::get<bool>(value_) ? "True" : "False";
        case 3: return std::get<std::string>(value_);
        case 4: {
            Vec3 v = std::get<Vec3>(value_);
            return vectorText(v, pattern.empty() ? std::string_view("F2") : pattern);
        }
    }
    return {};
}

// Malformed placeholders do not fail: they stay visible in the output, so a bad message still gets
// through.
std::string formatArgs(std::string_view fmt, std::initializer_list<FormatArg> args) {
    std::string out;
    out.reserve(fmt.size() + 16);
    const FormatArg* a = args.begin();
    size_t n = args.size();
    for (size_t i = 0; i < fmt.size(); ++i) {
        char c = fmt[i];
        if (c == '{') {
            if (i + 1 < fmt.size() && fmt[i + 1] == '{') {
                out += '{';
                ++i;
                continue;
            }
            size_t close = fmt.find('}', i);
            // An opening brace with no closing one ends the parsing, and the rest of the text is
            // copied as it stands.
            if (close == std::string_view::npos) {
                out += fmt.substr(i);
                break;
            }
            std::string_view body = fmt.substr(i + 1, close - i - 1);
            std::string_view pattern;
            // The pattern is split off before the width is looked for, so the comma in {0:#,0}
            // stays part of the pattern, while {0,8:F2} yields a width of 8 and F2.
            auto colon = body.find(':');
            if (colon != std::string_view::npos) {
                pattern = body.substr(colon + 1);
                body = body.substr(0, colon);
            }
            int width = 0;
            auto comma = body.find(',');
            if (comma != std::string_view::npos) {
                width = std::atoi(std::string(body.substr(comma + 1)).c_str());
                body = body.substr(0, comma);
            }
            size_t index = 0;
            auto [p, ec] = std::from_chars(body.data(), body.data() + body.size(), index);
            // The whole body must be a number in range: {}, {name} and an index beyond the
            // arguments are all copied unchanged.
            if (ec != std::errc{} || p != body.data() + body.size() || index >= n) {
                out += fmt.substr(i, close - i + 1);
            } else {
                std::string s = a[index].toString(pattern);
                // A positive width aligns right and a negative one left: "ab" under {0,-5} gets
                // three spaces after it. Longer text is never cut, and the width counts bytes.
                int pad = std::abs(width) - static_cast<int>(s.size());
                if (pad > 0 && width > 0) out.append(static_cast<size_t>(pad), ' ');
                out += s;
                if (pad > 0 && width < 0) out.append(static_cast<size_t>(pad), ' ');
            }
            i = close;
        } else if (c == '}') {
            if (i + 1 < fmt.size() && fmt[i + 1] == '}') ++i;
            out += '}';
        } else {
            out += c;
        }
    }
    return out;
}

std::string shortened(std::string_view text, size_t most) {
    static constexpr std::string_view kCut = "…";
    if (text.size() <= most) return std::string(text);
    auto continuation = [&](size_t i) { return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
    // The mark takes three bytes in UTF-8. At the default of 240, that leaves 237: 177 for the
    // start and 60 for the end.
    const size_t room = most > kCut.size() ? most - kCut.size() : 0;
    size_t head = room * 3 / 4;
    size_t tail = text.size() - (room - head);
    while (head > 0 && continuation(head)) --head;
    while (continuation(tail)) ++tail;
    // The two loops above move each cut off continuation bytes, the start backwards and the end
    // forwards, so they can only shorten the result.
    return std::string(text.substr(0, head)) + std::string(kCut) + std::string(text.substr(tail));
}

int roundHalfEven(float v) {
    float r = std::nearbyint(v);  // default rounding mode: to nearest, ties to even
    // The int maximum becomes 2147483648 as a float, one more than an int holds, so `>=` must
    // catch it before the cast, which is undefined outside the int range.
    if (r >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (r <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

}  // namespace lw
