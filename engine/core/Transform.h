#pragma once
// Position, rotation and scale of a GameObject, and its place in the hierarchy.
// Every GameObject owns exactly one Transform (or RectTransform), created with it.
// World values are derived from the parent chain and cached until something changes.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace Engine {

class Transform : public Component {
public:
    Transform() = default;
    ~Transform() override;
    std::string TypeName() const override { return "Transform"; }

    // Local placement
    const glm::vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& value);
    const glm::quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& value);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& value);

    // World placement
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& value);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& value);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);
    /// Product of the scales up the chain (ignores shear from rotated non-uniform parents).
    glm::vec3 lossyScale() const;

    // Directions
    glm::vec3 forward() const;
    glm::vec3 up() const;
    glm::vec3 right() const;

    // Matrices and conversions
    const glm::mat4& localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;

    // Motion helpers
    /// Rotate by Euler degrees about the own axes (local) or the world axes.
    void Rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);
    void Translate(const glm::vec3& delta, bool worldSpace = true);
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    // Hierarchy
    Transform* parent() const { return parent_; }
    /// Re-parent; with keepWorld the world placement is kept, else the local one.
    void SetParent(Transform* newParent, bool keepWorld = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    /// Direct or deeper child with this name (path "A/B" walks levels), or nullptr.
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform& other) const;
    Transform* root();

    /// Bumped every time this transform's world placement may have changed.
    std::uint64_t worldVersion() const { return worldVersion_; }

private:
    friend class Scene;
    void MarkDirty();
    void UpdateWorld() const;

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable glm::mat4 world_{1.0f};
    mutable glm::quat worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = true;
    std::uint64_t worldVersion_ = 0;
};

}  // namespace Engine
