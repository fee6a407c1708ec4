#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "tests/support/RunProgram.h"
#include "tests/support/TestWorld.h"

namespace {

using lw::test::TempDir;

// A one-scene game: a camera and the level's sound manager, with the game's own template.
void writeContent(const TempDir& dir) {
    lw::test::writeFile(dir.file("content/settings.json"), R"({"buildList": ["Test"], "layers": ["Default"]})");
    lw::test::writeFile(dir.file("content/scenes/Test.json"), R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
        {"template": "SoundManager"}]})");
    lw::test::writeFile(dir.file("content/templates/audio/SoundManager.json"),
                        lw::test::readFile(std::string(LW_CONTENT_DIR) + "/templates/audio/SoundManager.json"));
    lw::test::writeContentIndex(dir.file("content"));
}

// Runs it in a window with extra environment. The GL driver's own leftovers at exit cannot
// be told from leaks by name, so leak checking is left to the headless tests.
lw::test::ProgramResult runWindowed(const TempDir& dir, const std::string& script,
                                    const std::vector<std::pair<std::string, std::string>>& env) {
    writeContent(dir);
    lw::test::writeFile(dir.file("script.txt"), script);
    // The child sees only the sound settings asked for here, whatever this process set.
    const char* keys[] = {"ALSOFT_CONF", "ALSOFT_DRIVERS", "ALSOFT_LOGLEVEL"};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const char* k : keys) {
        const char* v = std::getenv(k);
        saved.push_back({k, v ? std::optional<std::string>(v) : std::nullopt});
        unsetenv(k);
    }
    for (auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    auto r = lw::test::runLastwaveWindowed({"--content", dir.file("content"), "--input", dir.file("script.txt"), "--log", "-"});
    for (auto& [k, v] : saved) {
        if (v) setenv(k.c_str(), v->c_str(), 1);
        else unsetenv(k.c_str());
    }
    return r;
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

// The whole window path, heard: the grenade blast called from a script comes out of the
// device (OpenAL Soft's wave-file driver standing in for speakers) on both channels alike,
// as a flat channel should.
TEST(AudioRun, AGrenadeBlastIsHeardThroughTheDevice) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
    TempDir dir;
    lw::test::writeFile(dir.file("alsoft.conf"), "[general]\ndrivers=wave\n[wave]\nfile=" + dir.file("out.wav") + "\n");
    // Frames of this small scene are short and the device writes the file in real time: a run
    // of a few frames could end before the blast's loud start reached the file on a busy machine.
    auto r = runWindowed(dir, "2 call SoundManager SoundManager PlayGrenadeExplosion\n240 quit\n",
                         {{"ALSOFT_CONF", dir.file("alsoft.conf")}});
    if (lw::test::noWindow(r)) GTEST_SKIP() << r.err;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(count(r.out, "[Audio] Sound device: "), 1) << r.out;

    std::string d = lw::test::readFile(dir.file("out.wav"));
    size_t data = d.find("data");
    ASSERT_NE(data, std::string::npos);
    std::vector<float> f((d.size() - data - 8) / 4);
    std::memcpy(f.data(), d.data() + data + 8, f.size() * 4);
    float peak = 0.f, maxSideways = 0.f;
    for (size_t i = 0; i + 1 < f.size(); i += 2) {
        peak = std::max(peak, std::fabs(f[i]));
        maxSideways = std::max(maxSideways, std::fabs(f[i] - f[i + 1]));
    }
    EXPECT_GT(peak, 0.2f) << "the blast peaks a few dB below full scale";
    EXPECT_LT(maxSideways, 1e-3f);
}

TEST(AudioRun, WithoutADeviceTheGameWarnsOnceAndPlaysOn) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
    TempDir dir;
    auto r = runWindowed(dir, "2 call SoundManager SoundManager PlayGrenadeExplosion\n"
                              "3 call SoundManager SoundManager PlayGrenadeThrow\n10 quit\n",
                         {{"ALSOFT_DRIVERS", "none-here"}});
    if (lw::test::noWindow(r)) GTEST_SKIP() << r.err;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(count(r.out, "warning [Audio] no sound device could be opened; the game carries on without sound."), 1)
        << r.out;
}

// A driver that is there and fails (ALSA asked for a device no machine has, which is what a
// machine without a sound card looks like to it): the ALSA library and the sound library both
// write their failures to stderr as the device is looked for. The player gets the game's one
// line instead, and the game plays on silent.
TEST(AudioRun, AFailingDriverLeavesOneLineNotTheLibrariesNoise) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
    TempDir dir;
    lw::test::writeFile(dir.file("alsoft.conf"), "[general]\ndrivers=alsa\n[alsa]\ndevice=lw_no_such_pcm\n");
    auto r = runWindowed(dir, "2 call SoundManager SoundManager PlayGrenadeExplosion\n10 quit\n",
                         {{"ALSOFT_CONF", dir.file("alsoft.conf")}});
    if (lw::test::noWindow(r)) GTEST_SKIP() << r.err;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(count(r.err, "ALSA lib"), 0) << r.err;
    EXPECT_EQ(count(r.err, "AL lib"), 0) << r.err;
    EXPECT_EQ(count(r.out + r.err, "[Audio]"), 1) << r.out << r.err;
    EXPECT_EQ(count(r.out, "warning [Audio] no sound device could be opened; the game carries on without sound."), 1)
        << r.out;
}
