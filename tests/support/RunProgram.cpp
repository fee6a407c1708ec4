#include "tests/support/RunProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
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

// A virtual screen of the run's own for as long as it lives. Window tests run side by side, and
// on one shared screen each new window takes the keyboard focus from the others: the game
// then lets go of every held key and button, as it must when a player switches away, and a
// picture taken with the sights up catches them coming down. Without the virtual server the
// run keeps the shared screen.
class ScreenOfItsOwn {
public:
    ScreenOfItsOwn() {
        if (!std::getenv("DISPLAY") || access(kServer, X_OK) != 0) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> all{kServer, "-displayfd", fd, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, kServer, &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            return;
        }
        server_ = pid;
        // The server writes its display number once it takes connections.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 20000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return;
        const char* shared = std::getenv("DISPLAY");
        shared_ = shared;
        setenv("DISPLAY", (":" + number).c_str(), 1);
    }
    ~ScreenOfItsOwn() {
        if (shared_) setenv("DISPLAY", shared_->c_str(), 1);
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitForExit(server_);
        }
    }
    ScreenOfItsOwn(const ScreenOfItsOwn&) = delete;
    ScreenOfItsOwn& operator=(const ScreenOfItsOwn&) = delete;

private:
    static constexpr const char* kServer = "/usr/bin/Xvfb";
    pid_t server_ = -1;
    std::optional<std::string> shared_;
};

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
    ScreenOfItsOwn screen;
    ProgramResult r = runLastwave(args);
    if (was) setenv("ASAN_OPTIONS", asan.c_str(), 1);
    else unsetenv("ASAN_OPTIONS");
    return r;
}

bool noWindow(const ProgramResult& r) { return r.exitCode == 1 && r.err.find("(try --headless)") != std::string::npos; }

}  // namespace lw::test
