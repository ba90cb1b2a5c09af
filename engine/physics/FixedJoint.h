#pragma once
// Holds a body rigidly to another body, or to the world, in the relative pose they had
// when the joint was built. Owned by its GameObject (see Joint).
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Joint.h"

namespace Engine {

class FixedJoint : public Joint {
public:
    std::string TypeName() const override { return "FixedJoint"; }

protected:
    std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& a, btRigidBody& b,
                                                        const Frames& frames) override;
};

}  // namespace Engine
