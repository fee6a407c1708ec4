#include "game/flow/GameSettings.h"

#include <algorithm>
#include <filesystem>

#include "engine/audio/AudioService.h"
#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"
#include "engine/render/RenderScene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectElement.h"
#include "engine/ui/Text.h"
#include "game/controls/MirroredWithControls.h"
#include "game/controls/MobileInput.h"
#include "game/debug/FrameCounter.h"
#include "kits/FirstPersonController.h"
#include "kits/OnScreenControl.h"

namespace lw {

const std::vector<GameSettings::Entry>& GameSettings::entries() {
    static const std::vector<Entry> list{
        {"masterVolume", "Master volume", 0, 100, 10, 100, true, 0},
        {"musicVolume", "Music volume", 0, 100, 10, 100, true, 0},
        {"effectsVolume", "Effects volume", 0, 100, 10, 100, true, 0},
        {"mouseSensitivity", "Mouse sensitivity", 10, 300, 10, 100, true, 0},
        {"touchSensitivity", "Touch sensitivity", 10, 300, 10, 100, true, 0},
        {"stickSensitivity", "Stick sensitivity", 10, 300, 10, 100, true, 0},
        {"invertLook", "Invert look", 0, 1, 1, 0, false, 0},
        {"controlSize", "Control size", 50, 150, 10, 100, true, 1},
        {"controlOpacity", "Control opacity", 20, 100, 10, 100, true, 1},
        {"leftHanded", "Left-handed controls", 0, 1, 1, 0, false, 1},
        {"vibration", "Vibration", 0, 1, 1, 1, false, 1},
        {"frameCounter", "Frame counter", 0, 1, 1, 0, false, 1},
        {"shadows", "Shadows", 0, 1, 1, 1, false, 1},
        {"resolutionScale", "Resolution scale", 50, 100, 10, 100, true, 1},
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
    if (key == "frameCounter")
        for (FrameCounter* fc : world_.findAll<FrameCounter>()) fc->setShown(get(key) != 0);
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

void GameSettings::noteControl(SceneObject& control, bool mirrorOnly) {
    for (const Authored& a : authoredControls_)
        if (a.rect && &a.rect->object() == &control) return;  // a control that is both kinds
    // The control's own rectangle changes size and side; its parts (a stick's ring and knob,
    // a button's icon and label) stay where they are inside it, so a stick that brings its
    // ring to the thumb still measures from its own corner.
    if (RectElement* r = control.getComponent<RectElement>())
        authoredControls_.push_back({Ref<RectElement>(r), r->anchorMin, r->anchorMax, r->pivot, r->anchoredPosition, r->sizeDelta, !mirrorOnly});
    if (mirrorOnly) return;
    std::vector<SceneObject*> todo{&control};
    while (!todo.empty()) {
        SceneObject* o = todo.back();
        todo.pop_back();
        for (Image* img : o->getComponents<Image>()) authoredAlpha_.push_back({Ref<Component>(img), img->color.a});
        for (Text* t : o->getComponents<Text>()) authoredAlpha_.push_back({Ref<Component>(t), t->color.a});
        for (int i = 0; i < o->childCount(); ++i) todo.push_back(o->child(i));
    }
}

void GameSettings::onSceneLoaded() {
    authoredControls_.clear();
    authoredAlpha_.clear();
    // Hidden ones too: the touch controls are there, switched off, on a desktop. The thumbs'
    // controls are those on the bottom edge of the mobile layout (the weapon buttons on the top
    // edge lie over the weapon panel and stay where it is).
    for (const auto& o : world_.objects()) {
        if (!o->alive()) continue;
        if (o->getComponent<OnScreenControl>()) noteControl(*o, false);
        if (o->getComponent<MirroredWithControls>()) noteControl(*o, true);
        if (o->getComponent<MobileInput>())
            for (int i = 0; i < o->childCount(); ++i)
                if (const RectElement* r = o->child(i)->getComponent<RectElement>(); r && r->anchorMin.y == 0.f)
                    noteControl(*o->child(i), false);
    }
    apply();
    // On, the frame counter shows in every scene; off, a scene keeps its own choice (a test
    // range shows it, the levels do not).
    if (get("frameCounter"))
        for (FrameCounter* fc : world_.findAll<FrameCounter>()) fc->setShown(true);
}

void GameSettings::applyControls() {
    const float size = static_cast<float>(get("controlSize")) / 100.f;
    const float opacity = static_cast<float>(get("controlOpacity")) / 100.f;
    const bool mirrored = get("leftHanded") != 0;
    for (const Authored& a : authoredControls_) {
        RectElement* r = a.rect.get();
        if (!r) continue;
        r->sizeDelta = a.resize ? a.sizeDelta * size : a.sizeDelta;
        r->anchorMin = a.anchorMin;
        r->anchorMax = a.anchorMax;
        r->pivot = a.pivot;
        r->anchoredPosition = a.anchoredPosition;
        if (mirrored) {
            // Left for right: the stick under the right thumb, the fire button under the left.
            r->anchorMin.x = 1.f - a.anchorMax.x;
            r->anchorMax.x = 1.f - a.anchorMin.x;
            r->pivot.x = 1.f - a.pivot.x;
            r->anchoredPosition.x = -a.anchoredPosition.x;
        }
    }
    for (const AuthoredAlpha& a : authoredAlpha_) {
        Component* c = a.graphic.get();
        if (auto* img = dynamic_cast<Image*>(c)) img->color.a = a.alpha * opacity;
        else if (auto* t = dynamic_cast<Text*>(c)) t->color.a = a.alpha * opacity;
    }
}

void GameSettings::apply() {
    const auto share = [this](const char* key) { return static_cast<float>(get(key)) / 100.f; };
    if (AudioService* audio = world_.service<AudioService>()) {
        audio->backend().setMasterGain(share("masterVolume"));
        audio->setChannelGains(share("musicVolume"), share("effectsVolume"));
    }
    if (RenderScene* scene = RenderScene::of(world_)) scene->setQuality({get("shadows") != 0, share("resolutionScale")});
    FirstPersonController::LookSettings look;
    look.mouse = static_cast<float>(get("mouseSensitivity")) / 100.f;
    look.touch = static_cast<float>(get("touchSensitivity")) / 100.f;
    look.stick = static_cast<float>(get("stickSensitivity")) / 100.f;
    look.invert = get("invertLook") != 0;
    for (FirstPersonController* fp : world_.findAll<FirstPersonController>()) fp->setLookSettings(look);
    applyControls();
}

}  // namespace lw

// Before the pause card, which shows them; after the audio, which it sets.
LW_REGISTER_SERVICE(Settings, 520, [](lw::World& w) { w.addService(std::make_unique<lw::GameSettings>(w)); });
