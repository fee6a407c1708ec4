#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace lw {

namespace {

template <class T>
T parseInteger(const std::string& flag, const std::string& v, T min, T max) {
    T out{};
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    if (ec != std::errc{} || p != v.data() + v.size() || out < min || out > max)
        throw CommandLine::UsageError(flag + ": expected a whole number from " + std::to_string(min) + " to " +
                                      std::to_string(max) + ", got '" + v + "'");
    return out;
}

double parsePositive(const std::string& flag, const std::string& v) {
    size_t used = 0;
    double d = 0;
    try {
        d = std::stod(v, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != v.size() || !std::isfinite(d) || d <= 0)
        throw CommandLine::UsageError(flag + ": expected a positive number, got '" + v + "'");
    return d;
}

}  // namespace

std::string CommandLine::usage() {
    return "usage: lastwave [--headless] [--frames N | --seconds S] [--dt S] [--seed N]\n"
           "                [--prefs FILE] [--content DIR] [--input FILE] [--log FILE|-]\n"
           "                [--level N | --scene NAME] [--mobile] [--poses FILE] [--help]\n"
           "\n"
           "  --headless      no window and no sound device: fixed frame step, scripted input\n"
           "  --frames N      stop after N frames\n"
           "  --seconds S     stop once S seconds of game time have passed (or of real time\n"
           "                  while the game stands frozen at time scale 0)\n"
           "  --dt S          the fixed frame step of a headless run (default 1/60)\n"
           "  --seed N        seed of the game's random numbers\n"
           "  --prefs FILE    the preferences file (default: the user's data folder)\n"
           "  --content DIR   the content folder\n"
           "  --input FILE    an input script: '<frame> <command> <args>' per line\n"
           "  --log FILE|-    write the log to FILE, or to the console with '-' (default)\n"
           "  --level N       once the first scene has started, open level N\n"
           "  --scene NAME    start in this scene of the build list instead of the first\n"
           "  --mobile        start with the touch controls (the mouse acts as a finger)\n"
           "  --poses FILE    at the end, write every object's position and rotation to FILE,\n"
           "                  to the bit (runs compared across builds and processors)\n"
           "  --help          this text\n";
}

Options CommandLine::parse(const std::vector<std::string>& args) {
    Options o;
    auto value = [&](size_t& i) -> const std::string& {
        if (i + 1 >= args.size()) throw UsageError(args[i] + " needs a value");
        return args[++i];
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") o.headless = true;
        else if (a == "--frames") o.frames = parseInteger<int64_t>(a, value(i), 1, int64_t{1} << 40);
        else if (a == "--seconds") o.seconds = parsePositive(a, value(i));
        else if (a == "--dt") {
            o.dt = parsePositive(a, value(i));
            if (o.dt > 1.0) throw UsageError("--dt: a frame step above 1 second is not a frame rate, got '" + args[i] + "'");
        } else if (a == "--seed") o.seed = parseInteger<uint32_t>(a, value(i), 0, UINT32_MAX);
        else if (a == "--prefs") o.prefsPath = value(i);
        else if (a == "--content") o.contentDir = value(i);
        else if (a == "--input") o.inputScript = value(i);
        else if (a == "--log") o.logTarget = value(i);
        else if (a == "--level") o.level = parseInteger<int>(a, value(i), 1, 9999);
        else if (a == "--scene") o.scene = value(i);
        else if (a == "--mobile") o.mobile = true;
        else if (a == "--poses") o.posesPath = value(i);
        else if (a == "--help" || a == "-h") o.help = true;
        else throw UsageError("unknown flag '" + a + "'");
        if (!o.prefsPath.empty() && o.prefsPath.starts_with("--")) throw UsageError("--prefs needs a file");
    }
    if (o.level && !o.scene.empty()) throw UsageError("--level and --scene cannot be used together");
    if (o.headless && !o.frames && !o.seconds && o.inputScript.empty())
        throw UsageError("--headless needs --frames, --seconds or an --input script that ends with quit");
    return o;
}

}  // namespace lw
