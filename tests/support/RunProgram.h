#pragma once

#include <string>
#include <vector>

namespace lw::test {

struct ProgramResult {
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs `argv[0]` (a path) with the rest as its arguments, no standard input, and waits.
ProgramResult runProgram(const std::vector<std::string>& argv);
// Runs the built `lastwave` with these arguments and waits for it.
ProgramResult runLastwave(const std::vector<std::string>& args);
// The same in a window: the child does not check for leaks. The GL driver is loaded and
// unloaded at run time, so what it keeps at exit shows up as leaks with no library name a
// suppression could match; the game's own memory is leak-checked by the headless tests.
ProgramResult runLastwaveWindowed(const std::vector<std::string>& args);
// The window could not be opened (no display): the caller skips.
bool noWindow(const ProgramResult& r);

}  // namespace lw::test
