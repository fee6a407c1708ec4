#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/InputScript.h"
#include "engine/core/Service.h"
#include "engine/input/InputTap.h"

namespace lw {

class World;

// Writes a session down as an input script that replays it: a header with the version and
// the flags the run started with, then every device event fed to the input, every focus
// change and screen size, and each frame's step when the clock chose it, at the frame the
// game took it in; a quit line on the last frame. What is fed while a full-screen ad holds the
// world goes down at the first frame after it, less what only the card saw (a press and its
// release both under the card, mouse motion) and with only the last of each position, with
// where the viewer closed the card and each held frame's step. Lines go out as they happen (a
// crash leaves the session up to its last frame, less at most a second of steps); numbers are
// written to the last bit of their float. A window's frame after frame of steps goes down as
// runs, a line a second, and a motion with the position it left the pointer at as one line.
class SessionRecorder : public Service, public InputTap {
public:
    // Null (and the reason in `error`) when the file cannot be written.
    static std::unique_ptr<SessionRecorder> open(World& world, const std::string& path, const InputScript::Header& header,
                                                 std::string& error);
    ~SessionRecorder() override;

    // Before the frame steps: the step it will take, written when it differs from the last.
    void noteStep(float step);
    // After the last frame: the quit line; false when the file could not be written whole.
    bool finish();

    void onPhase(FramePhase phase) override;
    void onFocusChanged(bool hasFocus) override;
    void onSuspend(bool suspended) override;
    // A viewer closed a full-screen ad's card (the ad network tells).
    void noteCardClose(int heldFrame, bool earned);

    void onKey(KeyCode k, bool down) override;
    void onMouseButton(int button, bool down) override;
    void onMouseMotion(Vec2 delta) override;
    void onMousePosition(Vec2 pos) override;
    void onTouch(int id, TouchPhase phase, Vec2 pos) override;
    void onPadButton(GamepadButton b, bool down) override;
    void onPadAxis(GamepadAxis a, float value) override;
    void onPadConnected(bool connected) override;

    // "%.9g": the shortest decimal that reads back as the same float.
    static std::string number(float v);

private:
    SessionRecorder(World& world, FILE* f) : world_(world), file_(f) {}
    // Frames count from 1; what is fed before the first frame is taken in it.
    int64_t frame() const;
    void line(const std::string& text);
    void line(int64_t frame, const std::string& text);

    // What an event is to the frames after a full-screen ad's card: a press or a release of
    // `key`, a motion the card took, the latest state of `key` (a position, an axis), or other.
    enum class Kind { Press, Release, Motion, State, Other };
    void event(Kind kind, std::string key, const std::string& text);
    void flushHeld();
    void flushMotion();
    void flushSteps();
    struct HeldEvent {
        Kind kind;
        std::string key;
        std::string text;
    };

    World& world_;
    FILE* file_;
    bool failed_ = false;
    float lastStep_ = -1.f;
    int screenW_ = 0, screenH_ = 0;
    std::vector<HeldEvent> held_;  // fed while the world was held, not yet written
    // A motion waiting for the position the window tells after it, to go on one line.
    std::string pendingMotion_;
    // The steps of frames runFirst_ on, one a frame, not yet written (a `steps` line).
    int64_t runFirst_ = 0;
    std::vector<float> run_;
    // The focus change the world makes itself as it goes to or comes back from the background:
    // the replay's `app` line makes it again.
    std::optional<bool> lifeCycleFocus_;
};

}  // namespace lw
