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
    for (const std::string& a : h.ads) r->line("#@ ads " + a);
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

void SessionRecorder::event(Kind kind, std::string key, const std::string& text) {
    if (world_.frameHeld()) {
        held_.push_back({kind, std::move(key), text});
        return;
    }
    flushHeld();
    line(frame(), text);
}

void SessionRecorder::flushHeld() {
    if (held_.empty()) return;
    // The frames under a card count no frame and move nothing: what they were fed takes
    // effect in the first frame after, and a replay (whose card ends by itself) is told only
    // what outlasts the card. A press released under the card reached only the card; mouse
    // motion was taken by the held frames; of a position only the last counts.
    std::vector<bool> keep(held_.size(), true);
    for (size_t i = 0; i < held_.size(); ++i) {
        const HeldEvent& e = held_[i];
        if (e.kind == Kind::Motion) keep[i] = false;
        if (e.kind == Kind::Press) {
            for (size_t j = i + 1; j < held_.size(); ++j) {
                if (held_[j].key != e.key) continue;
                if (held_[j].kind == Kind::Press) break;
                if (held_[j].kind != Kind::Release) continue;
                for (size_t k = i; k <= j; ++k)
                    if (held_[k].key == e.key) keep[k] = false;
                break;
            }
        }
        if (e.kind == Kind::State)
            for (size_t j = i + 1; j < held_.size(); ++j)
                if (held_[j].key == e.key && (held_[j].kind == Kind::State || held_[j].kind == Kind::Release)) {
                    keep[i] = false;
                    break;
                }
    }
    std::vector<HeldEvent> events;
    events.swap(held_);
    for (size_t i = 0; i < events.size(); ++i)
        if (keep[i]) line(frame(), events[i].text);
}

void SessionRecorder::noteStep(float step) {
    // As the frame clock takes it: a long frame is cut.
    step = std::clamp(step, 0.f, Time::kMaxStep);
    if (step == lastStep_) return;
    lastStep_ = step;
    line(world_.time().frameCount() + 1, "step " + number(step));
}

bool SessionRecorder::finish() {
    if (!file_) return false;
    flushHeld();
    line(frame(), "quit");
    bool ok = !failed_ && std::fflush(file_) == 0;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
}

void SessionRecorder::onPhase(FramePhase phase) {
    // After the window's events: a size it reported this frame is the frame's size.
    if (phase != FramePhase::InputLatch) return;
    if (!world_.frameHeld()) flushHeld();
    if (const Screen* s = world_.service<Screen>(); s && (s->width() != screenW_ || s->height() != screenH_)) {
        screenW_ = s->width();
        screenH_ = s->height();
        line(frame(), "screen " + std::to_string(screenW_) + " " + std::to_string(screenH_));
    }
    if (file_) std::fflush(file_);
}

void SessionRecorder::onFocusChanged(bool hasFocus) { event(Kind::Other, "", hasFocus ? "focus gained" : "focus lost"); }

void SessionRecorder::onKey(KeyCode k, bool down) {
    if (k == KeyCode::None || k == KeyCode::Count) return;
    event(down ? Kind::Press : Kind::Release, "key " + std::string(enumName(k)),
          "key " + std::string(enumName(k)) + " " + downUp(down));
}

void SessionRecorder::onMouseButton(int button, bool down) {
    if (button < 0 || button > 2) return;
    const std::string name = "mouse " + std::string(enumName(static_cast<MouseButton>(button)));
    event(down ? Kind::Press : Kind::Release, name, name + " " + downUp(down));
}

void SessionRecorder::onMouseMotion(Vec2 d) { event(Kind::Motion, "", "mouse_move " + number(d.x) + " " + number(d.y)); }

void SessionRecorder::onMousePosition(Vec2 p) {
    event(Kind::State, "mouse_at", "mouse_at " + number(p.x) + " " + number(p.y));
}

void SessionRecorder::onTouch(int id, TouchPhase phase, Vec2 p) {
    const char* ph = phase == TouchPhase::Began ? "down" : phase == TouchPhase::Ended || phase == TouchPhase::Canceled ? "up" : "move";
    Kind kind = phase == TouchPhase::Began ? Kind::Press : phase == TouchPhase::Moved || phase == TouchPhase::Stationary ? Kind::State : Kind::Release;
    event(kind, "touch " + std::to_string(id), "touch " + std::to_string(id) + " " + ph + " " + number(p.x) + " " + number(p.y));
}

void SessionRecorder::onPadButton(GamepadButton b, bool down) {
    if (b == GamepadButton::Count) return;
    const std::string name = "pad button " + std::string(enumName(b));
    event(down ? Kind::Press : Kind::Release, name, name + " " + downUp(down));
}

void SessionRecorder::onPadAxis(GamepadAxis a, float v) {
    if (a == GamepadAxis::Count) return;
    // As the input takes it: clamped to its range, not a number as 0 (SDL's far left is a
    // hair past -1, which no script line may say).
    bool trigger = a == GamepadAxis::LeftTrigger || a == GamepadAxis::RightTrigger;
    if (!std::isfinite(v)) v = 0.f;
    v = std::clamp(v, trigger ? 0.f : -1.f, 1.f);
    const std::string name = "pad axis " + std::string(enumName(a));
    event(Kind::State, name, name + " " + number(v));
}

void SessionRecorder::onPadConnected(bool connected) {
    event(Kind::Other, "", std::string("pad connected ") + (connected ? "true" : "false"));
}

}  // namespace lw
