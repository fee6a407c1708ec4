/*
 * Runs the program headless for a few frames on input it must turn down: named pipes, a character
 * device and a level far too big for navigation. Each test works on its own copy of the fixture
 * content, spoils a part of it or passes an odd path, then checks the exit status and the message.
 * A Pipe stays alive around each run that could block on it, and lets the program go if it does.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/RunProgram.h"
#include "tests/support/TestWorld.h"

using lw::test::readFile;
using lw::test::runLastwave;
using lw::test::TempDir;
using lw::test::writeFile;

namespace {

const std::string kContent = std::string(LW_FIXTURES_DIR) + "/levels";

// A named pipe the program is pointed at. Should the program open it to read after all,
// it would wait there for ever: after a while the pipe is opened for writing and closed,
// which lets the reader go on, and the test fails on the time it took instead of hanging.
class Pipe {
public:
    // The thread holds this, so the object must stay in place until the destructor joins; the
    // atomic members already rule out copying. mkfifo fails when the name is taken, so callers
    // clear the path first.
    explicit Pipe(std::string path) : path_(std::move(path)) {
        std::filesystem::create_directories(std::filesystem::path(path_).parent_path());
        EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0) << path_;
        watch_ = std::thread([this] {
            // For 30 seconds the thread only watches done_, so a run that ends in time leaves
            // opened_ false. After that it keeps trying, as the program may open the pipe more
            // than once.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!done_ && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            while (!done_) {
                // Opens only while a reader waits on the other end.
                if (int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) {
                    ::close(fd);
                    opened_ = true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    // done_ must be set before the join, which would otherwise not return. Destroying an unjoined
    // thread would end the whole test program.
    ~Pipe() {
        done_ = true;
        watch_.join();
    }
    const std::string& path() const { return path_; }
    // True when the program was found waiting on the pipe.
    bool waitedOn() const { return opened_; }
    // lstat does not follow links, so a link or regular file put in the pipe's place counts as a
    // change.
    bool stillAPipe() const {
        struct stat st {};
        return ::lstat(path_.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    }

private:
    std::string path_;
    std::atomic<bool> done_{false}, opened_{false};
    std::thread watch_;
};

// dir comes first because the other paths are built from it. Tests edit the copy made here, and
// the shared fixtures stay as they were.
struct Files : ::testing::Test {
    TempDir dir;
    std::string prefs = dir.file("prefs.json");
    std::string content = dir.file("content");
    Files() { std::filesystem::copy(kContent, content, std::filesystem::copy_options::recursive); }
    lw::test::ProgramResult run(std::vector<std::string> extra) {
        std::vector<std::string> args{"--headless", "--frames", "5", "--content", content};
        args.insert(args.end(), extra.begin(), extra.end());
        return runLastwave(args);
    }
};

}  // namespace

TEST_F(Files, NamedPipesAreRefusedWithoutWaitingOnThem) {
    {
        std::filesystem::remove(content + "/scenes/Scenes/Level02.json");
        Pipe scene(content + "/scenes/Scenes/Level02.json");
        auto r = run({"--prefs", prefs});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("content error: scenes/Scenes/Level02.json: is a named pipe, not a regular file"),
                  std::string::npos)
            << r.err;
        EXPECT_FALSE(scene.waitedOn());
    }
    // Pipe leaves its file behind when it goes. The real scene is put back so the next runs get
    // past loading, and copy would fail on an existing name.
    std::filesystem::remove(content + "/scenes/Scenes/Level02.json");
    std::filesystem::copy(kContent + "/scenes/Scenes/Level02.json", content + "/scenes/Scenes/Level02.json");
    {
        Pipe script(dir.file("script.txt"));
        auto r = run({"--prefs", prefs, "--input", script.path()});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("input script: " + script.path() + ": is a named pipe, not a regular file"), std::string::npos)
            << r.err;
        EXPECT_FALSE(script.waitedOn());
    }
    {
        // Preferences that are not a file: played with the defaults, left as they are.
        Pipe pipe(dir.file("pipe.json"));
        std::filesystem::create_symlink(pipe.path(), dir.file("linked.json"));
        for (const std::string& at : {pipe.path(), dir.file("linked.json")}) {
            // Completing a level at frame 2 makes the game save, so the run meets both the refused
            // read and the refused write. Neither changes the exit status.
            auto r = run({"--prefs", at, "--input", [&] {
                              writeFile(dir.file("win.txt"), "2 call GameManager GameManager CompleteLevel\n");
                              return dir.file("win.txt");
                          }()});
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_NE(r.out.find("warning [Prefs] " + at + " is a named pipe, not a regular file; reading defaults"),
                      std::string::npos)
                << r.out;
            EXPECT_NE(r.out.find("error [Prefs] Could not save " + at), std::string::npos) << r.out;
            EXPECT_TRUE(pipe.stillAPipe());
        }
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file("linked.json")));
        EXPECT_FALSE(std::filesystem::exists(pipe.path() + ".corrupt"));
        EXPECT_FALSE(pipe.waitedOn());
    }
}

// Reading /dev/zero has no end, so the kind of file must be checked before its contents are read.
TEST_F(Files, AnEndlessDeviceIsNotReadAsAScript) {
    auto r = run({"--prefs", prefs, "--input", "/dev/zero"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("input script: /dev/zero: is a character device, not a regular file"), std::string::npos) << r.err;
}

TEST_F(Files, ALevelTooLargeForTheNavigationMeshStopsTheGame) {
    writeFile(content + "/scenes/Scenes/Level01.json", R"({"objects": [
        {"name": "Ground", "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
        {"name": "Props", "children": [
            {"name": "Crate", "position": [3, 1, 3], "components": [{"type": "BoxCollider", "size": [1e9, 1e9, 1e9]}]}]}]})");
    // Half of the crate's 1e9 m side gives the 500000000 m here. The object is named by its path
    // through its parent.
    const std::string message =
        "lastwave: content error: scenes/Scenes/Level01.json: object 'Props/Crate': its BoxCollider reaches 500000000 m";
    // Opened by the level manager in the first frame, and as the first scene.
    for (const auto& how : {std::vector<std::string>{"--level", "1"}, std::vector<std::string>{"--scene", "Level01"}}) {
        auto args = how;
        args.insert(args.end(), {"--prefs", prefs});
        auto r = run(args);
        EXPECT_EQ(r.exitCode, 2) << how[0];
        EXPECT_NE(r.err.find(message), std::string::npos) << how[0] << ": " << r.err;
    }
}
