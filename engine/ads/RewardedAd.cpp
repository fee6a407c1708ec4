/*
 * Stores the reward callback in the ad before asking the network to show it.
 */
#include "engine/ads/RewardedAd.h"

#include "engine/ads/AdNetwork.h"

namespace lw {

void RewardedAd::show(RewardCallback onUserEarnedReward) {
    if (!network_) return;
    reward_ = std::move(onUserEarnedReward);
    network_->show(*this, reward_);
}

}  // namespace lw
