#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/TestWorld.h"

using json = nlohmann::json;
using namespace lw;

namespace {

// Remembers what its object bumped into first.
class FirstHit : public Component {
public:
    std::string tag;
    Vec3 normal;
    void onCollisionEnter(const Collision& c) override {
        if (!tag.empty()) return;
        tag = c.object->tag();
        if (!c.contacts.empty()) normal = c.contacts[0].normal;
    }
};

}  // namespace

// The game's central contact: a fast physical bullet meets a zombie that walks the mesh.
TEST(Shooting, AFastBulletHitsAWalkingZombie) {
    lw::test::TestWorld w;
    w.installServices();
    w.addTemplate("Bullet", json::parse(R"({"name": "Bullet", "components": [
        {"type": "Rigidbody", "mass": 0.1, "useGravity": false},
        {"type": "SphereCollider", "radius": 0.05}]})"));
    w.addScene("Level", json::parse(R"([
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
        {"name": "Zombie", "tag": "Enemy", "position": [-3, 0, 10], "components": [
            {"type": "NavAgent", "speed": 2},
            {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}]}
    ])"));
    w.compile();
    ASSERT_TRUE(w->loadFirstScene(0));
    auto* agent = w->findActive("Zombie")->getComponent<NavAgent>();
    ASSERT_TRUE(agent->setDestination({3, 0, 10}));
    w.stepSeconds(1.5);  // the zombie is crossing the line of fire

    SceneObject* b = w->instantiate(*w->content().findTemplate("Bullet"), {0, 1, 0}, Quat::identity());
    auto* hit = b->addComponent<FirstHit>();
    // 60 units a second: a metre a step, far more than the bullet's or the zombie's size.
    b->getComponent<Rigidbody>()->addForce({0, 0, 6}, ForceMode::Impulse);
    w.stepSeconds(0.5);
    EXPECT_EQ(hit->tag, "Enemy");
    EXPECT_LT(hit->normal.z, -0.5f);  // out of the zombie, back towards the bullet
}
