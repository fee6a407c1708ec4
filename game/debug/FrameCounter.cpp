/*
 * Keeps a running average of the real frame time and writes it to a label. Visibility is settled
 * in onStart, then changed by the key or setShown, all through show(), which keeps the flag and
 * the label in step. Averaging goes on while hidden, so the reading is current when it returns.
 */
#include "game/debug/FrameCounter.h"

#include "engine/core/CompileContext.h"
#include "engine/core/ContentError.h"
#include "engine/core/Format.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"

namespace lw {

namespace {
constexpr const char* kSetting = "debug.frameCounter";

void checkSetting(const ContentFields&, CompileContext& ctx) {
    // The null default tells an absent setting, which passes, from one of the wrong type.
    const nlohmann::json v = ctx.library().setting(kSetting, nullptr);
    if (!v.is_null() && !v.is_boolean())
        throw ContentError("settings.json", "", kSetting,
                           "expected true or false, got " + shortened(v.dump()));
}
}  // namespace

std::string FrameCounter::textFor(float seconds) {
    // A zero length reads as 0 fps instead of dividing by zero; 0.02 s gives "20.0 ms (50 fps)".
    const float fps = seconds > 0.f ? 1.f / seconds : 0.f;
    return format("{0:0.0} ms ({1:0.} fps)", seconds * 1000.f, fps);
}

void FrameCounter::onStart() {
    const nlohmann::json v = world().content().setting(kSetting, nullptr);
    show(v.is_boolean() ? v.get<bool>() : shown);
}

void FrameCounter::show(bool on) {
    shown = on;
    if (Text* t = label.get()) t->object().setActive(on);
}

void FrameCounter::onUpdate() {
    if (Input::of(world()).getKeyDown(toggleKey)) show(!shown);
    // Real time: the machine's frame, whatever the game's time scale.
    const float dt = world().time().realDeltaTime();
    if (dt <= 0.f) return;  // the first frame has no length yet
    // The first measured frame seeds the average, which would otherwise climb from zero. With
    // smoothing 0.1, an average of 0.020 and a frame of 0.030 give 0.021.
    average_ = average_ > 0.f ? average_ + (dt - average_) * smoothing : dt;
    if (shown)
        if (Text* t = label.get()) t->text = textFor(average_);
}

}  // namespace lw

LW_REGISTER_AS(lw::FrameCounter, FrameCounter) {
    using C = lw::FrameCounter;
    t.field("label", &C::label);
    t.field("toggleKey", &C::toggleKey);
    t.field("shown", &C::shown);
    // At 0 the average would never leave its first value; at 1 it is simply the latest frame.
    t.field("smoothing", &C::smoothing, [](const nlohmann::json& j, lw::CompileContext& ctx) {
        if (j.get<float>() <= 0.f || j.get<float>() > 1.f)
            ctx.fail("must be above 0 and at most 1, got " + j.dump());
    });
    t.check(lw::checkSetting);
}
