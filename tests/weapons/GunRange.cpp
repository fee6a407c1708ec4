/*
 * Builds the range's scene as JSON over the shipped content, loads it and runs one frame, so a
 * test starts with a live scene and a manager pointer. Settings, templates and the scene are all
 * added before compileAll, and loading comes last. The counting helpers read running totals from
 * the sound recorder and the log, so a test that needs one step's share must compare two readings.
 */
#include "tests/weapons/GunRange.h"

#include "engine/core/SceneObject.h"
#include "game/weapons/Bullet.h"

using json = nlohmann::json;

namespace lw::test {

GunRange::GunRange(json gun0, json gun1, json extraObjects, bool mobile) : w("", 1, mobile) {
    w.installServices();
    w->content().load(LW_CONTENT_DIR);
    auto settings = json::parse(readFile(std::string(LW_CONTENT_DIR) + "/settings.json"));
    // The shipped settings are kept except for the build list, which is cut down to this one
    // scene.
    settings["buildList"] = {"GunRange"};
    w->content().setSettings(settings);
    // Without gravity a bullet does not drop on its way from the muzzle to the wall.
    w->content().addTemplateJson("RangeBullet",
                                 json::parse(R"({"name": "RangeBullet", "layer": 2, "components": [
        {"type": "Rigidbody", "mass": 0.1, "useGravity": false},
        {"type": "SphereCollider", "radius": 0.03},
        {"type": "Bullet"}]})"));
    w->content().addTemplateJson("Spark", json::parse(R"({"name": "Spark"})"));
    w->content().addTemplateJson("Blood", json::parse(R"({"name": "Blood"})"));
    // Makes one gun object: defaults first, then the caller's fields over them. {"magazineSize":
    // 5} replaces the 30 and leaves the other defaults alone.
    auto slot = [](const std::string& name, const json& fields) {
        json weapon = {{"type", "Weapon"},
                       {"magazineSize", 30},
                       {"totalAmmo", 90},
                       {"shootingDelay", 0.1},
                       {"bulletPrefab", "RangeBullet"},
                       {"bulletSpawn", "Slots/" + name + "/Muzzle"},
                       {"bulletVelocity", 20},
                       {"reloadTime", 1.0}};
        json components = json::array({weapon});
        for (auto& [k, v] : fields.items()) {
            // This key is not a Weapon field: its entries are added to the object after the
            // Weapon, which keeps index 0.
            if (k == "+components") {
                for (auto& c : v) components.push_back(c);
            } else {
                weapon[k] = v;
            }
        }
        // The array took a copy of the weapon before the loop, so the overridden version has to be
        // written back; without this the caller's fields would be lost.
        components[0] = weapon;
        return json{
            {"name", name},
            {"components", components},
            {"children", json::array({{{"name", "Muzzle"}, {"position", {0.2, 1.35, 0.6}}}})}};
    };
    // The slot paths here must match the bulletSpawn paths built in the lambda and the paths used
    // by gun(), or the lookups find nothing.
    json objects = json::array({
        {{"name", "Ground"},
         {"position", {0, -0.5, 0}},
         {"components", {{{"type", "BoxCollider"}, {"size", {60, 1, 60}}}}}},
        {{"name", "Wall"},
         {"tag", "Wall"},
         {"position", {0, 2, 20.5}},
         {"components", {{{"type", "BoxCollider"}, {"size", {30, 4, 1}}}}}},
        {{"name", "Main Camera"},
         {"tag", "MainCamera"},
         {"position", {0, 1.5, 0}},
         {"components", {{{"type", "Camera"}}}}},
        {{"name", "Slots"}, {"children", {slot("Gun0", gun0), slot("Gun1", gun1)}}},
        {{"name", "Weapons"},
         {"components",
          {{{"type", "WeaponManager"}, {"weaponSlots", {"Slots/Gun0", "Slots/Gun1"}}}}}},
        {{"name", "Effects"},
         {"components",
          {{{"type", "GlobalReferences"},
            {"bulletImpactEffectPrefab", "Spark"},
            {"bloodSprayEffect", "Blood"}}}}},
        {{"name", "SoundManager"}, {"template", "SoundManager"}},
    });
    // Extra objects go in before the scene is loaded, so they share its first frame.
    for (auto& o : extraObjects) objects.push_back(o);
    w->content().addSceneJson("GunRange", {{"objects", objects}});
    w->content().compileAll();
    w->loadFirstScene("GunRange");
    manager = w->findActive("Weapons")->getComponent<WeaponManager>();
    w.step();
}

// Only 0 and 1 name a slot; the result of the lookup is used unchecked.
Weapon& GunRange::gun(int slot) {
    return *at("Slots/Gun" + std::to_string(slot))->getComponent<Weapon>();
}

int GunRange::soundCount(const std::string& channel) {
    int n = 0;
    for (auto& r : audio().records())
        if (r.sourcePath == "SoundManager/" + channel) ++n;
    return n;
}

// rfind with start 0 can match only at the very beginning, so a prefix found later in the line
// does not count.
int GunRange::logCountPrefix(const std::string& prefix) {
    int n = 0;
    for (auto& m : w.log().messages())
        if (m.rfind(prefix, 0) == 0) ++n;
    return n;
}

// A snapshot of the bullets at this moment. The world owns the objects, so take a new list after a
// step that may remove some.
std::vector<SceneObject*> GunRange::bullets() {
    std::vector<SceneObject*> out;
    for (Bullet* b : w->findAll<Bullet>()) out.push_back(&b->object());
    return out;
}

}  // namespace lw::test
