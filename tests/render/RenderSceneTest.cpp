#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBatches.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PointLightFader.h"
#include "engine/render/RenderScene.h"
#include "tests/support/TestWorld.h"

namespace {

using nlohmann::json;

json meshNode(const std::string& name, json extra = json::object()) {
    json n = {{"name", name}, {"components", json::array({{{"type", "MeshRenderer"}}})}};
    for (auto& [k, v] : extra.items()) n[k] = v;
    return n;
}

// A scene built headless with every service, and the layers of the shipped settings.
struct Scene {
    lw::test::TestWorld w;
    lw::RenderScene* rs = nullptr;
    explicit Scene(json objects) {
        w.installServices();
        w->content().addSceneJson("S", {{"objects", objects}});
        w->content().setSettings({{"buildList", {"S"}},
                                  {"layers", {"Default", "TransparentFX", "Ignore Raycast", "Player", "Water", "UI",
                                              "Enemy", "Ground", "ViewModel"}}});
        w->content().compileAll();
        w->loadFirstScene(0);
        w.step();
        rs = lw::RenderScene::of(w.world());
    }
    lw::SceneObject* at(const std::string& path) { return w->findByPath(path); }
    std::vector<std::string> meshes() const {
        std::vector<std::string> out;
        for (auto* m : rs->meshes()) out.push_back(m->object().name());
        return out;
    }
};

using Names = std::vector<std::string>;

TEST(RenderScene, ListsFollowComponentsAsTheyComeAndGoInTheSceneOrder) {
    Scene s(json::array({meshNode("A"), meshNode("B", {{"active", false}}),
                         {{"name", "Group"}, {"children", json::array({meshNode("C"), meshNode("D")})}}, meshNode("E")}));
    ASSERT_NE(s.rs, nullptr);
    EXPECT_EQ(s.meshes(), (Names{"A", "C", "D", "E"})) << "an inactive object draws nothing";
    // Switched on later, or switched off and on again: still in its place in the scene.
    s.at("B")->setActive(true);
    s.at("A")->getComponent<lw::MeshRenderer>()->setEnabled(false);
    EXPECT_EQ(s.meshes(), (Names{"B", "C", "D", "E"}));
    s.at("A")->getComponent<lw::MeshRenderer>()->setEnabled(true);
    s.at("Group")->setActive(false);
    EXPECT_EQ(s.meshes(), (Names{"A", "B", "E"}));
    s.at("Group")->setActive(true);
    EXPECT_EQ(s.meshes(), (Names{"A", "B", "C", "D", "E"}));
    // Destroyed objects and components leave the list; what is made at run time joins it last.
    s.w->destroy(s.at("Group/C"));
    s.w->destroy(s.at("E")->getComponent<lw::MeshRenderer>());
    lw::SceneObject* f = s.w->createObject("F");
    f->addComponent<lw::MeshRenderer>();
    s.w.step();
    EXPECT_EQ(s.meshes(), (Names{"A", "B", "D", "F"}));
    // A scene switch empties it.
    s.w->scenes().load("S");
    s.w.step();
    EXPECT_EQ(s.meshes(), (Names{"A", "C", "D", "E"}));
}

TEST(RenderScene, CamerasLightsAndParticlesAreListedTooAndTheFirstOnesLead) {
    auto comp = [](const char* type) { return json::array({{{"type", type}}}); };
    Scene s(json::array({{{"name", "Spare"}, {"components", comp("Camera")}},
                         {{"name", "Eye"}, {"tag", "MainCamera"}, {"components", comp("Camera")}},
                         {{"name", "Moon"}, {"components", comp("Light")}},
                         {{"name", "Sun"}, {"components", comp("Light")}},
                         {{"name", "Sparks"}, {"components", comp("ParticleSystem")}}}));
    EXPECT_EQ(s.rs->cameras().size(), 2u);
    EXPECT_EQ(s.rs->particles().size(), 1u);
    EXPECT_EQ(lw::Camera::main(s.w.world())->object().name(), "Eye");
    EXPECT_EQ(s.rs->sun()->object().name(), "Moon");
    // Marked for destruction this frame: no longer the sun, though it stays listed until it goes.
    s.w->destroy(s.at("Moon"));
    EXPECT_EQ(s.rs->sun()->object().name(), "Sun");
    s.at("Sun")->getComponent<lw::Light>()->setEnabled(false);
    EXPECT_EQ(s.rs->sun(), nullptr);
    s.at("Eye")->getComponent<lw::Camera>()->setEnabled(false);
    EXPECT_EQ(lw::Camera::main(s.w.world())->object().name(), "Spare");
    s.at("Sparks")->setActive(false);
    EXPECT_TRUE(s.rs->particles().empty());
}

TEST(RenderScene, AServiceInstalledLateFindsWhatIsEnabledAlready) {
    lw::World world;
    lw::SceneObject* o = world.createObject("Early");
    o->addComponent<lw::MeshRenderer>();
    o->addComponent<lw::Camera>();
    EXPECT_EQ(lw::Camera::main(world), o->getComponent<lw::Camera>()) << "a world without services is searched";
    auto& rs = world.addService(std::make_unique<lw::RenderScene>(world));
    EXPECT_EQ(rs.meshes().size(), 1u);
    EXPECT_EQ(rs.cameras().size(), 1u);
    EXPECT_EQ(lw::Camera::main(world), o->getComponent<lw::Camera>());
}

// What the renderer's passes get: the world's batches and the view model's apart, in key
// order (opaque before blended), each batch in scene order.
TEST(MeshBatches, TheViewModelLayerIsKeptApartAndBatchesKeepTheSceneOrder) {
    json red = {{"color", {1, 0, 0, 1}}}, glass = {{"color", {1, 1, 1, 0.5}}};
    auto mesh = [](const std::string& name, json fields, json extra = json::object()) {
        json n = meshNode(name, extra);
        for (auto& [k, v] : fields.items()) n["components"][0][k] = v;
        return n;
    };
    Scene s(json::array({mesh("Window", glass), mesh("Wall", red, {{"position", {0, 0, 2}}}),
                         mesh("Gun", red, {{"layer", "ViewModel"}, {"position", {0.2, -0.2, 0.5}}}),
                         mesh("Floor", {{"mesh", "plane"}, {"texture", "checker"}}),
                         mesh("Crate", red, {{"position", {3, 0, 0}}})}));
    lw::MeshBatches world, viewModel;
    auto batches = [](const lw::MeshBatches& b) {
        std::vector<std::pair<std::string, std::vector<float>>> out;  // key, x of each instance
        b.forEach([&](const lw::MeshBatches::Key& k, const std::vector<lw::MeshInstance>& list) {
            std::vector<float> xs;
            for (auto& i : list) xs.push_back(i.m[12]);
            out.emplace_back(std::to_string(k.mesh) + (k.texture.empty() ? "" : "/" + k.texture) +
                                 (k.transparent ? " blended" : ""),
                             xs);
        });
        return out;
    };
    lw::MeshBatches::collect(*s.rs, world, viewModel);
    using B = std::vector<std::pair<std::string, std::vector<float>>>;
    EXPECT_EQ(batches(world), (B{{"0", {0.f, 3.f}}, {"4/checker", {0.f}}, {"0 blended", {0.f}}}));
    EXPECT_EQ(batches(viewModel), (B{{"0", {0.2f}}}));
    EXPECT_EQ(world.instanceCount(), 4);
    // The layer is read each frame: a gun put down joins the world.
    s.at("Gun")->setLayer(0);
    s.w->destroy(s.at("Window"));
    lw::MeshBatches::collect(*s.rs, world, viewModel);
    EXPECT_TRUE(viewModel.empty());
    EXPECT_EQ(batches(world), (B{{"0", {0.f, 0.2f, 3.f}}, {"4/checker", {0.f}}}));
}

TEST(MeshBatches, WithoutAViewModelLayerInTheSettingsEverythingIsWorld) {
    lw::test::TestWorld w;
    w.installServices();
    w.addScene("S", json::array({meshNode("A", {{"layer", 8}}), meshNode("B")}));
    w.compile();  // the default layers: no "ViewModel"
    w->loadFirstScene(0);
    w.step();
    lw::MeshBatches world, viewModel;
    lw::MeshBatches::collect(*lw::RenderScene::of(w.world()), world, viewModel);
    EXPECT_EQ(world.instanceCount(), 2);
    EXPECT_TRUE(viewModel.empty());
}

}  // namespace

