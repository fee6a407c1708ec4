#include "app/SessionRecorder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/core/EnumTraits.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"

namespace lw {

namespace {

const char* downUp(bool down) { return down ? "down" : "up"; }

}  // namespace

std::unique_ptr<SessionRecorder> SessionRecorder::open(World& world, const std::string& path,
                                                       const InputScript::Header& h, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<SessionRecorder> r(new SessionRecorder(world, f));
    r->line("# a recorded session: lastwave --headless --input " + path + " plays it again");
    r->line("#@ version " + h.version);
    if (h.seed) r->line("#@ seed " + std::to_string(*h.seed));
    if (h.level) r->line("#@ level " + std::to_string(*h.level));
    if (!h.scene.empty()) r->line("#@ scene " + h.scene);
    if (h.mobile) r->line("#@ mobile");
    if (h.dt) r->line("#@ dt " + number(static_cast<float>(*h.dt)));
    if (!h.prefs.empty()) r->line("#@ prefs " + h.prefs);
    return r;
}

SessionRecorder::~SessionRecorder() {
    if (file_) std::fclose(file_);
}

std::string SessionRecorder::number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

int64_t SessionRecorder::frame() const {
    int64_t f = world_.time().frameCount();
    return f < 1 ? 1 : f;
}

void SessionRecorder::line(const std::string& text) {
    if (!file_ || failed_) return;
    if (std::fputs(text.c_str(), file_) < 0 || std::fputc('\n', file_) < 0) failed_ = true;
}

void SessionRecorder::line(int64_t f, const std::string& text) { line(std::to_string(f) + " " + text); }

void SessionRecorder::noteStep(float step) {
    // As the frame clock takes it: a long frame is cut.
    step = std::clamp(step, 0.f, Time::kMaxStep);
    if (step == lastStep_) return;
    lastStep_ = step;
    line(world_.time().frameCount() + 1, "step " + number(step));
}

bool SessionRecorder::finish() {
    if (!file_) return false;
    line(frame(), "quit");
    bool ok = !failed_ && std::fflush(file_) == 0;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
}

void SessionRecorder::onPhase(FramePhase phase) {
    // After the window's events: a size it reported this frame is the frame's size.
    if (phase != FramePhase::InputLatch) return;
    if (const Screen* s = world_.service<Screen>(); s && (s->width() != screenW_ || s->height() != screenH_)) {
        screenW_ = s->width();
        screenH_ = s->height();
        line(frame(), "screen " + std::to_string(screenW_) + " " + std::to_string(screenH_));
    }
    if (file_) std::fflush(file_);
}

void SessionRecorder::onFocusChanged(bool hasFocus) { line(frame(), hasFocus ? "focus gained" : "focus lost"); }

void SessionRecorder::onKey(KeyCode k, bool down) {
    if (k == KeyCode::None || k == KeyCode::Count) return;
    line(frame(), "key " + std::string(enumName(k)) + " " + downUp(down));
}

void SessionRecorder::onMouseButton(int button, bool down) {
    if (button < 0 || button > 2) return;
    line(frame(), "mouse " + std::string(enumName(static_cast<MouseButton>(button))) + " " + downUp(down));
}

void SessionRecorder::onMouseMotion(Vec2 d) { line(frame(), "mouse_move " + number(d.x) + " " + number(d.y)); }

void SessionRecorder::onMousePosition(Vec2 p) { line(frame(), "mouse_at " + number(p.x) + " " + number(p.y)); }

void SessionRecorder::onTouch(int id, TouchPhase phase, Vec2 p) {
    const char* ph = phase == TouchPhase::Began ? "down" : phase == TouchPhase::Ended || phase == TouchPhase::Canceled ? "up" : "move";
    line(frame(), "touch " + std::to_string(id) + " " + ph + " " + number(p.x) + " " + number(p.y));
}

void SessionRecorder::onPadButton(GamepadButton b, bool down) {
    if (b == GamepadButton::Count) return;
    line(frame(), "pad button " + std::string(enumName(b)) + " " + downUp(down));
}

void SessionRecorder::onPadAxis(GamepadAxis a, float v) {
    if (a == GamepadAxis::Count) return;
    // As the input takes it: clamped to its range, not a number as 0 (SDL's far left is a
    // hair past -1, which no script line may say).
    bool trigger = a == GamepadAxis::LeftTrigger || a == GamepadAxis::RightTrigger;
    if (!std::isfinite(v)) v = 0.f;
    v = std::clamp(v, trigger ? 0.f : -1.f, 1.f);
    line(frame(), "pad axis " + std::string(enumName(a)) + " " + number(v));
}

void SessionRecorder::onPadConnected(bool connected) {
    line(frame(), std::string("pad connected ") + (connected ? "true" : "false"));
}

}  // namespace lw
