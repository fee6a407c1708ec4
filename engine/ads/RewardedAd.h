#pragma once

#include <functional>

#include "engine/ads/FullScreenAd.h"

namespace lw {

// A full-screen ad that grants a reward when it is watched to the end. The reward callback
// and the closed event are separate; which comes first is the network's affair.
class RewardedAd : public FullScreenAd {
public:
    using RewardCallback = std::function<void(const AdReward&)>;
    void show(RewardCallback onUserEarnedReward);

private:
    friend class AdNetwork;
    using FullScreenAd::FullScreenAd;
    RewardCallback reward_;
};

}  // namespace lw
