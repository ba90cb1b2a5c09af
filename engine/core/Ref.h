#pragma once
// A non-owning reference to a scene object or component that may be destroyed.
// It reads as null once its target is destroyed; dereferencing a null Ref throws
// NullReferenceError instead of crashing. Keep a Ref, never a raw pointer, for anything
// you hold past the current frame.
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Exceptions.h"
#include "engine/core/Object.h"

namespace Engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    void Reset(T* target = nullptr) {
        ptr_ = target;
        anchor_ = target ? static_cast<const Object*>(target)->GetLifeAnchor() : nullptr;
    }

    /// The target, or nullptr when never set or already destroyed.
    T* Get() const { return (anchor_ && anchor_->alive) ? ptr_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }

    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }

    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    /// Cast to a derived or related type; null when the target is not of that type.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

private:
    T& Checked() const {
        T* p = Get();
        if (!p) {
            throw NullReferenceError(anchor_ ? "Ref used after its target was destroyed"
                                             : "Ref used before it was set");
        }
        return *p;
    }

    T* ptr_ = nullptr;
    std::shared_ptr<LifeAnchor> anchor_;
};

}  // namespace Engine
