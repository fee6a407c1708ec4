#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace lw {

// Every JSON the game reads from a file goes through here: content and preferences.
// Nesting is refused while parsing, past a depth no real file comes near: deeper values
// would be copied, compiled and printed recursively, and overflow the stack on the way.
class JsonReader {
  public:
    static constexpr int kMaxDepth = 256;

    // "line 3, column 17: number overflow parsing '1e999'"
    class Error : public std::runtime_error {
      public:
        using std::runtime_error::runtime_error;
    };

    // Throws Error for text that is not JSON, a number beyond the range of a double, or
    // nesting deeper than kMaxDepth.
    static nlohmann::json parse(const std::string& text);

    // An error of the JSON library (a value of another type, out of range) in words,
    // without the library's "[json.exception...]" prefix.
    static std::string reason(const nlohmann::json::exception& e);

    // The value as an int when it is a whole number the int range holds. The library hands
    // out a large unsigned number (18446744073709551615) as -1 when asked for a signed one.
    static std::optional<int> intValue(const nlohmann::json& j);
};

}  // namespace lw
