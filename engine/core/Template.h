#pragma once

#include <memory>
#include <string>

#include "engine/core/Blueprint.h"

namespace lw {

// A named object tree that can be instanced at run time (zombies, bullets, effects).
class Template {
public:
    explicit Template(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    const Blueprint* blueprint() const { return blueprint_.get(); }
    bool compiled() const { return blueprint_ != nullptr; }
    void setBlueprint(std::unique_ptr<Blueprint> b) { blueprint_ = std::move(b); }

private:
    std::string name_;
    std::unique_ptr<Blueprint> blueprint_;
};

}  // namespace lw
