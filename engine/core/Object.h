#pragma once
// Common base of everything the scene owns (GameObject, Component). It carries the
// lifetime anchor that Ref<T> watches, so a reference to a destroyed object reads as null.
#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

/// Shared between an Object and every Ref to it; outlives the object. `alive` turns
/// false when the object is really destroyed (end of the frame that called Destroy).
struct LifeAnchor {
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Unique for the run; never reused.
    std::uint64_t GetInstanceId() const { return instanceId_; }
    /// The anchor that Ref<T> and tweens watch to learn that this object is gone.
    const std::shared_ptr<LifeAnchor>& GetLifeAnchor() const { return anchor_; }
    /// True from the Destroy call until the object is deleted at the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }

protected:
    friend class Scene;
    bool destroyPending_ = false;

private:
    std::shared_ptr<LifeAnchor> anchor_;
    std::uint64_t instanceId_;
};

}  // namespace Engine
