#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lw {

// A phone build: the touch controls are the controls.
#if defined(__ANDROID__)
inline constexpr bool kPhoneBuild = true;
#else
inline constexpr bool kPhoneBuild = false;
#endif

// What `lastwave` was asked to do.
struct Options {
    // The last frame a run or a script line may name: beyond any run anyone waits for, and
    // far from the end of the 64-bit frame counter.
    static constexpr int64_t kMaxFrames = int64_t{1} << 40;

    bool headless = false;
    std::optional<int64_t> frames;
    std::optional<double> seconds;
    double dt = 1.0 / 60.0;
    // --dt was given: a window then steps by it too instead of by the clock.
    bool fixedStep = false;
    uint32_t seed = 5489u;
    bool seedGiven = false;  // a replay takes its recording's seed unless one is given
    std::string prefsPath;  // empty: the default location
    std::string contentDir;
    std::string inputScript;
    std::string logTarget;  // empty or "-": the console
    std::string posesPath;  // empty: none written
    std::optional<int> level;
    std::string scene;
    bool mobile = kPhoneBuild;
    // --ads key=value, in order: the ad network's settings for this run.
    std::vector<std::string> adSettings;
    // The window's size in pixels (a phone's screen shape on a desktop: 1280x576 is 20:9).
    int windowWidth = 1280;
    int windowHeight = 720;
    std::string recordPath;  // empty: the session is not recorded
    bool autoplay = false;
    std::optional<int> autoplayClears;  // the bot quits after clearing this many levels
    std::optional<double> adPatience;   // the bot closes an ad's card this long after it came up
    std::string skill = "default";  // the bot's: "poor", "default" or "good"
    bool help = false;
};

}  // namespace lw
