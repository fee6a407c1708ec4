#pragma once

#include <cstdint>
#include <functional>

#include "engine/ads/AdTypes.h"

namespace lw {

class AdNetwork;

// A loaded interstitial or rewarded ad: a handle the game owns. It can be shown once; the
// show ends with exactly one closed or one failed-to-show event, delivered on the main
// thread at the start of a frame. Destroying the handle (or destroy()) forgets the ad:
// events still on their way for it are dropped.
class FullScreenAd {
public:
    virtual ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    // Loaded, not shown yet, not destroyed.
    bool canShowAd() const;
    void destroy();
    bool destroyed() const { return network_ == nullptr; }
    uint64_t id() const { return id_; }

    std::function<void()> onAdFullScreenContentClosed;
    std::function<void(const AdError&)> onAdFullScreenContentFailed;

protected:
    FullScreenAd(AdNetwork& network, uint64_t id) : network_(&network), id_(id) {}
    AdNetwork* network_;

private:
    friend class AdNetwork;
    uint64_t id_;
    bool shown_ = false;
};

}  // namespace lw
