#pragma once
// The component base of the framework and of most game components: short, overridable
// operations on the own object (placement, rect, body, collider), tween factories, fades
// and colours, and the list of tween sequences this component started, so they can be
// paused, resumed or killed by id and are all killed when the component is disabled.
// Owned by its GameObject like any component. A bare Base on a plain object lets other
// components animate it.
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Collider;
class BoxCollider;
class SphereCollider;
class CapsuleCollider;
class Rigidbody;
class RectTransform;
enum class CollisionDetectionMode;
}  // namespace Engine

namespace Korvask::Core {

using Engine::SequenceHandle;
using Engine::TweenHandle;

class Base : public Engine::Component {
public:
    Base();
    ~Base() override;

    // Component lookups (no caching: each call searches the own object)
    virtual Engine::Collider* GetCollider();
    virtual Engine::BoxCollider* GetBoxCollider();
    virtual Engine::SphereCollider* GetSphereCollider();
    virtual Engine::CapsuleCollider* GetCapsuleCollider();
    virtual void SetColliderTrigger(bool isTrigger);

    // Rect transform (the own transform must be a RectTransform, else TypeError)
    virtual glm::vec2 GetAnchoredPosition();
    virtual float GetAnchoredPositionX();
    virtual float GetAnchoredPositionY();
    virtual void SetAnchoredPosition(const glm::vec2& value);
    virtual void SetAnchoredPositionX(float x);
    virtual void SetAnchoredPositionY(float y);
    virtual glm::vec2 GetRectSize();
    virtual void SetRectSize(const glm::vec2& size);
    virtual float GetRectHeight();
    virtual void SetRectHeight(float height);
    virtual float GetRectWidth();
    virtual void SetRectWidth(float width);

    // Rigid body
    virtual Engine::Rigidbody* GetRigidbody();
    virtual void SetRigidbodyKinematic(bool isKinematic);
    virtual void SetRigidbodyCollisionDetection(Engine::CollisionDetectionMode mode);

    // Hierarchy
    virtual void SetParent(Engine::Transform* parent);
    virtual void Unparent();
    virtual void SetSiblingIndex(int index);

    // Transform getters (position = world, scale = local)
    virtual glm::vec3 GetPosition();
    virtual float GetPositionX();
    virtual float GetPositionY();
    virtual float GetPositionZ();
    virtual glm::vec3 GetLocalPosition();
    virtual float GetLocalPositionX();
    virtual float GetLocalPositionY();
    virtual float GetLocalPositionZ();
    virtual glm::quat GetRotation();
    virtual glm::quat GetLocalRotation();
    virtual glm::vec3 GetEulerRotation();
    virtual glm::vec3 GetLocalEulerRotation();
    virtual float GetRotationX();
    virtual float GetRotationY();
    virtual float GetRotationZ();
    virtual float GetLocalRotationX();
    virtual float GetLocalRotationY();
    virtual float GetLocalRotationZ();
    virtual glm::vec3 GetScale();
    virtual float GetScaleX();
    virtual float GetScaleY();
    virtual float GetScaleZ();

    // Transform setters
    virtual void SetPosition(const glm::vec3& value);
    virtual void SetPositionX(float x);
    virtual void SetPositionY(float y);
    virtual void SetPositionZ(float z);
    virtual void SetLocalPosition(const glm::vec3& value);
    virtual void SetLocalPositionX(float x);
    virtual void SetLocalPositionY(float y);
    virtual void SetLocalPositionZ(float z);
    virtual void SetRotation(const glm::quat& value);
    virtual void SetRotation(const glm::vec3& eulerDegrees);
    virtual void SetLocalRotation(const glm::quat& value);
    virtual void SetLocalRotation(const glm::vec3& eulerDegrees);
    virtual void SetRotationX(float x);
    virtual void SetRotationY(float y);
    virtual void SetRotationZ(float z);
    virtual void SetLocalRotationX(float x);
    virtual void SetLocalRotationY(float y);
    virtual void SetLocalRotationZ(float z);
    virtual void SetScale(const glm::vec3& value);
    virtual void SetScale(float uniform);
    virtual void SetScale(float x, float y, float z);
    virtual void SetScaleX(float x);
    virtual void SetScaleY(float y);
    virtual void SetScaleZ(float z);

    // The disable step: kills every tracked sequence without completing it. Runs when the
    // component is disabled, its object deactivated or the component destroyed.
    void OnDisable() override;

    // Sequence bookkeeping
    /// Starts the tweens one after another as a tracked sequence (unscaled time on the UI layer).
    virtual SequenceHandle Sequence(const std::vector<TweenHandle>& tweens);
    virtual void PauseSequence(const std::string& id);
    virtual void PauseSequences();
    virtual void ResumeSequence(const std::string& id);
    virtual void ResumeSequences();
    virtual void KillSequence(const std::string& id, bool complete);
    virtual void KillSequences(bool complete);
    virtual bool ContainsSequence(const std::string& id);
    virtual bool IsAnySequenceRunning();
    /// An untracked sequence that only waits; a building block for Sequence.
    virtual TweenHandle Delay(float seconds);
    /// An untracked sequence that only calls back; a building block for Sequence.
    virtual TweenHandle OnFinish(std::function<void()> callback);

