/*
 * Reads the argument list from left to right into an Options value and checks it before the
 * program acts on it. Small parsers turn a flag's text into a number and refuse text that is not
 * wholly a number or lies out of range. The loop in parse stores the results, and the rules that
 * join several flags are tested after it, when the order of the flags no longer matters. A failure
 * is thrown as UsageError, which App::main prints above the usage text before it returns 2.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/ads/AdSettings.h"
#include "engine/core/Format.h"
#include "engine/core/Time.h"

namespace lw {

namespace {

// The whole text must be the number: from_chars stops at the first character it cannot use, so
// '12x' leaves p short of the end and is refused. Blanks and a leading '+' are refused too, and a
// number too big for T gives an error code instead of wrapping. With an unsigned T, '-1' does not
// parse at all.
template <class T>
T parseInteger(const std::string& flag, const std::string& v, T min, T max) {
    T out{};
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    if (ec != std::errc{} || p != v.data() + v.size() || out < min || out > max)
        throw CommandLine::UsageError(flag + ": expected a whole number from " + std::to_string(min) + " to " +
                                      std::to_string(max) + ", got '" + v + "'");
    return out;
}

// Both bounds are inclusive, so a caller that must exclude 0 passes the smallest positive double
// as `min`, as --seconds does. `what` words the expected value for the message.
double parseNumber(const std::string& flag, const std::string& v, double min, double max, const std::string& what) {
    double d = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    // from_chars also reads 'inf' and 'nan'. NaN compares false with both bounds, so without
    // isfinite it would pass the range test.
    if (ec != std::errc{} || p != v.data() + v.size() || !std::isfinite(d) || d < min || d > max)
        throw CommandLine::UsageError(flag + ": expected " + what + ", got '" + v + "'");
    return d;
}

// Past this a run is not waited for: about 32 years of game time.
constexpr double kMaxSeconds = 1e9;

// The step a headless frame advances by is a float, and the frame clock cuts steps longer
// than Time::kMaxStep: the check is on that float, so a value that passes is the step the
// game plays at. Below kMinStep a run of any length takes too many frames to finish (and
// 1e-300 becomes a step of 0, a run that never ends).
constexpr float kMinStep = 1e-4f;

double parseStep(const std::string& v) {
    // The widest finite bounds leave the refusing to the range test below, so a finite step out of
    // range gets the message that names the limits.
    double d = parseNumber("--dt", v, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                           "a frame step in seconds");
    float step = static_cast<float>(d);
    // 0.0001 narrows to the same float as kMinStep and passes; 0.5 is longer than a third of a
    // second and is refused.
    if (!(step >= kMinStep && step <= Time::kMaxStep))
        throw CommandLine::UsageError("--dt: expected a frame step from 0.0001 to " +
                                      formatNumber(Time::kMaxStep, "0.####") + " seconds (3 frames a second), got '" +
                                      v + "'");
    // The double goes back as typed. runFrames narrows it to float in the same way, so the step it
    // plays is the one tested here.
    return d;
}

}  // namespace

// Printed for --help, after a usage error, and when a headless run's script has no quit line. The
// limits are written out as text, so a change to kMinStep or Time::kMaxStep has to be made here as
// well.
std::string CommandLine::usage() {
    return "usage: lastwave [--headless] [--frames N | --seconds S] [--dt S] [--seed N]\n"
           "                [--prefs FILE] [--content DIR] [--input FILE] [--log FILE|-]\n"
           "                [--level N | --scene NAME] [--mobile] [--window WxH] [--poses FILE]\n"
           "                [--ads KEY=VALUE]... [--record FILE]\n"
           "                [--autoplay [--skill S] [--autoplay-clears N] [--ad-patience S]]\n"
           "                [--help]\n"
           "\n"
           "  --headless      no window and no sound device: fixed frame step, scripted input;\n"
           "                  needs --frames, --seconds or an --input script with a quit line\n"
           "  --frames N      stop after N frames\n"
           "  --seconds S     stop once S seconds of game time have passed (or of real time\n"
           "                  while the game stands frozen at time scale 0)\n"
           "  --dt S          the fixed frame step of a headless run (default 1/60, from\n"
           "                  0.0001 to 1/3); given, a window steps by it too\n"
           "  --seed N        seed of the game's random numbers\n"
           "  --prefs FILE    the preferences file (default: the user's data folder)\n"
           "  --content DIR   the content folder\n"
           "  --input FILE    an input script: '<frame> <command> <args>' per line\n"
           "  --log FILE|-    write the log to FILE, or to the console with '-' (default)\n"
           "  --level N       once the first scene has started, open level N\n"
           "  --scene NAME    start in this scene of the build list instead of the first\n"
           "  --mobile        start with the touch controls (the mouse acts as a finger)\n"
           "  --window WxH    the window's size in pixels (default 1280x720)\n"
           "  --poses FILE    at the end, write every object's position and rotation to FILE,\n"
           "                  to the bit (runs compared across builds and processors)\n"
           "  --ads KEY=VALUE one setting of the simulated ad network for this run, over\n"
           "                  settings.json (fill=false, latency=2, showFailure=true,\n"
           "                  rewardWithheld=true, rewardOrder=afterClose, ...); repeatable\n"
           "  --record FILE   write the session to FILE as an input script that replays it\n"
           "                  (--headless --input FILE), with the version and the seed\n"
           "  --autoplay      a bot plays, through the keys and the mouse as a player does\n"
           "                  (with --mobile, through touches on the on-screen controls)\n"
           "  --skill S       the bot's skill: poor, default or good (aim and reaction)\n"
           "  --autoplay-clears N  the bot quits once it has cleared N levels\n"
           "  --ad-patience S the bot closes a full-screen ad S seconds after it came up, as\n"
           "                  soon as its X takes a press (a rewarded ad closed early grants\n"
           "                  nothing); by default it watches each to its end\n"
           "  --help          this text\n";
}

// Throws at the first argument that fails, so the caller gets a complete Options or none. A field
// whose flag is absent keeps its default from Options.
Options CommandLine::parse(const std::vector<std::string>& args) {
    Options o;
    // Moves i onto the value, so the loop's own increment then goes on to the next flag. It takes
    // whatever comes next: in '--frames --headless' the value is '--headless', and the number
    // parser refuses it.
    auto value = [&](size_t& i) -> const std::string& {
        if (i + 1 >= args.size()) throw UsageError(args[i] + " needs a value");
        return args[++i];
    };
    // A name (a file, a folder, a scene): an empty one would quietly mean the default (for
    // --prefs the player's real progress), and one that looks like a flag is a value left out.
    auto name = [&](size_t& i, const char* what) -> const std::string& {
        // Bound before value moves i, so the messages name the flag and not its value.
        const std::string& flag = args[i];
        const std::string& v = value(i);
        if (v.empty()) throw UsageError(flag + " needs " + what + ", got an empty value");
        // A single '-' passes, which --log needs for the console.
        if (v.starts_with("--")) throw UsageError(flag + " needs " + what + ", got the flag '" + v + "'");
        return v;
    };
    // `a` goes on naming the flag while value advances i. A flag given twice keeps its last value,
    // except --ads, which collects its values in order.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") o.headless = true;
        else if (a == "--frames") o.frames = parseInteger<int64_t>(a, value(i), 1, Options::kMaxFrames);
        else if (a == "--seconds")
            o.seconds = parseNumber(a, value(i), std::numeric_limits<double>::denorm_min(), kMaxSeconds,
                                    "a positive number of seconds up to 1000000000");
        else if (a == "--dt") {
            o.dt = parseStep(value(i));
            // Makes a window step by dt instead of the clock, and keeps takeRecordedFlags from
            // putting a recording's step in its place.
            o.fixedStep = true;
        }
        else if (a == "--seed") {
            o.seed = parseInteger<uint32_t>(a, value(i), 0, UINT32_MAX);
            // Tells a typed seed from the default one, so a replay keeps the typed seed over the
            // recorded one even when the two defaults look alike.
            o.seedGiven = true;
        }
        else if (a == "--record") o.recordPath = name(i, "a file");
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--autoplay-clears") o.autoplayClears = parseInteger<int>(a, value(i), 1, 9999);
        else if (a == "--ad-patience")
            o.adPatience = parseNumber(a, value(i), 0.0, kMaxSeconds, "a number of seconds from 0 to 1000000000");
        else if (a == "--skill") {
            // App dereferences what BotSkill::named gives for this text, so a name accepted below
            // must be one that BotSkill knows.
            o.skill = value(i);
            if (o.skill != "poor" && o.skill != "default" && o.skill != "good")
                throw UsageError("--skill: expected poor, default or good, got '" + o.skill + "'");
        }
        else if (a == "--prefs") o.prefsPath = name(i, "a file");
        else if (a == "--content") o.contentDir = name(i, "a folder");
        else if (a == "--input") o.inputScript = name(i, "a file");
        else if (a == "--log") o.logTarget = name(i, "a file or '-'");
        else if (a == "--level") o.level = parseInteger<int>(a, value(i), 1, 9999);
        else if (a == "--scene") o.scene = name(i, "a scene name");
        else if (a == "--mobile") o.mobile = true;
        else if (a == "--window") {
            const std::string v = value(i);
            // '1280x720' splits at index 4 into '1280' and '720'. In '1280x720x2' the height is
            // '720x2', which parseInteger refuses.
            const size_t x = v.find('x');
            if (x == std::string::npos) throw UsageError("--window: expected WIDTHxHEIGHT in pixels, got '" + v + "'");
            o.windowWidth = parseInteger<int>(a + " width", v.substr(0, x), 160, 7680);
            o.windowHeight = parseInteger<int>(a + " height", v.substr(x + 1), 120, 4320);
        }
        else if (a == "--poses") o.posesPath = name(i, "a file");
        else if (a == "--ads") {
            const std::string& v = value(i);
            // Checked now, so a mistyped setting stops the run before a window opens.
            AdSettings check;
            if (std::string err = check.setFromText(v); !err.empty()) throw UsageError("--ads: " + err);
            // The text is stored, not the parsed setting. App hands the list to the ad network
            // after putting a recording's settings in front of it.
            o.adSettings.push_back(v);
        }
        else if (a == "--help" || a == "-h") o.help = true;
        else throw UsageError("unknown flag '" + a + "'");
    }
    if (o.level && !o.scene.empty()) throw UsageError("--level and --scene cannot be used together");
    // With neither flag given both paths are empty and equal, hence the first test.
    if (!o.recordPath.empty() && o.recordPath == o.inputScript)
        throw UsageError("--record and --input name the same file '" + o.recordPath + "'");
    // Options holds the skill's name and not whether it was typed, so '--skill default' passes
    // without --autoplay.
    if ((o.autoplayClears || o.skill != "default" || o.adPatience) && !o.autoplay)
        throw UsageError("--skill, --autoplay-clears and --ad-patience are for --autoplay");
    // A script is accepted here by its name alone. Whether it has a quit line is known once it is
    // loaded, and loadInputScript in App.cpp tests that.
    if (o.headless && !o.frames && !o.seconds && o.inputScript.empty() && !o.autoplayClears)
        throw UsageError("--headless needs --frames, --seconds, --autoplay-clears or an --input script with a quit line");
    return o;
}

}  // namespace lw
