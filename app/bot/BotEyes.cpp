/*
 * Builds a fresh Percept from the world each time it is called, keeping nothing between frames.
 * One pass over the shown objects gathers zombies, pickups, HUD numbers, buttons and touch
 * controls; the player's view comes next, since the sight rays start from its eye. The ad card and
 * the end screens are settled last.
 */
#include "app/bot/BotEyes.h"

#include <algorithm>
#include <charconv>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/AdScreen.h"
#include "engine/core/DetMath.h"
#include "engine/core/Quat.h"
#include "engine/core/SceneAsset.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/interaction/ItemPickup.h"
#include "game/zombies/Enemy.h"
#include "kits/OnScreenButton.h"
#include "kits/OnScreenJoystick.h"
#include "kits/OnScreenTouchZone.h"

namespace lw {

namespace {

// The numbers in a HUD text, in order ("HEALTH: 85" is one, "30 / 120" two).
std::vector<int> numbersIn(const std::string& s) {
    std::vector<int> out;
    for (size_t i = 0; i < s.size();) {
        // A minus counts only with a digit right after it: "3-5" gives 3 and -5, "3 - 5" gives 3
        // and 5.
        if ((s[i] >= '0' && s[i] <= '9') || (s[i] == '-' && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9')) {
            int v = 0;
            auto [p, ec] = std::from_chars(s.data() + i, s.data() + s.size(), v);
            // A number too big for an int is dropped; the scan goes on beyond its digits.
            if (ec == std::errc{}) out.push_back(v);
            i = static_cast<size_t>(p - s.data());
            if (ec != std::errc{}) ++i;
        } else {
            ++i;
        }
    }
    return out;
}

bool shown(const SceneObject& o) { return o.activeInHierarchy() && !o.destroying(); }

}  // namespace

Percept BotEyes::look() const {
    Percept p;
    p.frame = world_.time().frameCount();
    p.realStep = world_.time().realDeltaTime();
    p.gameTime = world_.time().time();
    p.screenSize = Screen::size(world_);
    const SceneAsset* scene = world_.scenes().active();
    const std::string sceneName = scene ? scene->name : "";
    p.scene = sceneName;
    if (sceneName == "MainMenu") p.screen = Percept::Screen::MainMenu;
    else if (sceneName == "LevelSelect") p.screen = Percept::Screen::LevelSelect;

    const UiSystem* ui = world_.service<UiSystem>();
    bool won = false, lost = false;
    for (const auto& up : world_.objects()) {
        const SceneObject& o = *up;
        if (!shown(o)) continue;
        // A zombie starts as in sight; only a ray that hits something else, further down, turns
        // that off.
        if (const Enemy* e = o.getComponent<Enemy>(); e && !e->isDead) p.zombies.push_back({o.transform().position(), true});
        if (const ItemPickup* ip = o.getComponent<ItemPickup>(); ip && !ip->consumed()) {
            Percept::PickupKind k = ip->pickupType == PickupType::Health    ? Percept::PickupKind::Health
                                    : ip->pickupType == PickupType::Grenade ? Percept::PickupKind::Grenade
                                                                            : Percept::PickupKind::Ammo;
            p.pickups.push_back({o.transform().position(), k});
        }
        if (const Text* t = o.getComponent<Text>()) {
            const std::string& n = o.name();
            std::vector<int> v = n == "HealthLabel" || n == "AmmoText" || n == "GrenadeCount" ? numbersIn(t->text)
                                                                                               : std::vector<int>{};
            if (n == "HealthLabel" && !v.empty()) p.health = v[0];
            // Both numbers or neither: "30 / 120" gives magazine 30 and reserve 120, while a text
            // with fewer leaves both at -1, not shown.
            if (n == "AmmoText" && v.size() >= 2) {
                p.magazine = v[0];
                p.reserve = v[1];
            }
            if (n == "GrenadeCount" && !v.empty()) p.grenades = v[0];
        }
        if (o.name() == "WinScreen") won = true;
        if (o.name() == "GameOverScreen") lost = true;
        // A padlock names its level through its parent: "Lock" under "Level3" adds 3.
        if (o.name() == "Lock" && o.parent()) {
            std::vector<int> v = numbersIn(o.parent()->name());
            if (o.parent()->name().starts_with("Level") && !v.empty()) p.lockedLevels.push_back(v[0]);
        }
        // A button that can't be pressed is still listed, with its interactable flag false.
        if (const Button* b = o.getComponent<Button>(); b && b->isActiveAndEnabled() && ui) {
            if (auto r = ui->screenRect(o)) p.buttons.push_back({o.path(), r->center(), b->interactable});
        }
        if (ui && o.parent() && o.parent()->name() == "MobileUI") {
            if (auto r = ui->screenRect(o)) {
                p.controls.push_back({o.name(), r->min, r->max});
                // The children share this one field, so the last one with a rectangle sets it.
                p.controlScale = ui->scaleAt(o);
            }
            if (const OnScreenJoystick* j = o.getComponent<OnScreenJoystick>()) p.stickRadius = j->radius;
            if (const OnScreenTouchZone* z = o.getComponent<OnScreenTouchZone>()) p.lookSensitivity = z->sensitivity;
            if (const OnScreenButton* b = o.getComponent<OnScreenButton>(); b && b->action == OnScreenButton::Action::Sprint)
                p.runOn = b->on();
        }
    }

    if (SceneObject* player = world_.findWithTag("Player")) {
        p.hasPlayer = true;
        p.feet = player->transform().position();
        Camera* cam = player->getComponentInChildren<Camera>();
        // Without a camera below the player, its own transform serves as the eye.
        const Transform& view = cam ? cam->object().transform() : player->transform();
        p.eye = view.position();
        Vec3 f = view.forward();
        // Facing +z is 0 degrees and facing +x is 90.
        p.yawDegrees = DetMath::atan2(f.x, f.z) / Quat::kDegToRad;
        // Rounding can push f.y just past 1, where asin has no answer, hence the clamp. The minus
        // makes down positive: f.y of 0.5, looking up, gives -30.
        p.pitchDegrees = -DetMath::asin(std::clamp(f.y, -1.f, 1.f)) / Quat::kDegToRad;
        // Only Other becomes Level, so a player object in a menu scene leaves the menu's screen as
        // it was.
        if (p.screen == Percept::Screen::Other) p.screen = Percept::Screen::Level;
    }
    // What stands between the eye and each zombie: a ray to its chest, as the bullets fly.
    if (PhysicsWorld* physics = world_.service<PhysicsWorld>(); physics && p.hasPlayer) {
        for (Percept::Zombie& z : p.zombies) {
            Vec3 chest = z.position + Vec3{0.f, 1.25f, 0.f};
            Vec3 d = chest - p.eye;
            float len = d.length();
            // This close, the zombie stays in sight; it also keeps the division below away from
            // zero.
            if (len < 0.5f) continue;
            RaycastHit hit;
            // The ray stops 0.4 short of the chest: at a distance of 10 it runs 9.6. Hitting
            // nothing leaves the zombie in sight.
            if (physics->raycast(p.eye, d * (1.f / len), hit, len - 0.4f, PhysicsWorld::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore)) {
                const SceneObject* by = hit.object;
                // Any enemy hit counts, so a zombie behind another is still in sight.
                bool zombie = by && by->getComponentInParent<Enemy>();
                bool self = by && by->tag() == "Player";  // the ray leaving its own body
                z.inSight = zombie || self;
            }
        }
    }
    if (const AdNetwork* ads = AdNetwork::of(world_); ads && ads->card()) {
        p.adCard = true;
        if (const AdScreen* screen = world_.service<AdScreen>()) {
            const AdNetwork::Card& card = *ads->card();
            // With no patience set, only a watched card will do. The 1e-9 forgives rounding in the
            // elapsed time.
            p.adClosable = screen->closable() && (card.watched() || (adPatience_ && card.elapsed >= *adPatience_ - 1e-9));
            p.adClose = screen->closeButton().center();
        }
    }
    // Comes last to override the Level set from the player; if both screens show, the loss wins.
    if (lost) p.screen = Percept::Screen::Lost;
    else if (won) p.screen = Percept::Screen::Won;
    return p;
}

}  // namespace lw
