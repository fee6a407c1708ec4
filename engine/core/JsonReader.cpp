/*
 * Reads JSON text into a tree, refusing nesting past a limit, and turns failures into errors that
 * name a line and column. The library sends its parse events to a handler, which passes them on to
 * the library's own tree builder. When the handler answers false the parse stops, and parse()
 * words its error from what the handler kept. Positions stay byte offsets until an error is about
 * to be thrown.
 */
#include "engine/core/JsonReader.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace lw {

namespace {

using Json = nlohmann::json;
using DomParser = nlohmann::detail::json_sax_dom_parser<Json>;

// The library's own tree builder, with the depth counted as it goes.
class DepthLimitedParser {
  public:
    explicit DepthLimitedParser(Json& root) : dom_(root, false) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) {
        return dom_.number_float(v, s);
    }
    bool string(Json::string_t& v) { return dom_.string(v); }
    bool binary(Json::binary_t& v) { return dom_.binary(v); }
    bool key(Json::string_t& v) { return dom_.key(v); }
    // The count comes first, so a refused bracket never reaches the builder. With a limit of 256,
    // the 256th open bracket passes and the 257th stops the parse.
    bool start_object(std::size_t n) { return deeper() && dom_.start_object(n); }
    bool start_array(std::size_t n) { return deeper() && dom_.start_array(n); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
        // The library counts to just past where it stopped; a number too large for a
        // double is told by where it starts.
        const std::size_t back = e.id == 406 ? token.size() : 1;
        // In [1e999] the library stops at offset 6; taking off the five characters of the number
        // gives 1, where it starts. The check keeps the unsigned subtraction from wrapping.
        errorAt_ = position >= back ? position - back : 0;
        error_ = JsonReader::reason(e);
        // The library's own words start with the place, which is told separately.
        if (error_.rfind("parse error", 0) == 0)
            if (auto colon = error_.find(": "); colon != std::string::npos)
                error_ = error_.substr(colon + 2);
        return false;
    }

    bool tooDeep() const { return tooDeep_; }
    std::optional<std::size_t> errorAt() const { return errorAt_; }
    const std::string& error() const { return error_; }

  private:
    bool deeper() {
        if (++depth_ <= JsonReader::kMaxDepth) return true;
        tooDeep_ = true;
        return false;
    }

    DomParser dom_;
    int depth_ = 0;
    bool tooDeep_ = false;
    std::optional<std::size_t> errorAt_;
    std::string error_;
};

// Where the first bracket past the depth limit opens; only looked for once it is known
// to be there.
std::size_t tooDeepAt(const std::string& text) {
    // The parser has already accepted everything before that bracket, so following strings and
    // brackets is enough.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, or an escaped quote would seem to close
            // the string and brackets inside it would be counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > JsonReader::kMaxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

std::string place(const std::string& text, std::size_t at) {
    at = std::min(at, text.size());
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < at; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return "line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1);
}

}  // namespace

std::string JsonReader::reason(const nlohmann::json::exception& e) {
    std::string s = e.what();
    if (s.rfind("[json.exception.", 0) == 0)
        if (auto close = s.find("] "); close != std::string::npos) s = s.substr(close + 2);
    return s;
}

std::optional<int> JsonReader::intValue(const nlohmann::json& j) {
    // Unsigned comes first because the library reports unsigned values as integers too; 2147483648
    // is refused here before any signed read.
    if (j.is_number_unsigned()) {
        const auto v = j.get<Json::number_unsigned_t>();
        if (v > static_cast<Json::number_unsigned_t>(std::numeric_limits<int>::max()))
            return std::nullopt;
        return static_cast<int>(v);
    }
    // A number written as 3.0 is held as a float, so it is refused even though it is whole.
    if (!j.is_number_integer()) return std::nullopt;
    const auto v = j.get<Json::number_integer_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(v);
}

Json JsonReader::parse(const std::string& text) {
    Json root;
    DepthLimitedParser sax(root);
    bool ok = false;
    try {
        ok = Json::sax_parse(text, &sax);
    } catch (const nlohmann::json::exception& e) {
        throw Error(reason(e));
    }
    if (ok) return root;
    // A depth refusal leaves no position or message in the handler, so it has to be told apart
    // before the general error.
    if (sax.tooDeep())
        throw Error(place(text, tooDeepAt(text)) + ": values nested deeper than " +
                    std::to_string(kMaxDepth) + " levels");
    throw Error(place(text, sax.errorAt().value_or(text.size())) + ": " + sax.error());
}

}  // namespace lw
