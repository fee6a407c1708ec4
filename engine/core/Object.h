#pragma once

#include "engine/core/HandleTable.h"

namespace lw {

// Base of everything a reference may point at (scene objects and components).
class Object {
public:
    Object() : handle_(HandleTable::acquire()) {}
    virtual ~Object() { HandleTable::release(handle_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle handle() const { return handle_; }
    // False from the moment the engine destroys the object, even before its memory goes.
    bool alive() const { return HandleTable::alive(handle_); }

protected:
    void releaseHandle() { HandleTable::release(handle_); }

private:
    Handle handle_;
};

}  // namespace lw
