/*
 * Maintains the object tree: parent and child links, the active state derived from them, path
 * lookup and component ownership. An object is active in the hierarchy when its own flag and its
 * parent's derived state are both on. Changes to that state go through the World, except while the
 * object is being built, when just the flags are updated.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace lw {

SceneObject::SceneObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::refreshActive(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (auto* c : children_) c->refreshActive(activeInHierarchy_);
}

void SceneObject::setActive(bool on) {
    if (activeSelf_ == on || !alive()) return;
    activeSelf_ = on;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    bool after = parentActive && on;
    // Under an inactive parent the own flag changes but the derived state does not, so there is
    // nothing to announce.
    if (after == activeInHierarchy_) return;
    if (building_) {
        refreshActive(parentActive);
        return;
    }
    world_->activationChanged(*this, after);
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    // The walk starts at the new parent itself, so making an object its own parent is refused too.
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a loop
    // Read before relinking, because these values depend on the old parent chain.
    Vec3 pos = transform_.position();
    Quat rot = transform_.rotation();
    Vec3 scale = transform_.lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorldPose) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        Vec3 ps = parent_ ? parent_->transform_.lossyScale() : Vec3::one();
        // World scale 2 under a parent of scale 4 gives local scale 0.5. An axis where the
        // parent's scale is 0 takes the world value undivided.
        auto div = [](float a, float b) { return b != 0.f ? a / b : a; };
        transform_.setLocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
    }
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) {
        if (building_) refreshActive(parentActive);
        else world_->activationChanged(*this, now);
    }
}

SceneObject* SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

SceneObject* SceneObject::find(const std::string& path) const {
    auto slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (auto* c : children_) {
        if (c->name_ != first) continue;
        if (slash == std::string::npos) return c;
        // Siblings may share a name: for "a/b", when the first "a" has no "b", the search goes on
        // to the next "a".
        if (SceneObject* f = c->find(path.substr(slash + 1))) return f;
    }
    return nullptr;
}

std::string SceneObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

bool SceneObject::isChildOf(const SceneObject* ancestor) const {
    for (const SceneObject* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

Component* SceneObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner is set and the component stored before the World hears of it, so it is already
    // part of the object by then.
    raw->object_ = this;
    components_.push_back(std::move(c));
    world_->componentAttached(*raw);
    return raw;
}

}  // namespace lw