// A street of six lamps, 8 m apart with a reach of 6 m, walked past at 5 m/s and 60 frames a
// second: the view is lit by four at most, and what each lamp gives it changes by no more than a
// frame's share of the fade, also where a lamp joins the four or leaves them; standing still,
// the nearest four shine fully.
TEST(RenderScene, PointLightsFadeInAndOutOfTheFourInsteadOfPopping) {
    json lamps = json::array();
    for (int i = 0; i < 6; ++i)
        lamps.push_back({{"name", "Lamp" + std::to_string(i)},
                         {"position", {0, 3, 8 * i}},
                         {"components", json::array({{{"type", "Light"}, {"lightType", "Point"}, {"range", 6}}})}});
    Scene s(lamps);
    lw::PointLightFader fader;
    double t = 0.0;
    const auto shares = [&](lw::Vec3 eye) {
        std::vector<float> out(6, 0.f);
        const auto lit = fader.update(s.rs->nearestPointLights(eye, 4), 4, t);
        EXPECT_LE(lit.size(), 4u);
        for (const lw::LightShare& l : lit) out[static_cast<size_t>(l.light->object().name().back() - '0')] = l.share;
        return out;
    };
    const double dt = 1.0 / 60;
    std::vector<float> was = shares({0, 1.7f, -10});
    EXPECT_EQ(std::count(was.begin(), was.end(), 1.f), 4) << "the first look shows the four at once";
    float biggest = 0.f;
    int joins = 0;
    for (float z = -10; z <= 50; z += 5.f * static_cast<float>(dt)) {
        t += dt;
        const std::vector<float> now = shares({0, 1.7f, z});
        for (size_t i = 0; i < 6; ++i) {
            biggest = std::max(biggest, std::abs(now[i] - was[i]));
            joins += was[i] == 0.f && now[i] > 0.f;
        }
        was = now;
    }
    EXPECT_GE(joins, 2) << "lamps came into the four on the way";
    EXPECT_LE(biggest, dt / lw::PointLightFader::kFadeSeconds + 1e-4);
    // Standing under lamp 2 for a second: it and its neighbours shine fully, lamp 5 not at all.
    for (int i = 0; i < 60; ++i) {
        t += dt;
        was = shares({0, 1.7f, 16});
    }
    EXPECT_FLOAT_EQ(was[1], 1.f);
    EXPECT_FLOAT_EQ(was[2], 1.f);
    EXPECT_FLOAT_EQ(was[3], 1.f);
    EXPECT_FLOAT_EQ(was[5], 0.f);
    EXPECT_FLOAT_EQ(was[0] + was[4], 1.f) << "two equally far, one place: one keeps it";
    // A lamp that goes leaves at once (nothing is kept of a destroyed light).
    s.w->destroy(s.at("Lamp2"));
    s.w.step();
    t += dt;
    was = shares({0, 1.7f, 16});
    EXPECT_FLOAT_EQ(was[2], 0.f);
}
