#include "app/bot/BotBrain.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/DetMath.h"
#include "engine/core/Quat.h"

namespace lw {

namespace {

constexpr float kDeg = Quat::kDegToRad;
// Where a zombie is hit best: its chest, above its feet.
constexpr float kChest = 1.25f;
// The band the bot keeps the nearest zombie in: closer, it backs away; farther, it closes in.
constexpr float kTooClose = 6.f;
constexpr float kTooFar = 16.f;
// A grenade leaves the hand at 18.75 m/s (15 N s on 0.8 kg).
constexpr float kGrenadeSpeed = 18.75f;
constexpr float kGravity = 9.81f;

float flat(Vec3 a, Vec3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

float wrapDegrees(float a) {
    while (a > 180.f) a -= 360.f;
    while (a < -180.f) a += 360.f;
    return a;
}

float clampAbs(float v, float m) { return std::clamp(v, -m, m); }

}  // namespace

BotBrain::BotBrain(BotSkill skill, uint32_t seed, PathFinder paths)
    : skill_(std::move(skill)), rng_(seed ^ 0x5eed0b07u), paths_(std::move(paths)) {}

BotIntent BotBrain::think(const Percept& p) {
    if (p.screen != lastScreen_) {
        if (p.screen == Percept::Screen::Won) ++clears_;
        if (lastScreen_ == Percept::Screen::Level && (p.screen == Percept::Screen::Won || p.screen == Percept::Screen::Lost))
            outcomes_.push_back({lastScene_, p.screen == Percept::Screen::Won, p.gameTime - levelStart_,
                                 p.screen == Percept::Screen::Won ? lastHealth_ : 0});
        if (p.screen == Percept::Screen::Level && lastScreen_ != Percept::Screen::Level) {
            target_ = -1;
            grenadePhase_ = 0;
            path_.clear();
            if (lastScreen_ == Percept::Screen::Lost && revivePressed_ && !retryPressed_) {
                // Up again where it fell, in the same level with the same guns: the one in
                // hand is still the one it had.
                ++revives_;
            } else {
                // A new level, or the same one again: start the fight afresh.
                levelStart_ = p.gameTime;
                slot_ = 1;
            }
        }
        lastScreen_ = p.screen;
        screenSeconds_ = 0.f;
        revivePressed_ = false;
        retryPressed_ = false;
    }
    screenSeconds_ += p.realStep;
    if (p.screen == Percept::Screen::Level) {
        lastHealth_ = p.health;
        lastScene_ = p.scene;
    }
    clickCooldown_ = std::max(0.f, clickCooldown_ - p.realStep);
    if (p.screen != Percept::Screen::Level || !p.hasPlayer) {
        viewKnown_ = false;
        turnInFlight_ = {};
        return onMenu(p);
    }
    seeTurn(p);
    BotIntent out = inLevel(p);
    turnInFlight_ += out.turnDegrees;
    return out;
}

void BotBrain::seeTurn(const Percept& p) {
    // A turn asked for shows in the view a frame or two later on some devices (the look zone
    // hears the finger after the frame's updates): what was asked and not seen yet is still
    // coming, and is not asked for again, or the view would swing past and back.
    if (viewKnown_) {
        const Vec2 seen{wrapDegrees(p.yawDegrees - lastYaw_), p.pitchDegrees - lastPitch_};
        auto settle = [](float& flying, float moved) {
            float left = flying - moved;
            // Seen more than was asked (or the other way): nothing is left in flight.
            // A view that does not follow at all (held still by the game) does not pile it up.
            flying = (left * flying <= 0.f) ? 0.f : clampAbs(left, 20.f);
        };
        settle(turnInFlight_.x, seen.x);
        settle(turnInFlight_.y, seen.y);
    }
    viewKnown_ = true;
    lastYaw_ = p.yawDegrees;
    lastPitch_ = p.pitchDegrees;
}

BotIntent BotBrain::onMenu(const Percept& p) {
    BotIntent out;
    // A player reads the screen before pressing, and waits for the press to be answered.
    if (screenSeconds_ < skill_.reactionSeconds + 0.3f || clickCooldown_ > 0.f) return out;
    const Percept::Button* b = nullptr;
    switch (p.screen) {
        case Percept::Screen::MainMenu: b = p.button("MainMenu/Play"); break;
        case Percept::Screen::LevelSelect:
            // The highest level open.
            for (int level = 99; level >= 1 && !b; --level) {
                if (std::find(p.lockedLevels.begin(), p.lockedLevels.end(), level) != p.lockedLevels.end()) continue;
                const Percept::Button* c = p.button("Levels/Level" + std::to_string(level));
                if (c && c->interactable) b = c;
            }
            break;
        case Percept::Screen::Won:
            b = p.button("WinScreen/Next");
            if (!b || !b->interactable) b = p.button("WinScreen/Home");
            break;
        case Percept::Screen::Lost: {
            // The revive when the card offers it; if nothing comes of it, the retry.
            const Percept::Button* revive = p.button("GameOverScreen/Revive");
            if (revive && revive->interactable && !revivePressed_) {
                b = revive;
                revivePressed_ = true;
            } else {
                b = p.button("GameOverScreen/Retry");
                retryPressed_ = b != nullptr;
            }
            break;
        }
        default: break;
    }
    if (b) {
        out.click = b->centre;
        clickCooldown_ = 2.f;
    }
    return out;
}

void BotBrain::chooseTarget(const Percept& p) {
    int best = -1;
    float bestD = 1e9f;
    for (size_t i = 0; i < p.zombies.size(); ++i) {
        float d = Vec3::distance(p.zombies[i].position, p.feet);
        // One behind a crate is worth less than one in the open a little farther.
        if (!p.zombies[i].inSight) d += 6.f;
        // A little loyalty to the current target: no flicking between two at the same range.
        if (target_ >= 0 && Vec3::distance(p.zombies[i].position, targetPos_) < 1.f) d -= 1.5f;
        if (d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
        }
    }
    if (best < 0) {
        target_ = -1;
        return;
    }
    Vec3 pos = p.zombies[static_cast<size_t>(best)].position;
    bool same = target_ >= 0 && Vec3::distance(pos, targetPos_) < 1.5f;
    if (!same) reaction_ = skill_.reactionSeconds;
    target_ = best;
    targetPos_ = pos;
}

void BotBrain::aim(const Percept& p, Vec3 point, float liftDegrees, BotIntent& out) {
    Vec3 d = point - p.eye;
    float h = std::sqrt(d.x * d.x + d.z * d.z);
    float yaw = DetMath::atan2(d.x, d.z) / kDeg + aimOffset_.x;
    float pitch = -DetMath::atan2(d.y, std::max(h, 0.01f)) / kDeg + aimOffset_.y - liftDegrees;
    float dy = wrapDegrees(yaw - p.yawDegrees);
    float dp = std::clamp(pitch, -80.f, 80.f) - p.pitchDegrees;
    angleError_ = std::sqrt(dy * dy + dp * dp);
    float most = skill_.turnDegreesPerSecond * std::max(p.realStep, 1e-3f);
    out.turnDegrees = {clampAbs(dy - turnInFlight_.x, most), clampAbs(dp - turnInFlight_.y, most)};
}

bool BotBrain::startGrenade(const Percept& p) {
    if (p.grenades <= 0 || grenadeCooldown_ > 0.f || target_ < 0) return false;
    float d = flat(targetPos_, p.feet);
    if (d < 7.f || d > 18.f) return false;
    int crowd = 0;
    for (const auto& z : p.zombies)
        if (Vec3::distance(z.position, targetPos_) < 4.f) ++crowd;
    if (crowd < 3) return false;
    grenadeAt_ = targetPos_;
    grenadePhase_ = 1;
    grenadeTimer_ = 0.35f;
    return true;
}

void BotBrain::handleGuns(const Percept& p, BotIntent& out) {
    reloadWait_ = std::max(0.f, reloadWait_ - p.realStep);
    switchWait_ = std::max(0.f, switchWait_ - p.realStep);
    if (p.magazine < 0) return;
    bool quiet = target_ < 0 || flat(targetPos_, p.feet) > 14.f;
    if (p.magazine == 0 && p.reserve == 0 && switchWait_ <= 0.f) {
        // This gun is dry: the other one.
        slot_ = slot_ == 1 ? 2 : 1;
        out.selectSlot = slot_;
        out.otherGun = true;
        switchWait_ = 1.5f;
        return;
    }
    if (p.reserve > 0 && reloadWait_ <= 0.f && (p.magazine == 0 || (quiet && p.magazine < 10))) {
        out.reload = true;
        reloadWait_ = 2.5f;
    }
}

bool BotBrain::walkTo(const Percept& p, Vec3 goal, BotIntent& out) {
    replan_ -= p.realStep;
    if (path_.empty() || replan_ <= 0.f || Vec3::distance(goal, pathGoal_) > 1.f) {
        path_.clear();
        corner_ = 0;
        if (!paths_ || !paths_(p.feet, goal, path_)) path_ = {goal};
        pathGoal_ = goal;
        replan_ = 0.5f;
    }
    while (corner_ < path_.size() && flat(path_[corner_], p.feet) < 0.6f) ++corner_;
    if (corner_ >= path_.size()) return false;
    Vec3 to = path_[corner_] - p.feet;
    float len = std::sqrt(to.x * to.x + to.z * to.z);
    if (len < 1e-3f) return false;
    float wx = to.x / len, wz = to.z / len;
    float yaw = p.yawDegrees * kDeg;
    float s = DetMath::sin(yaw), c = DetMath::cos(yaw);
    // The view's right is (cos, -sin) and its forward (sin, cos) on the ground.
    out.move = {wx * c - wz * s, wx * s + wz * c};
    return true;
}

void BotBrain::planRetreat(const Percept& p) {
    // Eight ways out, each followed over the mesh: the end that leaves the zombies farthest
    // behind, not hemmed in by a wall (a way that stops far short of its aim is).
    Vec3 bestEnd = p.feet;
    float bestScore = -1e9f;
    float start = rng_.range(0.f, 45.f);
    for (int i = 0; i < 8; ++i) {
        float a = (start + 45.f * static_cast<float>(i)) * kDeg;
        Vec3 aimAt = p.feet + Vec3{DetMath::sin(a) * 7.f, 0.f, DetMath::cos(a) * 7.f};
        std::vector<Vec3> way;
        if (!paths_ || !paths_(p.feet, aimAt, way) || way.empty()) continue;
        Vec3 end = way.back();
        float reach = flat(end, p.feet);
        if (reach < 3.f) continue;
        float nearest = 1e9f;
        for (const auto& z : p.zombies) {
            // The way must not pass a zombie either.
            nearest = std::min(nearest, flat(z.position, end));
            for (const Vec3& c : way) nearest = std::min(nearest, flat(z.position, c) + 2.f);
        }
        float score = nearest + 0.3f * reach;
        if (score > bestScore) {
            bestScore = score;
            bestEnd = end;
        }
    }
    pathGoal_ = bestEnd;
    path_.clear();
    if (paths_) paths_(p.feet, bestEnd, path_);
    corner_ = 0;
    replan_ = 0.8f;
}

void BotBrain::steer(const Percept& p, BotIntent& out) {
    // Stuck against something: a sidestep and a jump, then on again.
    stuckTimer_ += p.realStep;
    if (unstick_ > 0.f) {
        unstick_ -= p.realStep;
        out.move = unstickMove_;
        return;
    }
    if (stuckTimer_ > 1.f) {
        bool wanted = std::abs(out.move.x) + std::abs(out.move.y) > 0.f;
        if (wanted && flat(stuckFrom_, p.feet) < 0.3f) {
            unstick_ = 0.6f;
            unstickMove_ = {rng_.value() < 0.5f ? -1.f : 1.f, -0.3f};
            out.jump = true;
            path_.clear();
        }
        stuckFrom_ = p.feet;
        stuckTimer_ = 0.f;
    }
}

void BotBrain::pressAgainIfNothingComes(const Percept& p, BotIntent& out) {
    // Some guns fire once (or a burst) a press: held, they go quiet, and a player lets go and
    // presses again. The HUD's magazine tells.
    if (!out.fire) {
        triggerHeld_ = false;
        return;
    }
    if (!triggerHeld_ || p.magazine != triggerMagazine_) {
        triggerHeld_ = true;
        triggerMagazine_ = p.magazine;
        triggerStill_ = 0.f;
        return;
    }
    triggerStill_ += p.realStep;
    if (triggerStill_ > 0.2f) {
        out.fire = false;
        triggerHeld_ = false;
    }
}

BotIntent BotBrain::inLevel(const Percept& p) {
    BotIntent out;
    const float dt = p.realStep;
    if (p.health == 0 || !p.hasPlayer) return out;
    chooseTarget(p);
    reaction_ = std::max(0.f, reaction_ - dt);
    grenadeCooldown_ = std::max(0.f, grenadeCooldown_ - dt);
    pickupPress_ = std::max(0.f, pickupPress_ - dt);
    aimOffsetAge_ -= dt;
    if (aimOffsetAge_ <= 0.f) {
        aimOffset_ = {rng_.range(-skill_.aimErrorDegrees, skill_.aimErrorDegrees),
                      rng_.range(-skill_.aimErrorDegrees, skill_.aimErrorDegrees) * 0.6f};
        aimOffsetAge_ = 0.6f;
    }

    // A grenade in hand that no throw of its own is under way for (a throw that never came,
    // a revive in grenade mode): it goes now, at the target or ahead, for no gun fires
    // until it has.
    if (grenadePhase_ == 0 && p.grenadeInHand()) {
        const float yaw = p.yawDegrees * kDeg;
        grenadeAt_ = target_ >= 0 ? targetPos_ : p.feet + Vec3{DetMath::sin(yaw), 0.f, DetMath::cos(yaw)} * 10.f;
        grenadePhase_ = 1;
        grenadeTimer_ = 0.f;
    }
    // A grenade on its way out: in hand, aimed up along its arc, thrown on the release.
    if (grenadePhase_ > 0) {
        float d = flat(grenadeAt_, p.feet);
        float lift = 0.5f * DetMath::asin(std::min(1.f, d * kGravity / (kGrenadeSpeed * kGrenadeSpeed))) / kDeg;
        Vec2 keep = aimOffset_;
        aimOffset_ = {};
        aim(p, grenadeAt_ + Vec3{0.f, 1.6f, 0.f}, lift, out);
        aimOffset_ = keep;
        grenadeTimer_ -= dt;
        if (grenadePhase_ == 1 && grenadeTimer_ <= 0.f && angleError_ < 4.f) {
            grenadePhase_ = 2;
            grenadeTimer_ = 0.12f;
        }
        if (grenadePhase_ == 2) {
            out.fire = grenadeTimer_ > 0.f;
            if (grenadeTimer_ <= -0.1f) {
                grenadePhase_ = 0;
                grenadeCooldown_ = 6.f;
                out.selectSlot = slot_;  // the gun again
            }
        }
        if (grenadePhase_ == 1 && grenadeTimer_ < -2.f) {
            // Never lined up (the crowd moved, the view swung): thrown where it looks rather
            // than kept in hand, where no gun fires.
            grenadePhase_ = 2;
            grenadeTimer_ = 0.12f;
        }
        return out;
    }

    handleGuns(p, out);

    // Where to go: a pickup it needs, away from a zombie too close, nearer one too far.
    const Percept::Pickup* want = nullptr;
    float nearestZombie = target_ >= 0 ? flat(targetPos_, p.feet) : 1e9f;
    for (const auto& k : p.pickups) {
        bool needed = (k.kind == Percept::PickupKind::Health && p.health >= 0 && p.health < 55) ||
                      (k.kind == Percept::PickupKind::Ammo && p.reserve >= 0 && p.reserve < 30 && p.magazine < 10) ||
                      (k.kind == Percept::PickupKind::Grenade && p.grenades == 0 && nearestZombie > 10.f);
        if (needed && (!want || flat(k.position, p.feet) < flat(want->position, p.feet))) want = &k;
    }
    bool moving = false;
    if (want && nearestZombie > 3.f) {
        if (flat(want->position, p.feet) < 1.2f) {
            if (pickupPress_ <= 0.f) {
                out.pickup = true;
                pickupPress_ = 0.4f;
            }
        } else {
            moving = walkTo(p, want->position, out);
            // Health, rounds or grenades short: there at a run, before the crowd closes.
            out.sprint = moving;
        }
        retreating_ = false;
    } else if (target_ >= 0 && nearestZombie < kTooClose) {
        if (!retreating_ || replan_ <= 0.f || corner_ >= path_.size()) planRetreat(p);
        retreating_ = true;
        replan_ -= dt;
        moving = walkTo(p, pathGoal_, out);
        out.sprint = nearestZombie < 3.f;
    } else if (target_ >= 0 && nearestZombie > kTooFar) {
        retreating_ = false;
        moving = walkTo(p, targetPos_, out);
    } else {
        retreating_ = false;
    }
    if (!moving) out.move = {};
    steer(p, out);

    if (target_ >= 0) {
        if (startGrenade(p)) {
            out.grenade = true;
            return out;
        }
        aim(p, targetPos_ + Vec3{0.f, kChest, 0.f}, 0.f, out);
        float d = flat(targetPos_, p.feet);
        // The tolerance a body's width allows at that range, and a little for the error.
        float tolerance = std::max(2.f, DetMath::atan2(0.35f, std::max(d, 0.5f)) / kDeg + 1.f);
        bool inSight = p.zombies[static_cast<size_t>(target_)].inSight;
        out.fire = reaction_ <= 0.f && angleError_ < tolerance && d < 35.f && p.magazine != 0 && inSight;
        pressAgainIfNothingComes(p, out);
    } else {
        // Nothing to shoot: look level, ready for the next wave.
        out.turnDegrees = {0.f, clampAbs(-p.pitchDegrees - turnInFlight_.y, skill_.turnDegreesPerSecond * dt)};
    }
    return out;
}

}  // namespace lw
