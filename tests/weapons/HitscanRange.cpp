/*
 * Sets up a single ray-firing gun under the camera, with a target straight ahead and an optional
 * screen button, then loads the scene and runs one frame. Unlike GunRange it adds its templates by
 * hand and does not load the content directory. The caller's JSON is laid over the default gun and
 * aim fields before the scene is put together, so overrides are in force from the first frame.
 */
#include "tests/weapons/HitscanRange.h"

#include "game/audio/GameSounds.h"

using json = nlohmann::json;

namespace lw::test {

HitscanRange::HitscanRange(const json& gun, const json& aim, bool withButton,
                           const json& extraObjects) {
    w.installServices();
    GameSounds::install(w->content());
    // The 5 s lifetime is deliberately longer than the one second the gun gives its effect, so a
    // test can tell which of the two removed it.
    w.addTemplate("Spark", json::parse(R"({"name": "Spark", "components": [
        {"type": "SelfDestroyed", "timeForDestruction": 5}]})"));
    json controller = {{"type", "GunController"},    {"playerCamera", "Main Camera"},
                       {"hitEffectPrefab", "Spark"}, {"audioSource", "Main Camera/Gun"},
                       {"shootClip", "M416Shot"},    {"reloadClip", "M416Reload"}};
    // A null value leaves the field unset.
    for (auto& [k, v] : gun.items())
        if (v.is_null())
            controller.erase(k);
        else
            controller[k] = v;
    // The default position equals the Gun object's own position below, so the gun starts where its
    // unaimed pose puts it.
    json aimScript = {{"type", "AimScript"},
                      {"gunCamera", "Main Camera"},
                      {"aimSound", "Main Camera/Gun/AimSound"},
                      {"defaultPosition", {0.2, -0.2, 0.4}},
                      {"zoomPosition", {0, -0.1, 0.3}}};
    for (auto& [k, v] : aim.items())
        if (v.is_null())
            aimScript.erase(k);
        else
            aimScript[k] = v;
    // Camera and target centre share x = 0 and y = 1.5, so a ray along +z meets the target's box
    // in the middle of its face.
    json objects = json::array({
        {{"name", "Ground"},
         {"position", {0, -0.5, 0}},
         {"components", {{{"type", "BoxCollider"}, {"size", {60, 1, 60}}}}}},
        {{"name", "Main Camera"},
         {"tag", "MainCamera"},
         {"position", {0, 1.5, 0}},
         {"components", {{{"type", "Camera"}}}},
         {"children",
          {{{"name", "Gun"},
            {"position", {0.2, -0.2, 0.4}},
            {"components", {controller, aimScript, {{"type", "AudioSource"}}}},
            {"children",
             {{{"name", "AimSound"},
               {"components", {{{"type", "AudioSource"}, {"clip", "AimIn"}}}}}}}}}}},
        {{"name", "Target"},
         {"tag", "Target"},
         {"position", {0, 1.5, 10}},
         {"components",
          {{{"type", "TargetHealth"}, {"health", 100}},
           {{"type", "BoxCollider"}, {"size", {1, 2, 0.2}}}}}},
    });
    // The anchors run from 0 to 0.5 across and 0 to 1 up with no added size: the button fills the
    // left half and leaves the right half free.
    if (withButton)
        objects.push_back(json::parse(R"({"name": "Canvas", "components": [
            {"type": "Canvas", "referenceWidth": 1280, "referenceHeight": 720}], "children": [
            {"name": "FireButton", "components": [
                {"type": "RectElement", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
                {"type": "Image", "color": [1, 1, 1, 0.3]},
                {"type": "Button"}]}]})"));
    for (auto& o : extraObjects) objects.push_back(o);
    w.addScene("Range", objects);
    w.compile();
    w->loadFirstScene("Range");
    w.step();
}

// An empty clip name matches any clip, so shots and reloads of the gun count together. The path
// must match exactly, which keeps the AimSound child out of the gun's count.
int HitscanRange::plays(const std::string& path, const std::string& clip) {
    int n = 0;
    for (auto& r : audio().records())
        if (r.sourcePath == path && (clip.empty() || r.clip == clip)) ++n;
    return n;
}

}  // namespace lw::test
