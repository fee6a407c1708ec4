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
    if (h.pauseOnFocusLoss) r->line("#@ pause_on_focus_loss");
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
    // Under an ad's card the frame counter stands; under the pause card frames count, and
    // what they are fed goes down at its own frame.
    if (world_.frameUncounted()) {
        held_.push_back({kind, std::move(key), text});
        return;
    }
    flushHeld();
    flushMotion();
    line(frame(), text);
}

void SessionRecorder::flushMotion() {
    if (pendingMotion_.empty()) return;
    line(frame(), pendingMotion_);
    pendingMotion_.clear();
}

void SessionRecorder::flushSteps() {
    if (run_.empty()) return;
    std::string text = run_.size() == 1 ? "step" : "steps";
    for (float v : run_) text += " " + number(v);
    line(runFirst_, text);
    run_.clear();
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
    const int64_t next = world_.time().frameCount() + 1;
    if (world_.nextFrameUncounted()) {
        // A held frame under an ad's card: its step moves the ad network's clock. The replay
        // takes the step in force where there is no line.
        if (step != lastStep_) line(next, "held_step " + number(step));
        return;
    }
    if (step == lastStep_) {
        flushSteps();  // the run is over: the last step holds
        return;
    }
    lastStep_ = step;
    if (!run_.empty() && runFirst_ + static_cast<int64_t>(run_.size()) != next) flushSteps();
    if (run_.empty()) runFirst_ = next;
    run_.push_back(step);
    // A second's worth a line at 60 frames a second.
    if (run_.size() >= 60) flushSteps();
}

void SessionRecorder::noteCardClose(int heldFrame, bool earned) {
    event(Kind::Other, "", "card_close " + std::to_string(heldFrame) + (earned ? " earned" : " not"));
}

bool SessionRecorder::finish() {
    if (!file_) return false;
    flushHeld();
    flushMotion();
    flushSteps();
    line(frame(), "quit");
    bool ok = !failed_ && std::fflush(file_) == 0;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
}

void SessionRecorder::onPhase(FramePhase phase) {
    // After the window's events: a size it reported this frame is the frame's size.
    if (phase != FramePhase::InputLatch) return;
    if (!world_.frameUncounted()) {
        flushHeld();
        flushMotion();
    }
    if (const Screen* s = world_.service<Screen>(); s && (s->width() != screenW_ || s->height() != screenH_)) {
        screenW_ = s->width();
        screenH_ = s->height();
        line(frame(), "screen " + std::to_string(screenW_) + " " + std::to_string(screenH_));
    }
    if (file_) std::fflush(file_);
}

void SessionRecorder::onFocusChanged(bool hasFocus) {
    if (lifeCycleFocus_ == hasFocus) {
        lifeCycleFocus_.reset();
        return;
    }
    lifeCycleFocus_.reset();
    event(Kind::Other, "", hasFocus ? "focus gained" : "focus lost");
}

void SessionRecorder::onSuspend(bool suspended) {
    event(Kind::Other, "", suspended ? "app background" : "app foreground");
    // The world takes the focus as it goes and gives it back as it comes (World::suspend).
    lifeCycleFocus_ = !suspended;
}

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

void SessionRecorder::onMouseMotion(Vec2 d) {
    const std::string text = "mouse_move " + number(d.x) + " " + number(d.y);
    if (world_.frameUncounted()) {
        event(Kind::Motion, "", text);
        return;
    }
    flushHeld();
    flushMotion();
    pendingMotion_ = text;
}

void SessionRecorder::onMousePosition(Vec2 p) {
    const std::string at = number(p.x) + " " + number(p.y);
    if (!pendingMotion_.empty() && !world_.frameUncounted()) {
        // The window's motion event: how far and where to, one line.
        line(frame(), pendingMotion_ + " " + at);
        pendingMotion_.clear();
        return;
    }
    event(Kind::State, "mouse_at", "mouse_at " + at);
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
