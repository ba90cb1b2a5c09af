/*
 * Finds the body a 2D collider belongs to by searching upward.
 */
#include "engine/physics/Collider2D.h"

#include "engine/physics/Rigidbody2D.h"

namespace Engine {

Rigidbody2D* Collider2D::attachedRigidbody() const { return GetComponentInParent<Rigidbody2D>(true); }

}  // namespace Engine
