#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace lw {

class SceneObject;
class Transform;
class World;
struct TypeInfo;
class Collider;
struct Collision;

// Game behaviour attached to a scene object. The engine calls the hooks below; all of them
// run on the main thread, in the frame order of World::step.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled and on an object that is active in the hierarchy (and not being destroyed).
    bool isActiveAndEnabled() const;

    // Registered type, or null for a component the registry does not know.
    const TypeInfo* type() const { return type_; }
    std::string typeName() const;

    template <class T>
    T* getComponent() const;

    // Timed routines. The first step runs inside startRoutine; the routines end when this
    // component is destroyed or stopped here.
    uint64_t startRoutine(Routine r);
    void stopRoutine(uint64_t id);
    void stopAllRoutines();

    // Calls this component's own operation `op` (a registered no-argument operation) after
    // `delay` seconds of game time. Calls that fall due in the same frame run in the order
    // they were scheduled; they arrive while the object is inactive too, but not after
    // the component is destroyed.
    void invoke(const std::string& op, float delay);
    void cancelInvoke(const std::string& op);
    void cancelInvoke();
    bool isInvoking(const std::string& op) const;

    // Hooks.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onFocus(bool /*hasFocus*/) {}
    // Contacts, delivered by physics after its fixed step.
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}

private:
    friend class SceneObject;
    friend class World;
    friend class Blueprint;

    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;      // onCreate has run
    bool enabledHook_ = false;  // onEnable ran last (as opposed to onDisable)
    bool started_ = false;
    bool wantsUpdate_ = false;
    bool destroyed_ = false;
    int updateSlot_ = -1;
};

}  // namespace lw

// Component::getComponent is defined in SceneObject.h.
