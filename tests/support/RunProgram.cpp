#include "tests/support/RunProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "tests/support/TestWorld.h"

extern char** environ;

namespace lw::test {

namespace {

// Starts `all[0]` with the rest as its arguments, no standard input, its output in the files.
int startProgram(std::vector<std::string> all, const std::string& outPath, const std::string& errPath) {
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

}  // namespace

int startLastwave(const std::vector<std::string>& args, const std::string& outPath, const std::string& errPath) {
    std::vector<std::string> all{LW_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    return startProgram(std::move(all), outPath, errPath);
}

int waitForExit(int pid) {
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ProgramResult runProgram(const std::vector<std::string>& argv) {
    TempDir tmp;
    std::string outPath = tmp.file("out.txt"), errPath = tmp.file("err.txt");
    ProgramResult r;
    r.exitCode = waitForExit(startProgram(argv, outPath, errPath));
    r.out = readFile(outPath);
    r.err = readFile(errPath);
    return r;
}

ProgramResult runLastwave(const std::vector<std::string>& args) {
    std::vector<std::string> all{LW_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    return runProgram(all);
}

ProgramResult runLastwaveWindowed(const std::vector<std::string>& args) {
    const char* was = std::getenv("ASAN_OPTIONS");
    const std::string asan = was ? was : "";
    setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
    ProgramResult r = runLastwave(args);
    if (was) setenv("ASAN_OPTIONS", asan.c_str(), 1);
    else unsetenv("ASAN_OPTIONS");
    return r;
}

bool noWindow(const ProgramResult& r) { return r.exitCode == 1 && r.err.find("(try --headless)") != std::string::npos; }

}  // namespace lw::test
