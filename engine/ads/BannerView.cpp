/*
 * Forwards a banner's load to its network until destroy() clears the pointer; from then on loads
 * and repeated destroys do nothing.
 */
#include "engine/ads/BannerView.h"

#include "engine/ads/AdNetwork.h"

namespace lw {

BannerView::~BannerView() { destroy(); }

void BannerView::loadAd(const AdRequest& request) {
    if (network_) network_->loadBanner(*this, request);
}

void BannerView::destroy() {
    if (!network_) return;
    network_->forget(*this);
    network_ = nullptr;
    loaded_ = false;
}

}  // namespace lw
