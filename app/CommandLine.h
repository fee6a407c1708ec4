#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "app/Options.h"

namespace lw {

// Turns the program's arguments into Options. A bad flag or value throws UsageError.
class CommandLine {
public:
    struct UsageError : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    static Options parse(const std::vector<std::string>& args);
    static std::string usage();
};

}  // namespace lw
