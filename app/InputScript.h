#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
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
        std::string_view command;  // one of the commands' own names
        // The words after the command, kept only for the commands that look them up by name
        // when played (keys, buttons, calls, ...): a recording's many numeric lines keep none.
        std::vector<std::string> args;
        // The line's numbers, checked against the range their command takes and converted
        // once when the script is read, so that playing it cannot trip over one: the touch id,
        // the call's integer or the card's held frame in `whole`; the touch position, the
        // mouse motion, the pad axis value or the time scale in `xy` (x alone for the last
        // two); the pointer's position after a motion in `at`; the touch phase, a card's
        // reward or the application's background in `state`.
        int whole = 0;
        int state = 0;
        Vec2 xy{};
        Vec2 at{};
        bool hasAt = false;
    };

    // Bounds of the numbers a line takes. Pixels (touch positions, mouse motion) stay well
    // inside a float's exact range; a time scale past kMaxTimeScale turns one frame into
    // minutes of game time.
    static constexpr double kMaxPixels = 100000.0;
    static constexpr double kMaxTimeScale = 100.0;
    static constexpr int kMaxScreenSide = 16384;
    // A `steps` line's frames, and the lines and steps a script may hold in all: a window
    // session of seven hours at 60 frames a second, a step and a motion in each, fits (three
    // hours are 1.3 million), and a hostile file cannot make the reader hold more than a few
    // hundred MB.
    static constexpr size_t kMaxStepsPerLine = 1000;
    static constexpr size_t kMaxItems = size_t{3} << 20;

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
        // The session paused when the window lost the focus (a player's, not a script's or
        // the bot's): its replay pauses where it did.
        bool pauseOnFocusLoss = false;
    };
    // Where a recorded viewer closed a full-screen ad's card: keyed by the frame after it,
    // the held frame (from 1) in whose input the X was pressed, and whether it earned.
    struct CardClose {
        int heldFrame = 0;
        bool earned = false;
    };

    // Throws Error naming the file, the line and the reason.
    static InputScript parse(const std::string& text, const std::string& file);
    static InputScript load(const std::string& path);

    const std::vector<Event>& events() const { return events_; }
    // Whether a line ends the run: a headless run with no other end needs one.
    bool quits() const;
    const std::string& file() const { return file_; }
    const Header& header() const { return header_; }
    // The frame step a `step` or `steps` line sets for `frame` (the last holds until the next
    // one), if any line at or before it does. Steps are looked up in frame order, once a frame.
    std::optional<float> stepFor(int64_t frame);
    // The step of the next held frame (under an ad's card) before `frame`: its `held_step`
    // line, else the step in force.
    std::optional<float> heldStepFor(int64_t frame);
    const std::vector<std::pair<int64_t, CardClose>>& cardCloses() const { return cardCloses_; }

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
    // Steps by frame: runs of one step a frame (a `step` line is a run of one), in frame
    // order; the last step of a run holds until the next run.
    struct StepRun {
        int64_t first = 0;
        std::vector<float> steps;
    };
    std::vector<StepRun> stepRuns_;
    size_t nextRun_ = 0;
    std::optional<float> step_;
    // Held frames' steps, by the frame they come before.
    std::vector<std::pair<int64_t, std::vector<float>>> heldSteps_;
    size_t heldRun_ = 0;
    size_t heldNext_ = 0;
    std::vector<std::pair<int64_t, CardClose>> cardCloses_;
};

}  // namespace lw