    // Tween factories (start at once; wrap in Sequence to track them)
    virtual TweenHandle Move(const glm::vec3& end, float duration);
    virtual TweenHandle MoveX(float end, float duration);
    virtual TweenHandle MoveY(float end, float duration);
    virtual TweenHandle MoveZ(float end, float duration);
    virtual TweenHandle MoveLocal(const glm::vec3& end, float duration);
    virtual TweenHandle MoveLocalX(float end, float duration);
    virtual TweenHandle MoveLocalY(float end, float duration);
    virtual TweenHandle MoveLocalZ(float end, float duration);
    virtual TweenHandle MoveAnchored(const glm::vec2& end, float duration);
    virtual TweenHandle MoveAnchoredX(float end, float duration);
    virtual TweenHandle MoveAnchoredY(float end, float duration);
    virtual TweenHandle Rotate(const glm::quat& end, float duration);
    virtual TweenHandle Rotate(const glm::vec3& endEuler, float duration);
    virtual TweenHandle RotateX(float end, float duration);
    virtual TweenHandle RotateY(float end, float duration);
    virtual TweenHandle RotateZ(float end, float duration);
    virtual TweenHandle RotateLocal(const glm::quat& end, float duration);
    virtual TweenHandle RotateLocal(const glm::vec3& endEuler, float duration);
    virtual TweenHandle RotateLocalX(float end, float duration);
    virtual TweenHandle RotateLocalY(float end, float duration);
    virtual TweenHandle RotateLocalZ(float end, float duration);
    virtual TweenHandle Scale(const glm::vec3& end, float duration);
    virtual TweenHandle Scale(float end, float duration);
    virtual TweenHandle ScaleX(float end, float duration);
    virtual TweenHandle ScaleY(float end, float duration);
    virtual TweenHandle ScaleZ(float end, float duration);
    /// Alpha of the own UI graphic, else of the own renderer's "_Color"; NotSupportedError otherwise.
    virtual TweenHandle Fade(float end, float duration);
    virtual TweenHandle Fade(float end, float duration, int propertyID);
    virtual TweenHandle Color(const glm::vec4& end, float duration);
    virtual TweenHandle Color(const glm::vec4& end, float duration, int propertyID);
    /// Fades every text, then every image, of the own object and its active descendants
    /// (CustomFadeAll overrides the target), each as its own tracked sequence; calls
    /// onFinish after `duration`.
    virtual void FadeAll(float end, float duration, Engine::Ease ease, std::function<void()> onFinish = nullptr);
    virtual TweenHandle DoRectHeight(float end, float duration);
    virtual TweenHandle DoRectWidth(float end, float duration);

    // Immediate visual state
    virtual float GetFade();
    virtual void SetFade(float alpha);
    virtual glm::vec4 GetColor();
    virtual void SetColor(const glm::vec4& colour);
    virtual void SetColor(const glm::vec4& colour, int nameID);
    virtual void SetFadeAll(float alpha);

    // Other operations
    void Activate();
    void Deactivate();
    /// Calls `action` on the first frame at which the summed frame deltas (unscaled when
    /// timeIndependent) exceed `delay`; a zero delay still waits one frame.
    Engine::RoutineHandle DelayAction(float delay, std::function<void()> action, bool timeIndependent);

    /// Tracked sequences, in the order they were started.
    const std::vector<SequenceHandle>& sequences() const { return sequences_; }

protected:
    /// Material property id of "_Color", resolved once.
    static int KorvaskMainColorPropertyID();

    std::vector<SequenceHandle> sequences_;

private:
    /// How a property tween interpolates: the value itself, or Euler angles by the
    /// shortest turn.
    enum class Interpolation { Value, EulerAngles };
    /// The setter parameter of a property of type T (by value for numbers).
    template <class T>
    using SetterArg = std::conditional_t<std::is_arithmetic_v<T>, T, const T&>;

    Engine::RectTransform& Rect();
    TweenHandle Owned(TweenHandle tween);
    /// The one implementation of the transform and rect factories: a tween owned by this
    /// component from the getter's value to `end`, written through the setter each step.
    template <class T>
    TweenHandle PropertyTween(T (Base::*get)(), void (Base::*set)(SetterArg<T>), std::type_identity_t<T> end,
                              float duration, Interpolation interpolation = Interpolation::Value);
    std::function<bool()> DelayCoroutine(float delay, std::function<void()> action, bool timeIndependent);
};

}  // namespace Korvask::Core
