#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the game headless with these arguments, its output thrown away, and says whether it
// ended well. The whole process is timed: loading the program, the services, the content,
// the sounds, the first scene and its frames, as a player launching the game waits for.
bool runGame(const std::vector<std::string>& args) {
    std::vector<std::string> all{LW_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    bool started = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&fa);
    if (started) waitpid(pid, &status, 0);
    return started && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> headless(std::vector<std::string> args) {
    const std::filesystem::path prefs = std::filesystem::temp_directory_path() / "lw_bench_prefs.json";
    args.insert(args.begin(), {"--headless", "--log", "/dev/null", "--prefs", prefs.string()});
    return args;
}

void timeRuns(benchmark::State& state, const std::vector<std::string>& args) {
    for (auto _ : state)
        if (!runGame(args)) {
            state.SkipWithError("the game did not run to the end");
            return;
        }
}

}  // namespace

// From launching the program to the end of the main menu's first frame.
static void BM_StartToFirstMenuFrame(benchmark::State& state) { timeRuns(state, headless({"--frames", "1"})); }
BENCHMARK(BM_StartToFirstMenuFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

// From launching the program to the end of the first frame of level 5, opened from the menu
// as the level menu opens it (the menu's frame, then the level's).
static void BM_StartToLevel5FirstFrame(benchmark::State& state) {
    timeRuns(state, headless({"--level", "5", "--frames", "2"}));
}
BENCHMARK(BM_StartToLevel5FirstFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

// The program with nothing to do (it prints its usage): what launching any program costs
// here, for reading the two above.
static void BM_StartOnly(benchmark::State& state) { timeRuns(state, {"--help"}); }
BENCHMARK(BM_StartOnly)->UseRealTime()->Unit(benchmark::kMillisecond);
