/*
 * Checks that lw::Prefs never loses stored progress, whatever it finds at its path. The tests
 * prepare a file, link, pipe or folder, open a Prefs on it, then compare the values read, the
 * messages in the log and what is left on disk after a save. A missing file gives quiet defaults,
 * a damaged one is set aside as a .corrupt copy, and one that cannot be read or moved aside blocks
 * saving. The permission tests do their check in a child process, because root is not bound by
 * permission bits.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "engine/core/Log.h"
#include "engine/core/MemoryLogSink.h"
#include "engine/core/Prefs.h"
#include "tests/support/TestWorld.h"

using lw::test::TempDir;

namespace {
// The log and the test share the sink, so messages can still be read once the Prefs that wrote
// them is gone. `data` is not created here; a test that needs it makes it or leaves that to
// save().
struct PrefsFixture : ::testing::Test {
    TempDir dir;
    lw::Log log;
    std::shared_ptr<lw::MemoryLogSink> sink = std::make_shared<lw::MemoryLogSink>();
    PrefsFixture() { log.addSink(sink); }
    std::string path() const { return dir.file("data/prefs.json"); }
};
}  // namespace

TEST_F(PrefsFixture, FirstLaunchReadsDefaultsAndSaveSurvivesARestart) {
    {
        lw::Prefs p(path(), &log);
        EXPECT_EQ(p.getInt("unlockedLevel", 1), 1);
        p.setInt("unlockedLevel", 4);
        EXPECT_TRUE(p.save());  // creates the missing folder
    }
    // The first Prefs went out of scope above, so the 4 can only come from the file.
    lw::Prefs again(path(), &log);
    EXPECT_EQ(again.getInt("unlockedLevel", 1), 4);
    // Neither the missing file at first launch nor the good one now is worth a message.
    EXPECT_TRUE(sink->entries().empty());
    EXPECT_FALSE(std::filesystem::exists(path() + ".tmp")) << "the temporary file is renamed over the old one";
}

TEST_F(PrefsFixture, DamagedFilesAreKeptAsideAndReadAsDefaults) {
    // Broken syntax, a root that is not an object, a value of the wrong type and numbers outside
    // int all count as damage. 2147483648 is one past the largest int and -2147483649 one below
    // the smallest.
    const char* damaged[] = {"{\"unlockedLevel\": 3", "[1, 2]", "{\"unlockedLevel\": \"three\"}",
                             "{\"unlockedLevel\": 99999999999}", "{\"unlockedLevel\": 2147483648}", "\x01\x02garbage",
                             // Read as -1 by a signed conversion: out of range, so damaged.
                             "{\"unlockedLevel\": 18446744073709551615}", "{\"unlockedLevel\": -2147483649}",
                             "{\"unlockedLevel\": 1e999}"};
    for (const char* text : damaged) {
        // Clears the .corrupt copy of the case before; otherwise this one would be set aside as
        // .corrupt.2 and the check below would read the old text.
        std::filesystem::remove_all(dir.file("data"));
        lw::test::writeFile(path(), text);
        sink->clear();
        lw::Prefs p(path(), &log);
        EXPECT_EQ(p.getInt("unlockedLevel", 1), 1) << text;
        ASSERT_EQ(sink->messages(lw::LogLevel::Warning).size(), 1u) << text;
        EXPECT_NE(sink->entries()[0].message.find(path()), std::string::npos);
        EXPECT_EQ(lw::test::readFile(path() + ".corrupt"), text) << "the damaged file is kept";
        p.setInt("unlockedLevel", 2);
        ASSERT_TRUE(p.save());
        EXPECT_EQ(lw::test::readFile(path() + ".corrupt"), text) << "and not overwritten by the next save";
    }
}

// The extremes of a 32-bit integer are values like any other, not damage.
TEST_F(PrefsFixture, TheLargestAndSmallestIntegersAreReadAsThemselves) {
    lw::test::writeFile(path(), "{\"high\": 2147483647, \"low\": -2147483648}");
    lw::Prefs p(path(), &log);
    EXPECT_EQ(p.getInt("high", 0), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the plain literal with a
    // minus would have a wider type.
    EXPECT_EQ(p.getInt("low", 0), -2147483647 - 1);
    EXPECT_TRUE(sink->entries().empty());
    EXPECT_FALSE(std::filesystem::exists(path() + ".corrupt"));
}

TEST_F(PrefsFixture, ASecondDamagedFileDoesNotReplaceTheFirstCopy) {
    lw::test::writeFile(path(), "first{");
    { lw::Prefs p(path(), &log); }
    lw::test::writeFile(path(), "second{");
    { lw::Prefs p(path(), &log); }
    EXPECT_EQ(lw::test::readFile(path() + ".corrupt"), "first{");
    EXPECT_EQ(lw::test::readFile(path() + ".corrupt.2"), "second{");
}

TEST_F(PrefsFixture, AnUnwritableLocationFailsLoudly) {
    // A regular file stands where the parent folder should be, so creating the folder fails even
    // for root, which a permission bit would not ensure.
    lw::test::writeFile(dir.file("blocker"), "a file where a folder should be");
    lw::Prefs p(dir.file("blocker/prefs.json"), &log);
    p.setInt("unlockedLevel", 2);
    EXPECT_FALSE(p.save());
    EXPECT_EQ(sink->messages(lw::LogLevel::Error).size(), 1u);
}

namespace {

// Runs `check` in a child process without root's rights (a file's permissions hold there),
// and tells whether it returned true.
bool withoutRoot(const std::function<bool()>& check) {
    if (::geteuid() != 0) return check();
    pid_t pid = ::fork();
    // The child works on a copy of the parent's memory: nothing it logs or sets comes back, and
    // the exit code alone carries the answer.
    if (pid == 0) {
        // The group goes first, since after setuid the process no longer has the right to change
        // it. If either call fails, `check` is not run and the answer is false. _exit then leaves
        // without the exit handlers and buffer flushes that belong to the parent.
        bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 && check();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal counts as false, the same as a failed check.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool isFifo(const std::string& path) {
    // lstat looks at the entry itself, so a link that leads to a pipe is not taken for one.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

}  // namespace

TEST_F(PrefsFixture, SomethingOtherThanAFileIsLeftAloneAndNotSavedOver) {
    // A folder or a pipe (as a device would be): never renamed, never replaced.
    std::filesystem::create_directories(dir.file("data"));
    ASSERT_EQ(::mkfifo(path().c_str(), 0600), 0);
    std::filesystem::create_directories(dir.file("folder/prefs.json"));
    std::filesystem::create_symlink(path(), dir.file("link-to-pipe"));
    // The pipe by its own path, a folder, and the pipe through a link, which must be judged by
    // what it leads to.
    for (const std::string& at : {path(), dir.file("folder/prefs.json"), dir.file("link-to-pipe")}) {
        SCOPED_TRACE(at);
        // The counts of one warning and one error below are for this path alone.
        sink->clear();
        lw::Prefs p(at, &log);  // a pipe opened to read would wait here for ever
        EXPECT_EQ(p.getInt("unlockedLevel", 1), 1);
        EXPECT_FALSE(p.savesAllowed());
        ASSERT_EQ(sink->messages(lw::LogLevel::Warning).size(), 1u);
        EXPECT_NE(sink->entries()[0].message.find("not a regular file; reading defaults. It is left as it is"),
                  std::string::npos)
            << sink->entries()[0].message;
        p.setInt("unlockedLevel", 3);
        EXPECT_FALSE(p.save());
        EXPECT_EQ(sink->messages(lw::LogLevel::Error).size(), 1u);
    }
    EXPECT_TRUE(isFifo(path()));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder/prefs.json")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link-to-pipe")));
    for (auto& e : std::filesystem::directory_iterator(dir.file("data")))
        EXPECT_EQ(e.path().filename(), "prefs.json") << "nothing set aside, nothing written beside it";
}

TEST_F(PrefsFixture, AFileThatCannotBeReadIsKeptAndNotSavedOver) {
    // An I/O error: this file is there and fails every read.
    std::filesystem::create_directories(dir.file("data"));
    // The file opens, but a read at offset 0 fails, because nothing is mapped at that address of
    // the process.
    std::filesystem::create_symlink("/proc/self/mem", path());
    {
        lw::Prefs p(path(), &log);
        EXPECT_EQ(p.getInt("unlockedLevel", 1), 1);
        p.setInt("unlockedLevel", 2);
        EXPECT_FALSE(p.save());
        EXPECT_NE(sink->entries().at(0).message.find("cannot be read: Input/output error"), std::string::npos);
    }
    EXPECT_EQ(std::filesystem::read_symlink(path()), "/proc/self/mem");

    // Permissions: the player's progress is there, and stays there.
    const std::string locked = dir.file("locked/prefs.json");
    lw::test::writeFile(locked, "{\"unlockedLevel\": 5}");
    // Others may pass through the temporary folder but not list it, which is enough for the child
    // to reach the file by its full path.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all | std::filesystem::perms::others_exec);
    // The folder is open to everyone, so a rename or a replacement would succeed here. If the file
    // survives, it is because Prefs held back, not because the system stopped it.
    std::filesystem::permissions(dir.file("locked"), std::filesystem::perms::all);
    // The child, being neither owner nor root, is refused the read.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_TRUE(withoutRoot([&] {
        lw::Log quiet;
        lw::Prefs p(locked, &quiet);
        p.setInt("unlockedLevel", 1);
        return p.getInt("unlockedLevel", 1) == 1 && !p.savesAllowed() && !p.save();
    }));
    EXPECT_EQ(lw::test::readFile(locked), "{\"unlockedLevel\": 5}");
    EXPECT_FALSE(std::filesystem::exists(locked + ".corrupt"));
}

TEST_F(PrefsFixture, ALinkIsSavedThroughToItsTarget) {
    const std::string target = dir.file("real/progress.json");
    lw::test::writeFile(target, "{\"unlockedLevel\": 3}");
    std::filesystem::create_directories(dir.file("data"));
    std::filesystem::create_symlink("../real/progress.json", path());  // relative to the link's folder
    {
        lw::Prefs p(path(), &log);
        EXPECT_EQ(p.getInt("unlockedLevel", 1), 3);
        p.setInt("unlockedLevel", 4);
        ASSERT_TRUE(p.save());
    }
    EXPECT_TRUE(std::filesystem::is_symlink(path()));
    EXPECT_NE(lw::test::readFile(target).find("\"unlockedLevel\": 4"), std::string::npos);
    // The temporary file must be gone from both places it could have been written, beside the
    // target and beside the link.
    EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));
    EXPECT_FALSE(std::filesystem::exists(path() + ".tmp"));
    EXPECT_EQ(lw::Prefs(path(), &log).getInt("unlockedLevel", 1), 4);

    // Damaged behind a link: the target is set aside beside itself, and the link kept.
    lw::test::writeFile(target, "{broken");
    {
        lw::Prefs p(path(), &log);
        p.setInt("unlockedLevel", 2);
        ASSERT_TRUE(p.save());
    }
    EXPECT_EQ(lw::test::readFile(target + ".corrupt"), "{broken");
    EXPECT_TRUE(std::filesystem::is_symlink(path()));
    EXPECT_NE(lw::test::readFile(target).find("\"unlockedLevel\": 2"), std::string::npos);

    // Links in a circle lead nowhere: nothing is read and nothing written.
    std::filesystem::create_symlink(dir.file("b"), dir.file("a"));
    // `a` leads to `b` and `b` back to `a`. The first link could be made before `b` existed, since
    // a link's target is not checked on creation.
    std::filesystem::create_symlink(dir.file("a"), dir.file("b"));
    sink->clear();
    lw::Prefs circle(dir.file("a"), &log);
    EXPECT_FALSE(circle.save());
    EXPECT_NE(sink->entries().at(0).message.find("round in circles"), std::string::npos);
}

TEST_F(PrefsFixture, AHugeFileIsDamaged) {
    lw::test::writeFile(path(), "");
    // 2 << 20 is 2,097,152 bytes, twice the 1 MB limit named in the message.
    ASSERT_EQ(::truncate(path().c_str(), off_t{2} << 20), 0);  // sparse: takes no space
    lw::Prefs p(path(), &log);
    EXPECT_EQ(p.getInt("unlockedLevel", 1), 1);
    EXPECT_TRUE(std::filesystem::exists(path() + ".corrupt"));
    EXPECT_NE(sink->entries().at(0).message.find("is damaged (it is larger than the 1 MB"), std::string::npos)
        << sink->entries().at(0).message;
}

TEST_F(PrefsFixture, ADamagedFileThatCannotBeMovedAsideIsNotSavedOver) {
    // The only copy of what was stored stays, damaged or not, for someone to look at.
    const std::string stuck = dir.file("stuck/prefs.json");
    lw::test::writeFile(stuck, "{\"unlockedLevel\": 5,");
    namespace fs = std::filesystem;
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_exec);
    // Others may enter and read the folder but not write in it, and a rename needs write
    // permission on the folder, whatever the file's own bits say.
    fs::permissions(dir.file("stuck"), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(stuck, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    EXPECT_TRUE(withoutRoot([&] {
        lw::Log quiet;
        lw::Prefs p(stuck, &quiet);  // readable, damaged, in a folder it cannot rename in
        p.setInt("unlockedLevel", 1);
        return p.getInt("unlockedLevel", 1) == 1 && !p.savesAllowed() && !p.save();
    }));
    EXPECT_EQ(lw::test::readFile(stuck), "{\"unlockedLevel\": 5,");
}
