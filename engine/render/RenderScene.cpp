/*
 * Keeps the lists of enabled components that drawing reads, and answers questions about them, such
 * as which light is the sun. Components enter and leave through the add and remove overloads, and
 * the constructor feeds those same overloads. Screen layers are bare pointers in two parallel
 * vectors, where a layer and its order share an index, so both must change together.
 */
#include "engine/render/RenderScene.h"

#include <algorithm>
#include <memory>

#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace lw {

RenderScene::RenderScene(World& world) : world_(world) {
    for (auto& o : world.objects())
        for (auto& c : o->components()) {
            // One skipped here because it is disabled joins later from its own onEnable.
            if (!c->alive() || !c->isActiveAndEnabled()) continue;
            if (auto* m = dynamic_cast<MeshRenderer*>(c.get())) add(m);
            else if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) add(p);
            else if (auto* cam = dynamic_cast<Camera*>(c.get())) add(cam);
            else if (auto* l = dynamic_cast<Light*>(c.get())) add(l);
        }
}

void RenderScene::add(MeshRenderer* m) { meshes_.add(m); }
void RenderScene::remove(MeshRenderer* m) { meshes_.remove(m); }
void RenderScene::add(ParticleSystem* p) { particles_.add(p); }
void RenderScene::remove(ParticleSystem* p) { particles_.remove(p); }
void RenderScene::add(Camera* c) { cameras_.add(c); }
void RenderScene::remove(Camera* c) { cameras_.remove(c); }
void RenderScene::add(Light* l) { lights_.add(l); }
void RenderScene::remove(Light* l) { lights_.remove(l); }

// NaN fails both comparisons and so falls through to 1, where std::clamp would have let it pass.
// Otherwise 0.1 becomes 0.25 and 3 becomes 1.
void RenderScene::setQuality(Quality q) {
    // Not a number reads as full size.
    q.resolutionScale = q.resolutionScale >= 0.25f ? std::min(q.resolutionScale, 1.f) : (q.resolutionScale < 0.25f ? 0.25f : 1.f);
    quality_ = q;
}

RenderScene* RenderScene::of(World& world) { return world.service<RenderScene>(); }

// Skipping a light on a dying object lets the next directional one in creation order take over at
// once.
Light* RenderScene::sun() const {
    for (Light* l : lights_)
        if (!l->object().destroying() && l->lightType == LightType::Directional) return l;
    return nullptr;
}

std::vector<const Light*> RenderScene::nearestPointLights(Vec3 eye, size_t most) const {
    struct Near {
        const Light* light;
        float reach;  // how far outside its range the eye is; below 0 inside it
    };
    std::vector<Near> all;
    for (Light* l : lights_) {
        // Written as a negated test so that a NaN range is dropped too, which keeps NaN out of the
        // sort below.
        if (l->object().destroying() || l->lightType != LightType::Point || !(l->range > 0.f)) continue;
        // A lamp 12 away with range 9 gives 3 and goes before one 10 away with range 4, which
        // gives 6.
        all.push_back({l, Vec3::distance(l->transform().position(), eye) - l->range});
    }
    // Stable: equally near lights keep their creation order, so a view is lit the same way
    // every run.
    std::stable_sort(all.begin(), all.end(), [](const Near& a, const Near& b) { return a.reach < b.reach; });
    std::vector<const Light*> out;
    for (const Near& n : all) {
        if (out.size() >= most) break;
        out.push_back(n.light);
    }
    return out;
}

int RenderScene::viewModelLayer() const { return world_.content().layerIndex(kViewModelLayer); }

void RenderScene::addScreenLayer(ScreenLayer* layer, int order) {
    // Adding a listed layer again moves it to its new order instead of painting it twice.
    removeScreenLayer(layer);
    // Equal orders are passed over: among 0, 5, 5, 9 a new 5 goes in at index 3.
    size_t at = 0;
    while (at < layers_.size() && layerOrders_[at] <= order) ++at;
    layers_.insert(layers_.begin() + static_cast<std::ptrdiff_t>(at), layer);
    layerOrders_.insert(layerOrders_.begin() + static_cast<std::ptrdiff_t>(at), order);
}

// Does nothing for a layer that is not listed. The first match is the only one, since adding
// removes any earlier entry.
void RenderScene::removeScreenLayer(ScreenLayer* layer) {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i] == layer) {
            layers_.erase(layers_.begin() + static_cast<std::ptrdiff_t>(i));
            layerOrders_.erase(layerOrders_.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

}  // namespace lw

// First of the services: components enabled while the others are installed find it.
LW_REGISTER_SERVICE(RenderScene, 5, [](lw::World& w) { w.addService(std::make_unique<lw::RenderScene>(w)); });
