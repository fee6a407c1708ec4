/*
 * Builds the yard in which the prop tests run and makes the JSON for its barrels, zombies and
 * players. The constructor registers templates and scene with the TestWorld, compiles and loads
 * them, and runs one frame, so a test starts with objects that have already been through a step.
 * The static helpers just return JSON, so a test can put its objects together before a world
 * exists.
 */
#include "tests/props/PropsWorld.h"

using json = nlohmann::json;

namespace lw::test {

namespace {
json vec(Vec3 v) { return json::array({v.x, v.y, v.z}); }
}  // namespace

PropsWorld::PropsWorld(const json& objects, const json& templates, uint32_t seed) : w("", seed) {
    w.installServices();
    w.addTemplate("PropsBullet", json::parse(R"({"name": "PropsBullet", "layer": 2, "components": [
        {"type": "Rigidbody", "mass": 0.1, "useGravity": false},
        {"type": "SphereCollider", "radius": 0.03},
        {"type": "Bullet", "bulletDamage": 25}]})"));
    for (auto& [name, node] : templates.items()) w.addTemplate(name, node);
    // The box is 1 m thick and centred at -0.5, which puts its top at height 0: an object with its
    // pivot at y = 0 stands on it.
    json all = json::array({{{"name", "Ground"},
                             {"position", {0, -0.5, 0}},
                             {"components", {{{"type", "BoxCollider"}, {"size", {60, 1, 60}}}}}}});
    for (auto& o : objects) all.push_back(o);
    w.addScene("Yard", all);
    // Comes after the templates and the scene have been added and before the load, so that both
    // are included.
    w.compile();
    w->loadFirstScene("Yard");
    w.step();
}

json PropsWorld::barrel(const std::string& name, Vec3 at, const json& fields, bool body) {
    json script = {{"type", "ExplosiveBarrelScript"}};
    // Each given field replaces or adds one key of the script component; keys not given are left
    // to the component's defaults.
    for (auto& [k, v] : fields.items()) script[k] = v;
    // The centre at 0.45 is half the height of 0.9, so the box rests on the pivot. The capsules
    // below do the same with 0.9 and 1.8.
    json components = {
        script, {{"type", "BoxCollider"}, {"size", {0.6, 0.9, 0.6}}, {"center", {0, 0.45, 0}}}};
    if (body) components.push_back({{"type", "Rigidbody"}, {"mass", 400}});
    return {{"name", name},
            {"tag", "ExplosiveBarrel"},
            {"position", vec(at)},
            {"components", components}};
}

json PropsWorld::zombie(const std::string& name, Vec3 at, int hp) {
    return {{"name", name},
            {"tag", "Enemy"},
            {"position", vec(at)},
            {"components",
             {{{"type", "Enemy"}, {"HP", hp}},
              {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
              {{"type", "CapsuleCollider"},
               {"radius", 0.35},
               {"height", 1.8},
               {"center", {0, 0.9, 0}}}}}};
}

json PropsWorld::player(const std::string& name, Vec3 at, bool dead) {
    return {{"name", name},
            {"tag", "Player"},
            {"position", vec(at)},
            {"components",
             {{{"type", "Player"}, {"isDead", dead}},
              {{"type", "CharacterController"},
               {"radius", 0.4},
               {"height", 1.8},
               {"center", {0, 0.9, 0}}}}}};
}

}  // namespace lw::test
