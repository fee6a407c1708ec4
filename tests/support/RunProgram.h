#pragma once

#include <string>
#include <vector>

namespace lw::test {

struct ProgramResult {
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs the built `lastwave` with these arguments and waits for it.
ProgramResult runLastwave(const std::vector<std::string>& args);

}  // namespace lw::test
