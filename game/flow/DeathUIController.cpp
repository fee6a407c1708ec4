/*
 * Button handlers of the end screens, registered by name below and holding no state of their own.
 * Retry, Home and Next go through the shared GameManager reference and do nothing beyond logging
 * when it is empty. Revive bypasses the manager and calls an operation on the tagged player by its
 * registered name.
 */
#include "game/flow/DeathUIController.h"

#include "engine/core/BoundCall.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "game/ads/AdService.h"
#include "game/flow/GameManager.h"

namespace lw {

void DeathUIController::OnClickRetry() {
    world().log().info("[UI] Retry clicked ✅");
    if (GameManager* gm = GameManager::I.get()) gm->RetryLevel();
}

void DeathUIController::OnClickHome() {
    world().log().info("[UI] Home clicked ✅");
    if (GameManager* gm = GameManager::I.get()) gm->BackToHome();
    // A second request while the level is still loaded; the ad cooldown lets at most one
    // of the two show.
    if (AdService* ads = AdService::instance()) ads->TryShowInterstitialAtTransition();
}

void DeathUIController::OnClickNext() {
    world().log().info("[UI] Next clicked ✅");
    if (GameManager* gm = GameManager::I.get()) gm->LoadNextLevel();
}

void DeathUIController::OnClickRevive() {
    constexpr const char* kOp = "OnReviveAdButton";
    if (SceneObject* player = world().findWithTag("Player")) {
        // Components that are no longer alive or have no type information are passed over, and so
        // is an operation of that name that expects an argument. The first match ends the search,
        // so at most one component gets the press.
        for (auto& c : player->components()) {
            if (!c->alive() || !c->type()) continue;
            if (const OperationInfo* op = c->type()->operation(kOp); op && op->arg == ArgKind::None) {
                op->call(*c, OpArg::none());
                return;
            }
        }
    }
    world().log().warning("[UI] Revive clicked, but no object tagged \"Player\" has OnReviveAdButton");
}

}  // namespace lw

LW_REGISTER_AS(lw::DeathUIController, DeathUIController) {
    t.op("OnClickRetry", &lw::DeathUIController::OnClickRetry);
    t.op("OnClickHome", &lw::DeathUIController::OnClickHome);
    t.op("OnClickNext", &lw::DeathUIController::OnClickNext);
    t.op("OnClickRevive", &lw::DeathUIController::OnClickRevive);
}
