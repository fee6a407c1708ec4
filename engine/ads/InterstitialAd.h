#pragma once

#include "engine/ads/FullScreenAd.h"

namespace lw {

// A full-screen ad shown between two moments of play.
class InterstitialAd : public FullScreenAd {
public:
    void show();

private:
    friend class AdNetwork;
    using FullScreenAd::FullScreenAd;
};

}  // namespace lw
