#pragma once

#include <vector>

#include "engine/core/Service.h"
#include "engine/core/CreationList.h"
#include "engine/core/Vec3.h"

namespace lw {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class ScreenLayer;
class World;

// What there is to draw, kept as it comes and goes: meshes, particle systems, cameras and
// lights join while they are enabled (in their onEnable / onDisable), in creation order, and
// screen layers (the UI) register themselves. The renderer reads these lists each frame
// instead of searching the scene. In every mode, so headless runs and tests see the same
// lists the window draws.
class RenderScene : public Service {
public:
    // Objects on this layer (settings "layers") are the view model: the gun in hand, drawn
    // after the world with the camera's own field of view, never cut by a wall.
    static constexpr const char* kViewModelLayer = "ViewModel";

    // Picks up what is enabled already, for a world that gets its services late.
    explicit RenderScene(World& world);

    // The world's render scene, or null for a world without services.
    static RenderScene* of(World& world);

    // What the listed components call in their onEnable and onDisable.
    template <class T>
    static void join(T* member) {
        if (RenderScene* s = of(member->world())) s->add(member);
    }
    template <class T>
    static void leave(T* member) {
        if (RenderScene* s = of(member->world())) s->remove(member);
    }

    void add(MeshRenderer* m);
    void remove(MeshRenderer* m);
    void add(ParticleSystem* p);
    void remove(ParticleSystem* p);
    void add(Camera* c);
    void remove(Camera* c);
    void add(Light* l);
    void remove(Light* l);

    // Enabled ones on active objects. Members on an object that is being destroyed this
    // frame stay until it goes: skip those (SceneObject::destroying) when drawing.
    const CreationList<MeshRenderer>& meshes() const { return meshes_; }
    const CreationList<ParticleSystem>& particles() const { return particles_; }
    const CreationList<Camera>& cameras() const { return cameras_; }
    const CreationList<Light>& lights() const { return lights_; }

    // The sun: the first enabled directional light not being destroyed; null when there is none.
    Light* sun() const;
    // At most `most` enabled point lights, those whose range reaches nearest to `eye` first.
    std::vector<const Light*> nearestPointLights(Vec3 eye, size_t most) const;
    // The number of the view-model layer in the content's settings; -1 when it has none.
    int viewModelLayer() const;

    // How much the GPU is asked to do: the sun's shadow map drawn or not, and the 3D view
    // drawn at a share of the screen's size and stretched over it (the UI stays sharp).
    struct Quality {
        bool shadows = true;
        float resolutionScale = 1.f;  // kept within 0.25 to 1
    };
    void setQuality(Quality q);
    const Quality& quality() const { return quality_; }

    // Drawn over the world by ascending `order`, then in the order they were added.
    void addScreenLayer(ScreenLayer* layer, int order);
    void removeScreenLayer(ScreenLayer* layer);
    const std::vector<ScreenLayer*>& screenLayers() const { return layers_; }

    // What a window shows alone while it prepares a new scene (the renderer's loading
    // frames), or null: then a new scene is simply drawn the first time, however long that
    // takes. Not one of the screen layers; whoever sets it clears it before it goes.
    void setLoadingLayer(ScreenLayer* layer) { loadingLayer_ = layer; }
    ScreenLayer* loadingLayer() const { return loadingLayer_; }

private:
    World& world_;
    Quality quality_;
    CreationList<MeshRenderer> meshes_;
    CreationList<ParticleSystem> particles_;
    CreationList<Camera> cameras_;
    CreationList<Light> lights_;
    std::vector<ScreenLayer*> layers_;
    std::vector<int> layerOrders_;
    ScreenLayer* loadingLayer_ = nullptr;
};

}  // namespace lw
