#pragma once

#include "engine/core/Component.h"

namespace lw {

struct Collision;
class SceneObject;
class Template;

// A fired round, on the bullet template's root with its rigid body and collider. Its first
// contact with a target, a wall, a barrel or a zombie leaves an effect there (and hurts a
// living zombie) and ends the bullet; anything else it touches is ignored, and it flies or
// bounces on until its gun's lifetime routine removes it.
class Bullet : public Component {
  public:
    int bulletDamage = 0;  // the firing gun's weaponDamage

    void onCollisionEnter(const Collision& collision) override;

  private:
    void CreateBulletImpactEffect(const Collision& collision);
    void CreateBloodSprayEffect(const Collision& collision);
    // The effect at the first contact point, facing out of the surface, riding on the hit object.
    void attachEffect(const Template* effect, const Collision& collision);
};

}  // namespace lw
