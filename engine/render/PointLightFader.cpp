#include "engine/render/PointLightFader.h"

#include <algorithm>

namespace lw {

std::vector<LightShare> PointLightFader::update(const std::vector<const Light*>& wanted, size_t most, double now) {
    const double dt = started_ ? std::clamp(now - last_, 0.0, kFadeSeconds) : 0.0;
    last_ = now;
    // A light that is gone (its object destroyed, or a new scene) leaves its place at once.
    std::erase_if(places_, [](const Place& p) { return !p.light; });
    const bool fresh = !started_ || places_.empty();
    started_ = true;
    const float step = static_cast<float>(dt / kFadeSeconds);
    auto isWanted = [&](const Light* l) {
        const size_t n = std::min(wanted.size(), most);
        return std::find(wanted.begin(), wanted.begin() + static_cast<std::ptrdiff_t>(n), l) !=
               wanted.begin() + static_cast<std::ptrdiff_t>(n);
    };
    for (Place& p : places_) p.share = std::clamp(p.share + (isWanted(p.light.get()) ? step : -step), 0.f, 1.f);
    std::erase_if(places_, [&](const Place& p) { return p.share <= 0.f && !isWanted(p.light.get()); });
    // Wanted lights without a place take the free ones, nearest first.
    for (size_t i = 0; i < wanted.size() && i < most && places_.size() < most; ++i) {
        const Light* l = wanted[i];
        const bool placed = std::any_of(places_.begin(), places_.end(), [&](const Place& p) { return p.light.get() == l; });
        if (!placed) places_.push_back({Ref<const Light>(l), fresh ? 1.f : 0.f});
    }
    std::vector<LightShare> out;
    for (const Place& p : places_)
        if (p.share > 0.f) out.push_back({p.light.get(), p.share});
    return out;
}

}  // namespace lw
