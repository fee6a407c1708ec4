/*
 * Describes a scene as JSON, loads it into a test world and runs one frame, so a test starts from
 * a level whose HUD is already filled in. Small builders make the repeated objects, and the
 * constructor joins them with the fixed ones and the caller's extras. Objects refer to one another
 * by path, such as "HUD/Ammo" or "Player", so renaming one means changing those references and the
 * tests that look it up.
 */
#include "tests/hud/HudLevel.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/controls/FieldkitInputs.h"

using json = nlohmann::json;

namespace lw::test {

namespace {

json label(const std::string& name, bool active = true) {
    // The inner braces make a component object and the pair around them a one-element list. With
    // one level fewer, nlohmann::json would turn components itself into an object.
    return {{"name", name}, {"active", active}, {"components", {{{"type", "Text"}}}}};
}
json image(const std::string& name, const std::string& sprite = "") {
    return {{"name", name}, {"components", {{{"type", "Image"}, {"sprite", sprite}}}}};
}
// The gun starts with a full magazine, and the reserve is counted apart from it: 8 and 24 read "8
// / 24" on the HUD.
json gun(const std::string& name, const std::string& model, int magazine, int reserve) {
    return {{"name", name},
            {"components",
             {{{"type", "Weapon"},
               {"thisWeaponModel", model},
               {"magazineSize", magazine},
               {"totalAmmo", reserve},
               {"input", "Player"}}}}};
}

}  // namespace

json pickup(const std::string& name, const std::string& type, int amount, Vec3 at) {
    return {{"name", name},
            {"position", {at.x, at.y, at.z}},
            {"components",
             {{{"type", "ItemPickup"}, {"pickupType", type}, {"amount", amount}},
              {{"type", "BoxCollider"},
               {"isTrigger", true},
               {"size", {2, 2, 2}},
               {"center", {0, 1, 0}}}}},
            {"children",
             {{{"name", "Model"},
               {"position", {0, 1.5, 0}},
               {"components", {{{"type", "BoxCollider"}, {"size", {0.5, 0.5, 0.5}}}}}}}}};
}

HudLevel::HudLevel(json more, bool mobile, json slots) : w("", 1, mobile) {
    w.installServices();
    if (slots.is_null()) slots = {"Slots/Gun0", "Slots/Gun1"};
    // The ground box is 1 m thick around y = -0.5, so its top is y = 0, where the bottom of the
    // 1.8 m controller centred at 0.9 rests. "Other" starts with a sprite no gun uses, so a test
    // can tell an icon left alone from one the HUD wrote.
    json objects = json::array({
        {{"name", "Ground"},
         {"position", {0, -0.5, 0}},
         {"components", {{{"type", "BoxCollider"}, {"size", {60, 1, 60}}}}}},
        {{"name", "Player"},
         {"tag", "Player"},
         {"components",
          {{{"type", "CharacterController"},
            {"radius", 0.4},
            {"height", 1.8},
            {"center", {0, 0.9, 0}}},
           {{"type", "FieldkitInputs"}, {"useMobileControls", mobile}},
           {{"type", "Player"}}}},
         {"children",
          {{{"name", "Eye"}, {"position", {0, 1.6, 0}}, {"components", {{{"type", "Camera"}}}}}}}},
        {{"name", "Slots"},
         {"children",
          {gun("Gun0", "AK47", 30, 120), gun("Gun1", "SHOTGUN", 8, 24), {{"name", "Empty"}}}}},
        {{"name", "Weapons"},
         {"components", {{{"type", "WeaponManager"}, {"weaponSlots", slots}}}}},
        {{"name", "Stock"}, {"components", {{{"type", "GrenadeInventory"}, {"grenadeCount", 2}}}}},
        {{"name", "HUD"},
         {"components",
          {{{"type", "HUDManager"},
            {"magazineAmmoUI", "HUD/Ammo"},
            {"totalAmmoUI", "HUD/Reserve"},
            {"ammoTypeUI", "HUD/AmmoIcon"},
            {"activeWeaponUI", "HUD/Active"},
            {"unActiveWeaponUI", "HUD/Other"},
            {"emptySlotSprite", "empty"},
            {"grenadeText", "HUD/Grenades"},
            {"shootButton", "HUD/Fire"},
            {"grenadeButton", "HUD/Throw"},
            {"middleDot", "HUD/Dot"},
            {"ak47Sprite", "ak47"},
            {"mp5Sprite", "mp5"},
            {"m416Sprite", "m416"},
            {"shotgunSprite", "shotgun"},
            {"ak47AmmoSprite", "rifleRound"},
            {"mp5AmmoSprite", "pistolRound"},
            {"m416AmmoSprite", "nato"},
            {"shotgunAmmoSprite", "shell"},
            {"interactText", "HUD/Prompt"},
            {"pickupButton", "HUD/PickupButton"},
            {"inputRef", "Player"}}}},
         {"children",
          {label("Ammo"),
           label("Reserve"),
           image("AmmoIcon"),
           image("Active"),
           image("Other", "fromTheScene"),
           label("Grenades"),
           {{"name", "Fire"}},
           {{"name", "Throw"}, {"active", false}},
           {{"name", "Dot"}},
           label("Prompt", false),
           {{"name", "PickupButton"}, {"active", false}}}}},
        {{"name", "Look"},
         {"components",
          {{{"type", "InteractionManager"},
            {"playerCamera", "Player/Eye"},
            {"interactText", "Look/Prompt"},
            {"interactButton", "Look/Button"},
            {"inputRef", "Player"}}}},
         {"children", {label("Prompt", false), {{"name", "Button"}, {"active", false}}}}},
    });
    for (auto& o : more) objects.push_back(o);
    w.addScene("Hud", objects);
    w.compile();
    w->loadFirstScene(0);
    // The components exist once the scene is loaded, so the pointers are taken here; the step
    // after them is the manager's first frame, which fills in the HUD.
    hud = HUDManager::Instance.get();
    manager = WeaponManager::Instance.get();
    player = w->findFirst<Player>();
    w.step();
}

std::string HudLevel::text(const std::string& path) { return at(path)->getComponent<Text>()->text; }
std::string HudLevel::sprite(const std::string& path) {
    return at(path)->getComponent<Image>()->sprite;
}

void HudLevel::movePlayer(Vec3 p) {
    at("Player")->transform().setPosition(p);
    w.step();
}

void HudLevel::setMobile(bool on) {
    // Nothing on screen changes yet; the HUD picks the flag up at the next ShowInteract.
    at("Player")->getComponent<FieldkitInputs>()->useMobileControls = on;
}

}  // namespace lw::test
