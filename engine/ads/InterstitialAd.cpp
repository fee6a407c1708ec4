/*
 * Asks the network to show the ad, passing an empty second argument.
 */
#include "engine/ads/InterstitialAd.h"

#include "engine/ads/AdNetwork.h"

namespace lw {

void InterstitialAd::show() {
    if (network_) network_->show(*this, {});
}

}  // namespace lw
