/*
 * Registers the physics components with the ComponentRegistry under string names, each with the
 * names of its fields and the setter or member that receives the value. The EnumNames
 * specialisations pair the spellings of enum values with the values themselves. Collider and joint
 * setters inherited from a base go through Of, and both joint types share JointFields. Nothing is
 * registered here until RegisterPhysicsContent is called.
 */
#include "engine/physics/PhysicsContent.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"

namespace Engine {

// A specialisation must be declared before anything instantiates EnumNames for this type, so it
// stands above the registrations that use the enum's setter. An enumerator added later needs a row
// here to have a name.
template <>
struct EnumNames<CollisionDetectionMode> {
    static constexpr bool defined = true;
    static inline const std::vector<std::pair<const char*, CollisionDetectionMode>> values{
        {"Discrete", CollisionDetectionMode::Discrete},
        {"Continuous", CollisionDetectionMode::Continuous},
        {"ContinuousDynamic", CollisionDetectionMode::ContinuousDynamic},
        {"ContinuousSpeculative", CollisionDetectionMode::ContinuousSpeculative},
    };
};

template <>
struct EnumNames<RigidbodyInterpolation> {
    static constexpr bool defined = true;
    static inline const std::vector<std::pair<const char*, RigidbodyInterpolation>> values{
        {"None", RigidbodyInterpolation::None},
        {"Interpolate", RigidbodyInterpolation::Interpolate},
        {"Extrapolate", RigidbodyInterpolation::Extrapolate},
    };
};

template <>
struct EnumNames<RigidbodyType2D> {
    static constexpr bool defined = true;
    static inline const std::vector<std::pair<const char*, RigidbodyType2D>> values{
        {"Dynamic", RigidbodyType2D::Dynamic},
        {"Kinematic", RigidbodyType2D::Kinematic},
        {"Static", RigidbodyType2D::Static},
    };
};

namespace {

// A base-class setter seen as one of the derived type, as the registry expects.
template <class Derived, class Base, class V>
auto Of(void (Base::*setter)(V)) -> void (Derived::*)(V) {
    // The language converts a base member pointer to a derived one implicitly; naming Derived
    // gives that conversion its target, since &BoxCollider::SetCenter would still have the type of
    // a Collider member.
    return setter;
}

// Fields every joint shares; connectedBody is a reference, so it is written in place.
template <class J>
void JointFields(ComponentTypeBuilder<J>& type, Ref<Rigidbody> J::*connected) {
    // Writing the member directly skips SetConnectedBody and thus its Invalidate; a new joint
    // starts dirty, so one filled in before its first build needs no extra mark.
    type.Field("connectedBody", connected)
        .Property("anchor", Of<J>(&Joint::SetAnchor))
        .Property("connectedAnchor", Of<J>(&Joint::SetConnectedAnchor))
        .Property("autoConfigureConnectedAnchor", Of<J>(&Joint::SetAutoConfigureConnectedAnchor))
        .Property("enablePreprocessing", Of<J>(&Joint::SetEnablePreprocessing))
        .Property("enableCollision", Of<J>(&Joint::SetEnableCollision));
}

}  // namespace

void RegisterPhysicsContent() {
    ComponentRegistry::Register<Rigidbody>("Rigidbody")
        .Property("mass", &Rigidbody::SetMass)
        .Property("drag", &Rigidbody::SetDrag)
        .Property("angularDrag", &Rigidbody::SetAngularDrag)
        .Property("useGravity", &Rigidbody::SetUseGravity)
        .Property("isKinematic", &Rigidbody::SetIsKinematic)
        .Property("interpolation", &Rigidbody::SetInterpolation)
        .Property("collisionDetectionMode", &Rigidbody::SetCollisionDetectionMode)
        .Property("constraints", &Rigidbody::SetConstraints);

    // isTrigger and center are set through Collider and so need Of; size is BoxCollider's own.
    ComponentRegistry::Register<BoxCollider>("BoxCollider")
        .Property("isTrigger", Of<BoxCollider>(&Collider::SetIsTrigger))
        .Property("center", Of<BoxCollider>(&Collider::SetCenter))
        .Property("size", &BoxCollider::SetSize);

    ComponentRegistry::Register<SphereCollider>("SphereCollider")
        .Property("isTrigger", Of<SphereCollider>(&Collider::SetIsTrigger))
        .Property("center", Of<SphereCollider>(&Collider::SetCenter))
        .Property("radius", &SphereCollider::SetRadius);

    ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider")
        .Property("isTrigger", Of<CapsuleCollider>(&Collider::SetIsTrigger))
        .Property("center", Of<CapsuleCollider>(&Collider::SetCenter))
        .Property("radius", &CapsuleCollider::SetRadius)
        .Property("height", &CapsuleCollider::SetHeight)
        .Property("direction", &CapsuleCollider::SetDirection);

    // The builder is kept in a variable because JointFields takes it by non-const reference.
    auto fixed = ComponentRegistry::Register<FixedJoint>("FixedJoint");
    // connectedBody_ is private and this function, unlike JointFields, is a friend of Joint, so
    // the pointer is taken here and handed over. The cast gives it the derived type, as J must
    // come out the same from both arguments.
    JointFields(fixed, static_cast<Ref<Rigidbody> FixedJoint::*>(&Joint::connectedBody_));

    auto spring = ComponentRegistry::Register<SpringJoint>("SpringJoint");
    JointFields(spring, static_cast<Ref<Rigidbody> SpringJoint::*>(&Joint::connectedBody_));
    spring.Property("spring", &SpringJoint::SetSpring)
        .Property("damper", &SpringJoint::SetDamper)
        .Property("minDistance", &SpringJoint::SetMinDistance)
        .Property("maxDistance", &SpringJoint::SetMaxDistance)
        .Property("tolerance", &SpringJoint::SetTolerance);

    ComponentRegistry::Register<Rigidbody2D>("Rigidbody2D")
        .Property("bodyType", &Rigidbody2D::SetBodyType)
        .Property("isKinematic", &Rigidbody2D::SetIsKinematic)
        .Property("velocity", &Rigidbody2D::SetVelocity)
        .Property("angularVelocity", &Rigidbody2D::SetAngularVelocity)
        .Property("mass", &Rigidbody2D::SetMass)
        .Property("gravityScale", &Rigidbody2D::SetGravityScale);

    // Collider2D declares these setters itself, so Of is not needed.
    ComponentRegistry::Register<Collider2D>("Collider2D")
        .Property("isTrigger", &Collider2D::SetIsTrigger)
        .Property("offset", &Collider2D::SetOffset);
}

}  // namespace Engine
