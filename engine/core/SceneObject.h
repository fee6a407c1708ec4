#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace lw {

class Component;
class World;

// A node of the scene: name, tag, layer, active flag, a transform, ordered children and
// components. Created and destroyed through World.
class SceneObject : public Object {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject() override;

    World& world() const { return *world_; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs onEnable / onDisable (and a first onCreate) of the components whose state changes.
    void setActive(bool on);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    SceneObject* child(int i) const {
        return i >= 0 && i < childCount() ? children_[static_cast<size_t>(i)] : nullptr;
    }
    // Re-parents (null: a root). Keeps the world pose unless told otherwise.
    void setParent(SceneObject* parent, bool keepWorldPose = true);
    SceneObject* root();
    // A descendant by "a/b/c", direct children first; null when there is none.
    SceneObject* find(const std::string& path) const;
    // "Root/Child/Grandchild".
    std::string path() const;
    bool isChildOf(const SceneObject* ancestor) const;

    // Being destroyed (at the end of this frame, or already).
    bool destroying() const { return destroying_; }
    bool persistent() const { return persistent_; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T, class... A>
    T* addComponent(A&&... args);

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first; inactive ones only if asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (auto* ch : children_)
            if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then its ancestors.
    template <class T>
    T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }

    // Adds an already built component (content loading, registry creation).
    Component* attach(std::unique_ptr<Component> c);

private:
    friend class World;
    friend class Blueprint;
    friend class Component;

    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : getComponents<T>()) out.push_back(t);
        for (auto* ch : children_) ch->collectInChildren<T>(out, includeInactive);
    }
    void refreshActive(bool parentActive);

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool persistent_ = false;
    bool building_ = false;  // being filled from content: hooks wait until it is complete
    Transform transform_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace lw

#include "engine/core/Registry.h"

namespace lw {
template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}

template <class T, class... A>
T* SceneObject::addComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    c->type_ = Registry::instance().find(typeid(T));
    c->wantsUpdate_ = Registry::overridesUpdate<T>();
    attach(std::move(c));
    return raw;
}
}  // namespace lw
