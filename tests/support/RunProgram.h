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
// Starts it without waiting, its output into these files: the caller waits for the process
// (or kills it). -1 when it could not be started.
int startLastwave(const std::vector<std::string>& args, const std::string& outPath, const std::string& errPath);
// The exit status of a finished process as runLastwave reports it (128 + signal when killed).
int waitForExit(int pid);
// The same in a window, on a virtual screen of its own where one can be started (windows side
// by side on one screen take the focus from each other). The child does not check for leaks:
// the GL driver is loaded and unloaded at run time, so what it keeps at exit shows up as leaks
// with no library name a suppression could match; the game's own memory is leak-checked by
// the headless tests.
ProgramResult runLastwaveWindowed(const std::vector<std::string>& args);
// The window could not be opened (no display): the caller skips.
bool noWindow(const ProgramResult& r);

}  // namespace lw::test
