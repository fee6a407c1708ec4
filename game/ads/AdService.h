#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lw {

// What the game flow, the HUD and the player ask of the ad manager, so they can be tried
// with a stand-in. The ad manager registers itself while it lives; callers skip their
// request when none is registered.
class AdService {
public:
    virtual ~AdService() = default;
    virtual void TryShowInterstitialAtTransition() = 0;
    virtual void LoadBannerAdaptive() = 0;
    virtual void HideBannerForGameplay() = 0;
    // The HUD's "+70" button: the rewarded ad whose reward is ammunition for the gun in hand.
    virtual void ShowRewardedForAmmo() = 0;
    // The game-over screen's revive: `onRevive` runs one frame after the reward, or never.
    virtual void ShowRewardedForRevive(std::function<void()> onRevive) = 0;

    // The live ad service, or null.
    static AdService* instance() { return owner_ ? current_ : nullptr; }
    // `owner` is the component whose lifetime bounds the registration.
    static void registerInstance(AdService* s, Component* owner) {
        current_ = s;
        owner_ = Ref<Component>(owner);
    }
    static void unregisterInstance(AdService* s) {
        if (current_ == s) {
            current_ = nullptr;
            owner_ = nullptr;
        }
    }

private:
    static inline AdService* current_ = nullptr;
    static inline Ref<Component> owner_{};
};

}  // namespace lw
