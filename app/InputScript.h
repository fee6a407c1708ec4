#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Vec2.h"

namespace lw {

class World;

// A scripted play-through: "<frame> <command> <args>" per line, '#' starts a comment.
// The whole file is checked when it is read; each event then runs at the start of its frame,
// through the same input paths as the devices.
class InputScript {
public:
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    struct Event {
        int64_t frame = 0;
        int line = 0;
        std::string command;
        std::vector<std::string> args;
        // The line's numbers, checked against the range their command takes and converted
        // once when the script is read, so that playing it cannot trip over one: the touch id
        // or the call's integer in `whole`; the touch position, the mouse motion, the pad
        // axis value or the time scale in `xy` (x alone for the last two).
        int whole = 0;
        Vec2 xy{};
    };

    // Bounds of the numbers a line takes. Pixels (touch positions, mouse motion) stay well
    // inside a float's exact range; a time scale past kMaxTimeScale turns one frame into
    // minutes of game time.
    static constexpr double kMaxPixels = 100000.0;
    static constexpr double kMaxTimeScale = 100.0;
    static constexpr int kMaxScreenSide = 16384;

    // What a recorded session says about the run it came from, in "#@ <name> <value>" lines
    // (comments to anything that reads scripts without them): the program's version, and
    // the flags a replay needs to start where the recording did.
    struct Header {
        std::string version;
        std::optional<uint32_t> seed;
        std::optional<int> level;
        std::string scene;
        bool mobile = false;
        std::optional<double> dt;
        std::string prefs;  // the preferences the session started from, one line of JSON
        std::vector<std::string> ads;  // the run's ad network settings, "key=value" each
    };

    // Throws Error naming the file, the line and the reason.
    static InputScript parse(const std::string& text, const std::string& file);
    static InputScript load(const std::string& path);

    const std::vector<Event>& events() const { return events_; }
    // Whether a line ends the run: a headless run with no other end needs one.
    bool quits() const;
    const std::string& file() const { return file_; }
    const Header& header() const { return header_; }
    // The frame step a `step` line sets for `frame` (it holds until the next one), if any
    // line at or before it does. Steps are looked up in frame order, once a frame.
    std::optional<float> stepFor(int64_t frame);

    // Runs this frame's events. Throws Error when an event cannot be carried out
    // (an object path or operation that does not exist).
    void apply(World& world);

private:
    void run(World& world, const Event& e);
    std::string where(const Event& e) const;

    static void parseHeaderLine(Header& h, const std::string& line, const std::string& where);

    std::string file_;
    Header header_;
    std::vector<Event> events_;
    size_t next_ = 0;
    size_t nextStep_ = 0;
    std::optional<float> step_;
};

}  // namespace lw
