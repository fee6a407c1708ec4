#pragma once

#include <string>

namespace lw {

// Something the player can take or use by looking at it: the short text its prompt shows,
// and the taking itself.
class IInteractable {
  public:
    virtual ~IInteractable() = default;
    virtual std::string GetInteractText() const = 0;
    virtual void Interact() = 0;
};

}  // namespace lw
