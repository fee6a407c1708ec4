/*
 * Unregisters an ad from its network once; the cleared pointer makes later destroys return early.
 */
#include "engine/ads/FullScreenAd.h"

#include "engine/ads/AdNetwork.h"

namespace lw {

FullScreenAd::~FullScreenAd() { destroy(); }

bool FullScreenAd::canShowAd() const { return network_ && !shown_; }

void FullScreenAd::destroy() {
    if (!network_) return;
    network_->forget(*this);
    network_ = nullptr;
}

}  // namespace lw
