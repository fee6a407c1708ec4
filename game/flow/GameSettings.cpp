#include "game/flow/GameSettings.h"

#include <algorithm>
#include <filesystem>

#include "engine/audio/AudioService.h"
#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/RectElement.h"
#include "kits/FirstPersonController.h"
#include "kits/OnScreenControl.h"

namespace lw {

const std::vector<GameSettings::Entry>& GameSettings::entries() {
    static const std::vector<Entry> list{
        {"masterVolume", "Master volume", 0, 100, 10, 100, true},
        {"effectsVolume", "Effects volume", 0, 100, 10, 100, true},
        {"mouseSensitivity", "Mouse sensitivity", 10, 300, 10, 100, true},
        {"touchSensitivity", "Touch sensitivity", 10, 300, 10, 100, true},
        {"stickSensitivity", "Stick sensitivity", 10, 300, 10, 100, true},
        {"invertLook", "Invert look", 0, 1, 1, 0, false},
        {"controlSize", "Control size", 50, 150, 10, 100, true},
    };
    return list;
}

const GameSettings::Entry* GameSettings::entry(const std::string& key) {
    for (const Entry& e : entries())
        if (key == e.key) return &e;
    return nullptr;
}

std::string GameSettings::pathBeside(const std::string& prefsPath) {
    if (prefsPath.empty()) return "";
    const std::filesystem::path folder = std::filesystem::path(prefsPath).parent_path();
    return (folder / kFileName).string();
}

GameSettings::GameSettings(World& world)
    : world_(world), store_(pathBeside(world.config().prefsPath), &world.log()) {}

GameSettings* GameSettings::of(World& world) { return world.service<GameSettings>(); }

int GameSettings::get(const std::string& key) const {
    const Entry* e = entry(key);
    if (!e) return 0;
    // A hand-edited value out of range reads as the nearest one in it.
    return std::clamp(store_.getInt(key, e->standard), e->min, e->max);
}

bool GameSettings::set(const std::string& key, int value) {
    const Entry* e = entry(key);
    if (!e) return false;
    store_.setInt(key, std::clamp(value, e->min, e->max));
    if (store_.savesAllowed()) store_.save();  // a failure is logged by the store
    apply();
    return true;
}

void GameSettings::nudge(const std::string& key, int direction) {
    const Entry* e = entry(key);
    if (!e) return;
    if (e->max - e->min == 1) set(key, get(key) == e->max ? e->min : e->max);
    else set(key, get(key) + (direction < 0 ? -e->step : e->step));
}

std::string GameSettings::shown(const std::string& key) const {
    const Entry* e = entry(key);
    if (!e) return "";
    if (!e->percent) return get(key) ? "On" : "Off";
    return std::to_string(get(key)) + "%";
}

void GameSettings::onSceneLoaded() {
    authoredControls_.clear();
    // Hidden ones too: the touch controls are there, switched off, on a desktop.
    for (const auto& o : world_.objects())
        if (o->alive() && o->getComponent<OnScreenControl>())
            if (RectElement* r = o->getComponent<RectElement>()) authoredControls_.push_back({Ref<RectElement>(r), r->sizeDelta});
    apply();
}

void GameSettings::apply() {
    if (AudioService* audio = world_.service<AudioService>())
        audio->backend().setMasterGain(static_cast<float>(get("masterVolume")) / 100.f *
                                       static_cast<float>(get("effectsVolume")) / 100.f);
    FirstPersonController::LookSettings look;
    look.mouse = static_cast<float>(get("mouseSensitivity")) / 100.f;
    look.touch = static_cast<float>(get("touchSensitivity")) / 100.f;
    look.stick = static_cast<float>(get("stickSensitivity")) / 100.f;
    look.invert = get("invertLook") != 0;
    for (FirstPersonController* fp : world_.findAll<FirstPersonController>()) fp->setLookSettings(look);
    const float size = static_cast<float>(get("controlSize")) / 100.f;
    for (auto& [rect, authored] : authoredControls_)
        if (RectElement* r = rect.get()) r->sizeDelta = authored * size;
}

}  // namespace lw

// Before the pause card, which shows them; after the audio, which it sets.
LW_REGISTER_SERVICE(Settings, 520, [](lw::World& w) { w.addService(std::make_unique<lw::GameSettings>(w)); });
