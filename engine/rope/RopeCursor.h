#pragma once
// The length control of a Rope on the same object, for code that changes a rope's length
// without caring about its physics (the plunger rope stretches it every frame). Owned by
// its GameObject; throws MissingKeyError when the object has no Rope.
#include "engine/core/Component.h"

namespace Engine {

class Rope;

class RopeCursor : public Component {
public:
    std::string TypeName() const override { return "RopeCursor"; }

    /// Sets the rope's total rest length (see Rope::SetLength).
    void SetLength(float length);
    /// Adds `delta` to the rope's rest length, stopping at 0.
    void ChangeLength(float delta);
    /// The rope's rest length.
    float length() const;
    /// The Rope this cursor drives.
    Rope& rope() const;
};

}  // namespace Engine
