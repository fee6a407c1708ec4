#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"
#include "game/controls/FieldkitInputs.h"
#include "game/zombies/ZombieSpawnController.h"
#include "kits/OnScreenJoystick.h"
#include "kits/OnScreenTouchZone.h"

namespace {

std::filesystem::path contentDir() { return std::filesystem::path(__FILE__).parent_path().parent_path() / "content"; }

// Where the fingers rest on the headless 1920 x 1080 screen: the stick's thumb, the look
// finger and the finger holding fire.
constexpr lw::Vec2 kStick{330, 330}, kLook{1100, 650}, kFire{1660, 270};

lw::Vec2 circle(lw::Vec2 c, int frame, float r) {
    const float a = static_cast<float>(frame % 64) * (6.2831853f / 64.f);
    return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

}  // namespace

// The touch controls' share of a frame in the first level as shipped, three fingers down:
// the thumb circling on the stick, the look finger moving, a finger holding fire. The frame's
// touches latched, routed to the controls they went down on (the UI's pointer phase), and the
// per-frame steps of the look zone, the stick and the input state.
static void BM_TouchControlsThreeFingers(benchmark::State& state) {
    lw::WorldConfig config;
    config.mobile = true;
    lw::World w(config);
    lw::ServiceRegistry::installAll(w);
    w.content().load(contentDir());
    w.loadFirstScene("Scenes/Level01");
    if (auto* waves = w.findFirst<lw::ZombieSpawnController>()) waves->setEnabled(false);
    w.step(1.f / 60.f);
    lw::Input& in = lw::Input::of(w);
    auto* ui = w.service<lw::UiSystem>();
    const std::string root = "LevelCanvas/HUD/MobileUI/";
    auto* zone = w.findByPath(root + "LookZone")->getComponent<lw::OnScreenTouchZone>();
    auto* stick = w.findByPath(root + "MoveStick")->getComponent<lw::OnScreenJoystick>();
    auto* input = w.findByPath("Player")->getComponent<lw::FieldkitInputs>();
    in.feedTouch(1, lw::TouchPhase::Began, kStick);
    in.feedTouch(2, lw::TouchPhase::Began, kLook);
    in.feedTouch(3, lw::TouchPhase::Began, kFire);
    w.step(1.f / 60.f);
    if (!stick->held() || !zone->held()) state.SkipWithError("the fingers did not land on the stick and the zone");
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        in.feedTouch(1, lw::TouchPhase::Moved, circle(kStick, frame, 90.f));
        in.feedTouch(2, lw::TouchPhase::Moved, circle(kLook, frame, 40.f));
        in.beginFrame();
        ui->onPhase(lw::FramePhase::UiEvents);
        zone->onUpdate();
        stick->onUpdate();
        input->onUpdate();
        benchmark::DoNotOptimize(input->look);
        benchmark::DoNotOptimize(input->move);
    }
}
BENCHMARK(BM_TouchControlsThreeFingers)->Unit(benchmark::kMicrosecond);

// The same work by hand: three fingers, each kept by the control it went down on (looked up
// by id), the thumb's deflection clamped to its ring and the look finger's movement summed.
static void BM_TouchControlsPlain(benchmark::State& state) {
    struct Finger { int id; int control; lw::Vec2 last; };
    std::vector<Finger> fingers = {{1, 0, kStick}, {2, 1, kLook}, {3, 2, kFire}};
    lw::Vec2 move{}, look{}, moved{};
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        const struct { int id; lw::Vec2 at; } touches[] = {{1, circle(kStick, frame, 90.f)}, {2, circle(kLook, frame, 40.f)}};
        for (const auto& t : touches) {
            for (Finger& f : fingers) {
                if (f.id != t.id) continue;
                if (f.control == 0) {
                    lw::Vec2 off = t.at - kStick;
                    const float len = off.length();
                    if (len > 115.f) off = off * (115.f / len);
                    move = off / 115.f;
                } else if (f.control == 1) {
                    moved += t.at - f.last;
                }
                f.last = t.at;
            }
        }
        look = {moved.x * 0.25f, -moved.y * 0.25f};
        moved = {};
        benchmark::DoNotOptimize(look);
        benchmark::DoNotOptimize(move);
    }
}
BENCHMARK(BM_TouchControlsPlain)->Unit(benchmark::kMicrosecond);
