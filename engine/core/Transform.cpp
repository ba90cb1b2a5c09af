/*
 * Stores local position, rotation and scale and derives world values from them on demand. Setters
 * change the local values and call MarkDirty, which flags the whole subtree; the next world read
 * goes through UpdateWorld, which refreshes dirty ancestors first. World setters convert into the
 * parent's space and then use the local ones. SetParent relinks the tree, keeps the scene's root
 * list in step and reports a possible activity change.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"
#include "engine/core/TransformChanges.h"

namespace Engine {

Transform::~Transform() { TransformChanges::Forget(this); }

void Transform::MarkDirty() {
    // Children are marked too so cached world values never go stale.
    dirty_ = true;
    // Runs even if already dirty, so the version and the change note record each write;
    // descendants get both as well, because their world values moved too.
    ++worldVersion_;
    TransformChanges::Note(this);
    for (Transform* child : children_) child->MarkDirty();
}

void Transform::UpdateWorld() const {
    if (!dirty_) return;
    // Applied right to left: scale, rotate, translate. With scale 2, a 90 degree turn about z and
    // position (5,0,0), the local point (1,0,0) goes to (2,0,0), (0,2,0), then (5,2,0).
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    if (parent_) {
        world_ = parent_->localToWorldMatrix() * local;
        // Tracked apart from the matrix, whose axes also carry scale; normalizing stops rounding
        // drift from building up down the chain.
        worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(const glm::vec3& value) {
    localPosition_ = value;
    MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& value) {
    localRotation_ = glm::normalize(value);
    MarkDirty();
}
glm::vec3 Transform::localEulerAngles() const { return Math::ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(Math::Euler(degrees)); }
void Transform::SetLocalScale(const glm::vec3& value) {
    localScale_ = value;
    MarkDirty();
}

glm::vec3 Transform::position() const {
    UpdateWorld();
    return glm::vec3(world_[3]);
}
void Transform::SetPosition(const glm::vec3& value) {
    if (parent_) {
        // An unrotated parent at (10,0,0) with scale 2 turns world (14,0,0) into local (2,0,0).
        SetLocalPosition(glm::vec3(glm::inverse(parent_->localToWorldMatrix()) * glm::vec4(value, 1.0f)));
    } else {
        SetLocalPosition(value);
    }
}
glm::quat Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}
void Transform::SetRotation(const glm::quat& value) {
    if (parent_) {
        SetLocalRotation(glm::inverse(parent_->rotation()) * value);
    } else {
        SetLocalRotation(value);
    }
}
glm::vec3 Transform::eulerAngles() const { return Math::ToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(Math::Euler(degrees)); }
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
    SetRotation(r);
    SetPosition(p);
}
glm::vec3 Transform::lossyScale() const {
    // Multiplies axis by axis and ignores rotation: under a parent of scale (2,1,1), a child
    // turned 90 degrees about z with scale 1 still reports (2,1,1).
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }

const glm::mat4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return world_;
}
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return rotation() * local; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(rotation()) * world;
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
    const glm::quat delta = Math::Euler(eulerDegrees);
    if (worldSpace) {
        // Multiplying on the left turns about world axes, on the right about the object's own.
        SetRotation(delta * rotation());
    } else {
        SetLocalRotation(localRotation_ * delta);
    }
}
void Transform::Translate(const glm::vec3& delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}
void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    const glm::vec3 dir = worldPoint - position();
    // A target within 1e-6 units gives no usable direction, so the rotation is left as it is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(Math::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    // Checked before any link changes, so a refused call leaves the tree intact. The walk starts
    // at newParent itself, so parenting to itself is refused too; a cycle would make the recursion
    // in MarkDirty endless.
    for (Transform* p = newParent; p; p = p->parent_) {
        if (p == this) throw InvalidArgumentError("Cannot parent '" + name() + "' under its own descendant");
    }
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    const bool wasActive = gameObject().activeInHierarchy();

    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else if (gameObject().scene()) {
        gameObject().scene()->RemoveRoot(&gameObject());
    }
    parent_ = newParent;
    if (parent_) {
        parent_->children_.push_back(this);
    } else if (gameObject().scene()) {
        gameObject().scene()->AddRoot(&gameObject());
    }
    if (keepWorld) {
        glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // Undoes the new parent's scale: world 3 under -2 gives 3 / 2 * -1 = -1.5, and -1.5 * -2
        // is 3 again. The 1e-6 floor avoids dividing by zero.
        localScale_ = worldScale / glm::max(glm::abs(parentScale), glm::vec3(1e-6f)) * glm::sign(parentScale);
        MarkDirty();
        SetRotation(worldRot);
        SetPosition(worldPos);
    } else {
        MarkDirty();
    }
    gameObject().OnHierarchyActivityMaybeChanged(wasActive);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        throw OutOfRangeError("Child index " + std::to_string(index) + " out of range on '" + name() + "'");
    }
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        return gameObject().scene() ? gameObject().scene()->RootIndexOf(&gameObject()) : 0;
    }
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        if (gameObject().scene()) gameObject().scene()->SetRootIndex(&gameObject(), index);
        return;
    }
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // Clamped after removal, so the highest slot is the shrunken size. No MarkDirty follows,
    // because sibling order does not affect world values.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}
// Relies on SetSiblingIndex clamping this large index to the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

Transform* Transform::Find(const std::string& path) const {
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (Transform* child : children_) {
        if (child->name() == head) {
            if (slash == std::string::npos) return child;
            // Siblings may share a name: for "arm/hand", "hand" is searched under one child called
            // "arm", and if it is not there the next child of that name is tried.
            if (Transform* found = child->Find(path.substr(slash + 1))) return found;
        }
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        // A transform counts as a child of itself.
        if (t == &other) return true;
    }
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

}  // namespace Engine
