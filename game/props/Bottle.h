#pragma once

#include "engine/core/Component.h"

namespace lw {

class Template;

// A breakable bottle. The K key shatters every bottle in the scene at once: each is replaced
// by its broken-bottle template, whose shards fly off. Bullets pass it by.
class Bottle : public Component {
  public:
    void onUpdate() override;

    const Template* brokenBottlePrefab = nullptr;  // set in the scene; carries a BrokenBottle

  private:
    void Explode();
};

}  // namespace lw
