/*
 * Turns a text of timed lines into checked tables and plays them into a running world. parse sorts
 * the lines: header lines into the header, frame steps, held steps and card closes into tables of
 * their own, and the rest into a list of events in frame order. During the run App asks stepFor or
 * heldStepFor for the length of the coming frame, and apply, hooked to the start of a frame, hands
 * that frame's events to run. The cursors over these tables follow a rising frame number, so one
 * script object serves one run.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cctype>
#include <sstream>

#include "app/Options.h"
#include "engine/ads/AdSettings.h"
#include "engine/core/Component.h"
#include "engine/core/FileReader.h"
#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"

namespace lw {

namespace {

// True when the whole text is a number that fits; '12a', '+5' and an empty text are refused. `out`
// may be written even then ('12a' leaves 12 in it), so it counts only after a true result.
bool parseInt(const std::string& s, int64_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && p == s.data() + s.size();
}

bool parseWhole(const std::string& s, int64_t lo, int64_t hi, int64_t& out) {
    return parseInt(s, out) && out >= lo && out <= hi;
}

// A decimal number from lo to hi (a leading '+' allowed).
bool parseReal(const std::string& s, double lo, double hi, float& out) {
    const char* b = s.data();
    const char* e = s.data() + s.size();
    // from_chars takes no leading '+', so one is stepped over here. It stays when '-' follows or
    // nothing does, so that '+-5' and a lone '+' still fail.
    if (b != e && *b == '+' && b + 1 != e && b[1] != '-') ++b;
    double d = 0;
    auto [p, ec] = std::from_chars(b, e, d);
    // The range is tested on the double, before narrowing, and `out` is left alone on failure.
    // isfinite is needed because from_chars reads 'nan', which would slip through both
    // comparisons.
    if (ec != std::errc{} || p != e || !std::isfinite(d) || d < lo || d > hi) return false;
    out = static_cast<float>(d);
    return true;
}

// The bounds are whole numbers: they print as such.
std::string bound(double v) { return std::to_string(static_cast<long long>(v)); }

// How many words a command takes, not counting the frame number and the command itself.
struct Shape {
    const char* command;
    size_t minArgs, maxArgs;
};
// A command must be listed here to be accepted. One without a branch of its own in parse falls to
// the last else there, which keeps its words unchecked, and one without a branch in run does
// nothing when played.
const Shape kShapes[] = {{"key", 2, 2},        {"mouse", 2, 2}, {"mouse_move", 2, 4}, {"mouse_at", 2, 2},
                         {"touch", 4, 4},      {"click", 1, 1}, {"call", 3, 4},       {"focus", 1, 1},
                         {"timescale", 1, 1},  {"screenshot", 1, 1}, {"quit", 0, 0},  {"pad", 2, 3},
                         {"screen", 2, 2},     {"step", 1, 1},  {"steps", 1, InputScript::kMaxStepsPerLine},
                         {"held_step", 1, 1},  {"card_close", 2, 2}, {"app", 1, 1},
                         {"loadshots", 1, 1}};

// The words of a line, up to a '#'.
void splitWords(std::string_view line, std::vector<std::string>& words) {
    // The caller passes the same vector for line after line, so the last line's words must go
    // first.
    words.clear();
    // The cut is made at a '#' inside a word too: 'Menu#2' is read as 'Menu'.
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        size_t j = i;
        while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
        // Blanks at the end of the line leave j equal to i, which must not add an empty word. A
        // '\r' counts as a blank, so files with Windows line ends read the same.
        if (j > i) words.emplace_back(line.substr(i, j - i));
        i = j;
    }
}

// A trigger rests at 0 and goes to 1, while the other axes run from -1 to 1; parse picks the lower
// bound by this.
bool isTrigger(GamepadAxis a) { return a == GamepadAxis::LeftTrigger || a == GamepadAxis::RightTrigger; }

}  // namespace

// The same 'file:line: ' prefix that parse gives its errors, for those found while the script
// plays.
std::string InputScript::where(const Event& e) const { return file_ + ":" + std::to_string(e.line) + ": "; }

InputScript InputScript::load(const std::string& path) {
    FileReader::Result file = FileReader::read(path, FileReader::kInputScriptLimit);
    if (!file.ok()) throw Error(path + ": " + file.reason);
    return parse(file.text, path);
}

// Checks the whole text before a frame is played, and the first bad line throws. run relies on
// these checks: it dereferences name lookups and reads arguments by index without testing them
// again.
InputScript InputScript::parse(const std::string& text, const std::string& file) {
    InputScript s;
    s.file_ = file;
    std::vector<std::string> words;
    int lineNo = 0;
    int64_t lastFrame = 0;
    size_t items = 0;
    for (size_t pos = 0; pos < text.size();) {
        size_t eol = text.find('\n', pos);
        // A last line without a newline ends at the end of the text; pos then passes the size and
        // the loop stops.
        if (eol == std::string::npos) eol = text.size();
        const std::string_view raw(text.data() + pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        // Header lines count wherever they stand in the file, provided '#@' is at the very start
        // of the line. splitWords then sees a comment, finds no words, and the line goes no
        // further.
        if (raw.starts_with("#@"))
            parseHeaderLine(s.header_, std::string(raw.substr(2)), file + ":" + std::to_string(lineNo) + ": ");
        splitWords(raw, words);
        if (words.empty()) continue;
        // Does not return. The code after a call depends on that, such as the use of `shape` once
        // an unknown command has been refused.
        auto fail = [&](const std::string& why) -> void {
            throw Error(file + ":" + std::to_string(lineNo) + ": " + why);
        };
        Event e;
        e.line = lineNo;
        if (!parseWhole(words[0], 1, Options::kMaxFrames, e.frame))
            fail("expected a frame number from 1 to " + std::to_string(Options::kMaxFrames) + ", got '" + words[0] + "'");
        if (words.size() < 2) fail("a command must follow the frame number");
        const std::string& command = words[1];
        const Shape* shape = nullptr;
        for (auto& sh : kShapes)
            if (command == sh.command) shape = &sh;
        if (!shape) fail("unknown command '" + command + "'");
        // The name is taken from the table, whose text outlasts the words of this line.
        e.command = shape->command;
        // Steps are a table by frame: a recording writes a run of them once it has ended,
        // after the lines of the frames it covers.
        const bool table = e.command == "step" || e.command == "steps";
        if (!table) {
            // Lines for the same frame are allowed and play in file order. This order lets apply
            // and heldStepFor walk forward with a cursor, and lets the checks on back() below find
            // an earlier entry for the same frame. A 'step' line for frame 10 may follow an event
            // of frame 12; a 'key' line for frame 10 may not.
            if (e.frame < lastFrame) fail("frame " + words[0] + " comes after frame " + std::to_string(lastFrame));
            lastFrame = e.frame;
        }
        e.args.assign(words.begin() + 2, words.end());
        if (e.args.size() < shape->minArgs || e.args.size() > shape->maxArgs)
            fail("wrong number of arguments for '" + command + "'");
        // A 'steps' line with three values adds 3 and a 'quit' line adds 1, so long step lines
        // cannot get round the limit on what is held in memory.
        items += table ? e.args.size() : 1;
        if (items > kMaxItems)
            fail("more than " + std::to_string(kMaxItems) + " lines and steps: longer than any session plays");
        const auto& a = e.args;
        const std::string px = bound(kMaxPixels);
        auto pixels = [&](const std::string& x, const std::string& y, const std::string& what, Vec2& out) {
            if (!parseReal(x, -kMaxPixels, kMaxPixels, out.x) || !parseReal(y, -kMaxPixels, kMaxPixels, out.y))
                fail(what + " needs two numbers from -" + px + " to " + px + " pixels, got '" + x + " " + y + "'");
        };
        // What the frame clock takes: a longer step would be cut, so is not one a session played.
        auto frameStep = [&](const std::string& word, const std::string& what) {
            // parseReal's bound of 1 is a loose one; the real limit is tested on the float, the
            // value that will be played. A decimal that rounds to exactly kMaxStep therefore
            // passes, and 0.5 does not.
            float v = 0.f;
            if (!parseReal(word, 0.0, 1.0, v) || v > Time::kMaxStep)
                fail(what + " needs a frame step in seconds from 0 to " + formatNumber(Time::kMaxStep, "0.####") + ", got '" +
                     word + "'");
            return v;
        };
        // Left false by commands whose values are fully held in the event's own fields; their
        // words are dropped at the end of the loop.
        bool keepArgs = false;
        int64_t n;
        if (e.command == "key") {
            if (!enumFromName<KeyCode>(a[0]) || a[0] == "None" || a[0] == "Count") fail("unknown key '" + a[0] + "'");
            if (a[1] != "down" && a[1] != "up") fail("key state must be down or up, got '" + a[1] + "'");
            keepArgs = true;
        } else if (e.command == "mouse") {
            if (!enumFromName<MouseButton>(a[0])) fail("mouse button must be left, right or middle, got '" + a[0] + "'");
            if (a[1] != "down" && a[1] != "up") fail("mouse state must be down or up, got '" + a[1] + "'");
            keepArgs = true;
        } else if (e.command == "mouse_move") {
            // A motion, and where it left the pointer (a window tells both at once).
            if (a.size() == 3) fail("mouse_move needs a motion, and the pointer's position after it or nothing");
            // '8 mouse_move 3 -1 640 360' gives the motion (3, -1) and the position (640, 360).
            // With two numbers hasAt is not set here, and run feeds the motion alone.
            pixels(a[0], a[1], "mouse_move", e.xy);
            if (a.size() == 4) {
                pixels(a[2], a[3], "mouse_move's position", e.at);
                e.hasAt = true;
            }
        } else if (e.command == "mouse_at") {
            pixels(a[0], a[1], "mouse_at", e.xy);
        } else if (e.command == "screen") {
            int64_t w, h;
            if (!parseWhole(a[0], 1, kMaxScreenSide, w) || !parseWhole(a[1], 1, kMaxScreenSide, h))
                fail("screen needs a width and a height from 1 to " + std::to_string(kMaxScreenSide) + " pixels, got '" +
                     a[0] + " " + a[1] + "'");
            e.whole = static_cast<int>(w);
            e.xy = {static_cast<float>(w), static_cast<float>(h)};
        } else if (e.command == "step" || e.command == "steps") {
            // The values belong to consecutive frames: '10 steps 0.01 0.02 0.03' sets frames 10,
            // 11 and 12. The last is 10 + 3 - 1 = 12, and that is the frame held against
            // kMaxFrames.
            StepRun run;
            run.first = e.frame;
            run.steps.reserve(a.size());
            for (const std::string& w : a) run.steps.push_back(frameStep(w, e.command == "step" ? "step" : "steps"));
            if (e.frame + static_cast<int64_t>(a.size()) - 1 > Options::kMaxFrames)
                fail("steps run past frame " + std::to_string(Options::kMaxFrames));
            s.stepRuns_.push_back(std::move(run));
            // A step is not an event: it is looked up by stepFor before the frame, not played by
            // apply.
            continue;
        } else if (e.command == "held_step") {
            const float v = frameStep(a[0], "held_step");
            // Lines with the same frame number are gathered in one entry, in file order. Comparing
            // with the last entry is enough because frame numbers do not go back here. The number
            // is that of the counted frame which follows the held ones, as runFrames asks for it.
            if (s.heldSteps_.empty() || s.heldSteps_.back().first != e.frame) s.heldSteps_.push_back({e.frame, {}});
            s.heldSteps_.back().second.push_back(v);
            continue;
        } else if (e.command == "card_close") {
            if (!parseWhole(a[0], 1, Options::kMaxFrames, n))
                fail("card_close needs the held frame it closed in, from 1 to " + std::to_string(Options::kMaxFrames) +
                     ", got '" + a[0] + "'");
            if (a[1] != "earned" && a[1] != "not") fail("card_close needs earned or not, got '" + a[1] + "'");
            // App puts the closes in a map by frame, where a second one for a frame would replace
            // the first.
            if (!s.cardCloses_.empty() && s.cardCloses_.back().first == e.frame)
                fail("a second card_close before frame " + words[0] + ": one card at a time holds the world");
            s.cardCloses_.push_back({e.frame, {static_cast<int>(n), a[1] == "earned"}});
            continue;
        } else if (e.command == "app") {
            if (a[0] != "background" && a[0] != "foreground") fail("app needs background or foreground, got '" + a[0] + "'");
            e.state = a[0] == "background";
        } else if (e.command == "touch") {
            // The upper limit is INT_MAX so that the cast to int below keeps the value.
            if (!parseWhole(a[0], 0, INT_MAX, n))
                fail("touch id must be a whole number from 0 to " + std::to_string(INT_MAX) + ", got '" + a[0] + "'");
            e.whole = static_cast<int>(n);
            if (a[1] != "down" && a[1] != "move" && a[1] != "up") fail("touch phase must be down, move or up, got '" + a[1] + "'");
            // The phase travels as an int and run casts it back. The check above has left 'up' as
            // the last case.
            e.state = static_cast<int>(a[1] == "down" ? TouchPhase::Began : a[1] == "move" ? TouchPhase::Moved : TouchPhase::Ended);
            pixels(a[2], a[3], "touch position", e.xy);
        } else if (e.command == "call") {
            // A number is stored in `whole`, while true and false stay as words. Whether the
            // object, component and operation exist, and which argument the operation takes,
            // depends on the scene, so run tests that when the line is played.
            if (a.size() == 4 && a[3] != "true" && a[3] != "false") {
                if (!parseWhole(a[3], INT_MIN, INT_MAX, n))
                    fail("call argument must be true, false or a whole number from " + std::to_string(INT_MIN) + " to " +
                         std::to_string(INT_MAX) + ", got '" + a[3] + "'");
                e.whole = static_cast<int>(n);
            }
            keepArgs = true;
        } else if (e.command == "pad") {
            // The table allows two or three arguments for 'pad', since 'connected' takes two and
            // the others three. The exact count is settled here before a[2] is read.
            if (a[0] == "connected") {
                if (a[1] != "true" && a[1] != "false") fail("pad connected needs true or false, got '" + a[1] + "'");
                if (a.size() != 2) fail("wrong number of arguments for 'pad'");
            } else if (a.size() != 3 && (a[0] == "button" || a[0] == "axis")) {
                fail("wrong number of arguments for 'pad'");
            } else if (a[0] == "button") {
                if (!enumFromName<GamepadButton>(a[1])) fail("unknown pad button '" + a[1] + "'");
                if (a[2] != "down" && a[2] != "up") fail("pad button state must be down or up, got '" + a[2] + "'");
            } else if (a[0] == "axis") {
                auto axis = enumFromName<GamepadAxis>(a[1]);
                if (!axis) fail("unknown pad axis '" + a[1] + "'");
                // The value goes into xy.x, and run reads it from there. The axis and its name
                // stay in the words.
                if (!parseReal(a[2], isTrigger(*axis) ? 0.0 : -1.0, 1.0, e.xy.x))
                    fail("pad axis " + a[1] + " needs a number from " + (isTrigger(*axis) ? "0" : "-1") + " to 1, got '" +
                         a[2] + "'");
            } else {
                fail("pad needs button or axis, got '" + a[0] + "'");
            }
            keepArgs = true;
        } else if (e.command == "focus") {
            if (a[0] != "gained" && a[0] != "lost") fail("focus must be gained or lost, got '" + a[0] + "'");
            e.state = a[0] == "gained";
        } else if (e.command == "timescale") {
            // 0 is allowed and freezes game time; runFrames then measures --seconds by real time.
            if (!parseReal(a[0], 0.0, kMaxTimeScale, e.xy.x))
                fail("timescale needs a number from 0 to " + bound(kMaxTimeScale) + ", got '" + a[0] + "'");
        } else {
            keepArgs = true;  // click, screenshot: names
        }
        // The events stay in memory for the whole run, so words that run will not read again are
        // released.
        if (!keepArgs) {
            e.args.clear();
            e.args.shrink_to_fit();
        }
        s.events_.push_back(std::move(e));
    }
    // Runs in frame order; of two that start together the later line's wins.
    std::stable_sort(s.stepRuns_.begin(), s.stepRuns_.end(),
                     [](const StepRun& x, const StepRun& y) { return x.first < y.first; });
    return s;
}

// Of a name that is repeated the last value stands, except 'ads', whose settings add up in order.
// A bad value throws with the line's place and the name in front.
void InputScript::parseHeaderLine(Header& h, const std::string& line, const std::string& where) {
    std::stringstream ls(line);
    std::string name;
    ls >> name;
    std::string value;
    // Takes the rest of the line with its inner blanks, and a '#' does not cut it as in
    // splitWords, so a scene name with spaces or a line of JSON comes through whole. With nothing
    // after the name the value stays empty.
    std::getline(ls >> std::ws, value);
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
    auto fail = [&](const std::string& why) { throw Error(where + "#@ " + name + ": " + why); };
    int64_t n = 0;
    if (name == "version") {
        h.version = value;
    } else if (name == "seed") {
        if (!parseWhole(value, 0, UINT32_MAX, n)) fail("expected a seed from 0 to " + std::to_string(UINT32_MAX) + ", got '" + value + "'");
        h.seed = static_cast<uint32_t>(n);
    } else if (name == "level") {
        if (!parseWhole(value, 1, 9999, n)) fail("expected a level from 1 to 9999, got '" + value + "'");
        h.level = static_cast<int>(n);
    } else if (name == "scene") {
        if (value.empty()) fail("expected a scene name");
        h.scene = value;
    } else if (name == "mobile") {
        h.mobile = true;
    } else if (name == "dt") {
        float d = 0.f;
        // The second test is on the float: 1e-60 lies within the bounds but narrows to 0, which
        // would be a step that gets nowhere.
        if (!parseReal(value, 0.0, Time::kMaxStep, d) || !(d > 0.f)) fail("expected a frame step in seconds, got '" + value + "'");
        // Read again as a double, because parseReal gives a float and Options keeps dt in double.
        h.dt = std::stod(value);
    } else if (name == "prefs") {
        h.prefs = value;
    } else if (name == "pause_on_focus_loss") {
        h.pauseOnFocusLoss = true;
    } else if (name == "ads") {
        // A throwaway object that tests the text as the command line does for --ads; the text
        // itself is what the header keeps.
        AdSettings check;
        if (std::string err = check.setFromText(value); !err.empty()) fail(err);
        h.ads.push_back(value);
    }
    // Other names: written by a later version, which the version check speaks of.
}

// Must be asked with frame numbers that do not go back. An empty result leaves the choice to
// runFrames, which then uses the fixed step or the clock.
std::optional<float> InputScript::stepFor(int64_t frame) {
    // The run in force is the last that starts at or before the frame.
    while (nextRun_ < stepRuns_.size() && stepRuns_[nextRun_].first <= frame) ++nextRun_;
    // No run has begun yet, so step_ has not been set by this method.
    if (nextRun_ == 0) return step_;
    const StepRun& run = stepRuns_[nextRun_ - 1];
    const auto offset = static_cast<size_t>(frame - run.first);
    // Past its end a run repeats its last step until another begins. With '10 steps 0.01 0.02'
    // frame 10 gets 0.01, and frames 11 and 15 get 0.02. A later run takes over at its first frame
    // even if the earlier one has values left, and the earlier one does not resume. back() has a
    // value because the table asks for at least one argument.
    step_ = offset < run.steps.size() ? run.steps[offset] : run.steps.back();
    return step_;
}

// Each call uses up one value, as the frame number stands still while frames are held. With held
// steps 0.01 and 0.02 under frame 20, the first two calls for 20 give those, and further calls
// give the step of the last counted frame.
std::optional<float> InputScript::heldStepFor(int64_t frame) {
    // Entries for frames already passed are dropped with whatever they had left, and the count
    // within an entry starts again.
    while (heldRun_ < heldSteps_.size() && heldSteps_[heldRun_].first < frame) {
        ++heldRun_;
        heldNext_ = 0;
    }
    if (heldRun_ < heldSteps_.size() && heldSteps_[heldRun_].first == frame &&
        heldNext_ < heldSteps_[heldRun_].second.size())
        return heldSteps_[heldRun_].second[heldNext_++];
    return step_;
}

// Lets loadInputScript refuse a headless run that has nothing to end it.
bool InputScript::quits() const {
    return std::any_of(events_.begin(), events_.end(), [](const Event& e) { return e.command == "quit"; });
}

// Plays the lines of the current frame. Lines whose frame has already gone by are passed over
// without effect, not played late.
void InputScript::apply(World& world) {
    int64_t frame = world.time().frameCount();
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        // The cursor moves before the line runs, so a line is not played twice if the frame
        // counter stands still or the line throws.
        const Event& e = events_[next_++];
        if (e.frame == frame) run(world, e);
    }
}

// Plays one checked line. An Error thrown here reaches the hook in App.cpp, which keeps the
// message and asks the world to quit; the run then returns 2.
void InputScript::run(World& world, const Event& e) {
    const auto& a = e.args;
    Input& in = Input::of(world);
    if (e.command == "key") {
        in.feedKey(*enumFromName<KeyCode>(a[0]), a[1] == "down");
    } else if (e.command == "mouse") {
        in.feedMouseButton(static_cast<int>(*enumFromName<MouseButton>(a[0])), a[1] == "down");
    } else if (e.command == "mouse_move") {
        // The motion goes in before the position, which is where that motion left the pointer.
        in.feedMouseMotion(e.xy);
        if (e.hasAt) in.feedMousePosition(e.at);
    } else if (e.command == "mouse_at") {
        in.feedMousePosition(e.xy);
    } else if (e.command == "screen") {
        // Without a Screen service the line has no effect.
        if (Screen* screen = world.service<Screen>()) screen->setSize(static_cast<int>(e.xy.x), static_cast<int>(e.xy.y));
    } else if (e.command == "touch") {
        in.feedTouch(e.whole, static_cast<TouchPhase>(e.state), e.xy);
    } else if (e.command == "pad") {
        if (a[0] == "connected") {
            in.feedGamepadConnected(a[1] == "true");
            // Going on would feed 'connected' as true just below and undo a 'connected false' at
            // once.
            return;
        }
        // A scripted pad is a connected pad, as a real one is once it speaks.
        in.feedGamepadConnected(true);
        if (a[0] == "button") in.feedPadButton(*enumFromName<GamepadButton>(a[1]), a[2] == "down");
        else in.feedPadAxis(*enumFromName<GamepadAxis>(a[1]), e.xy.x);
    } else if (e.command == "click") {
        // A wrong name, an object that is not a button, or one off a canvas stops the run, since
        // the script does not fit the scene. A button that merely cannot be pressed at this moment
        // gives a log line, and the script plays on.
        SceneObject* o = world.findByPath(a[0]);
        if (!o) throw Error(where(e) + "click: no object '" + a[0] + "'");
        Button* b = o->getComponent<Button>();
        if (!b) throw Error(where(e) + "click: '" + a[0] + "' is not a button");
        UiSystem* ui = world.service<UiSystem>();
        if (!ui) throw Error(where(e) + "click: this program runs without a UI service");
        auto rect = ui->screenRect(*o);
        if (!rect) throw Error(where(e) + "click: '" + a[0] + "' is not on a canvas");
        // Under a card that holds the world (the pause card) a player's pointer never reaches
        // the UI, whose events wait with the rest of the frame, and only the card's own
        // buttons answer it; a scripted click keeps to the same rule rather than pressing what
        // the card covers. (The card's buttons are the card's drawing, worked by pointer, key
        // and pad lines.)
        if (world.frameHeld()) {
            world.log().info("[Input] click on " + a[0] + " ignored (a card is over it)");
            return;
        }
        // A press and release at the button's centre, through the same hit test as a finger:
        // whatever is drawn on top there takes it.
        Button* clicked = ui->clickAt(rect->center());
        // The press has been made by now, on whatever took it; this comparison decides just the
        // log line.
        if (clicked != b) world.log().info("[Input] click on " + a[0] + " ignored (not interactable or hidden)");
    } else if (e.command == "call") {
        SceneObject* o = world.findByPath(a[0]);
        if (!o) throw Error(where(e) + "call: no object '" + a[0] + "'");
        // The loop does not stop at a match, so of several live components with this type name the
        // last one is called.
        Component* target = nullptr;
        for (auto& c : o->components())
            if (c->alive() && c->type() && c->type()->name == a[1]) target = c.get();
        if (!target) throw Error(where(e) + "call: '" + a[0] + "' has no component '" + a[1] + "'");
        const OperationInfo* op = target->type()->operation(a[2]);
        if (!op) throw Error(where(e) + "call: '" + a[1] + "' has no operation '" + a[2] + "'");
        OpArg arg;
        if (op->arg == ArgKind::None && a.size() == 4) throw Error(where(e) + "call: '" + a[2] + "' takes no argument");
        // parse let through a number, true or false. With the two words ruled out here, `whole` is
        // known to hold the number from the line.
        if (op->arg == ArgKind::Int) {
            if (a.size() != 4 || a[3] == "true" || a[3] == "false")
                throw Error(where(e) + "call: '" + a[2] + "' takes an integer");
            arg = OpArg::ofInt(e.whole);
        }
        if (op->arg == ArgKind::Bool) {
            if (a.size() != 4 || (a[3] != "true" && a[3] != "false"))
                throw Error(where(e) + "call: '" + a[2] + "' takes true or false");
            arg = OpArg::ofBool(a[3] == "true");
        }
        // An operation without an argument gets `arg` as it was constructed.
        op->call(*target, arg);
    } else if (e.command == "focus") {
        world.setFocus(e.state != 0);
    } else if (e.command == "app") {
        // A phone's trip to the background and back, as the platform tells it.
        if (e.state) world.suspend();
        else world.resume();
    } else if (e.command == "timescale") {
        world.time().setTimeScale(e.xy.x);
    } else if (e.command == "screenshot") {
        // Headless, this is a warning and not an error, so a script with screenshots still plays
        // to its end.
        if (world.headless()) world.log().warning("[Input] screenshot " + a[0] + " skipped: no window in headless mode");
        else world.requestScreenshot(a[0]);
    } else if (e.command == "loadshots") {
        if (world.headless()) world.log().warning("[Input] loadshots " + a[0] + " skipped: no window in headless mode");
        else world.requestLoadShots(a[0]);
    } else if (e.command == "quit") {
        // A request, not a stop: apply goes on with the remaining lines of this frame, and
        // runFrames leaves its loop when it next tests for it.
        world.requestQuit();
    }
}

}  // namespace lw
