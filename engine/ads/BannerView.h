#pragma once

#include <cstdint>
#include <string>

#include "engine/ads/AdTypes.h"

namespace lw {

class AdNetwork;

// A banner slot on the screen. Once a load brings an ad the banner shows itself; a failed
// load leaves it empty, unreported. Destroying the view takes it off the screen.
class BannerView {
public:
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void loadAd(const AdRequest& request);
    void destroy();
    bool destroyed() const { return network_ == nullptr; }
    bool loaded() const { return loaded_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    const std::string& unitId() const { return unit_; }
    uint64_t id() const { return id_; }

private:
    friend class AdNetwork;
    BannerView(AdNetwork& network, uint64_t id, std::string unit, AdSize size, AdPosition position)
        : network_(&network), id_(id), unit_(std::move(unit)), size_(size), position_(position) {}
    AdNetwork* network_;
    uint64_t id_;
    std::string unit_;
    AdSize size_;
    AdPosition position_;
    bool loaded_ = false;
};

}  // namespace lw
