/*
 * Pairs a raw pointer with the handle its target had when the reference was made. Each read goes
 * through get(), which checks that handle with HandleTable before giving out the pointer, so a
 * destroyed target compares equal to null.
 */
#pragma once

#include "engine/core/Object.h"

namespace lw {

// A non-owning reference that reads as null once its target has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), handle_(p ? static_cast<const Object*>(p)->handle() : Handle{}) {}
    // Converts through o.get(), so a dead source gives an empty reference.
    template <class U>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    T* get() const { return ptr_ && HandleTable::alive(handle_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    T* ptr_ = nullptr;
    Handle handle_{};
};

}  // namespace lw
