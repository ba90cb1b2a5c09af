/*
 * Gives components short access to their transform, rect, physics and colour, and builds tweens on
 * those same getters and setters. The factories only create a tween and tie it to a life anchor.
 * Passing it to Sequence is what records it in sequences_, where the pause, resume and kill
 * methods find it. OnDisable kills the recorded sequences without completing them. Component
 * lookups return null when nothing is found, while operations that need the component throw an
 * error with the object's name.
 */
#include "framework/core/Base.h"

#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/CustomFadeAll.h"

namespace Korvask::Core {

using Engine::Tween;

Base::Base() = default;
Base::~Base() = default;

int Base::KorvaskMainColorPropertyID() {
    // The static is initialised on the first call, so the property name is looked up once.
    static const int id = Engine::Shader::PropertyToID("_Color");
    return id;
}

// Component lookups

Engine::Collider* Base::GetCollider() { return GetComponent<Engine::Collider>(); }
Engine::BoxCollider* Base::GetBoxCollider() { return GetComponent<Engine::BoxCollider>(); }
Engine::SphereCollider* Base::GetSphereCollider() { return GetComponent<Engine::SphereCollider>(); }
Engine::CapsuleCollider* Base::GetCapsuleCollider() { return GetComponent<Engine::CapsuleCollider>(); }

void Base::SetColliderTrigger(bool isTrigger) {
    Engine::Collider* c = GetCollider();
    if (!c) throw Engine::MissingKeyError("'" + name() + "' has no collider to set as trigger");
    c->SetIsTrigger(isTrigger);
}

// Rect transform

Engine::RectTransform& Base::Rect() {
    // The rect accessors below go through here, so an object without a RectTransform gives a named
    // error instead of a null dereference.
    auto* rect = gameObject().rectTransform();
    if (!rect) throw Engine::TypeError("'" + name() + "' has no RectTransform");
    return *rect;
}

glm::vec2 Base::GetAnchoredPosition() { return Rect().anchoredPosition; }
float Base::GetAnchoredPositionX() { return GetAnchoredPosition().x; }
float Base::GetAnchoredPositionY() { return GetAnchoredPosition().y; }
void Base::SetAnchoredPosition(const glm::vec2& value) { Rect().anchoredPosition = value; }
// Reads the other axis first and writes both: from (5, 8), setting x to 3 stores (3, 8).
void Base::SetAnchoredPositionX(float x) { SetAnchoredPosition({x, GetAnchoredPositionY()}); }
void Base::SetAnchoredPositionY(float y) { SetAnchoredPosition({GetAnchoredPositionX(), y}); }
// This is the stored sizeDelta, not a rectangle worked out by the layout.
glm::vec2 Base::GetRectSize() { return Rect().sizeDelta; }
void Base::SetRectSize(const glm::vec2& size) { Rect().sizeDelta = size; }
float Base::GetRectHeight() { return GetRectSize().y; }
void Base::SetRectHeight(float height) { SetRectSize({GetRectWidth(), height}); }
float Base::GetRectWidth() { return GetRectSize().x; }
void Base::SetRectWidth(float width) { SetRectSize({width, GetRectHeight()}); }

// Rigid body

Engine::Rigidbody* Base::GetRigidbody() { return GetComponent<Engine::Rigidbody>(); }

void Base::SetRigidbodyKinematic(bool isKinematic) {
    Engine::Rigidbody* body = GetRigidbody();
    if (!body) throw Engine::MissingKeyError("'" + name() + "' has no rigid body");
    body->SetIsKinematic(isKinematic);
}

void Base::SetRigidbodyCollisionDetection(Engine::CollisionDetectionMode mode) {
    Engine::Rigidbody* body = GetRigidbody();
    if (!body) throw Engine::MissingKeyError("'" + name() + "' has no rigid body");
    body->SetCollisionDetectionMode(mode);
}

// Hierarchy

void Base::SetParent(Engine::Transform* parent) { transform().SetParent(parent, true); }
void Base::Unparent() { transform().SetParent(nullptr, true); }
void Base::SetSiblingIndex(int index) { transform().SetSiblingIndex(index); }

// Transform getters

glm::vec3 Base::GetPosition() { return transform().position(); }
float Base::GetPositionX() { return GetPosition().x; }
float Base::GetPositionY() { return GetPosition().y; }
float Base::GetPositionZ() { return GetPosition().z; }
glm::vec3 Base::GetLocalPosition() { return transform().localPosition(); }
float Base::GetLocalPositionX() { return GetLocalPosition().x; }
float Base::GetLocalPositionY() { return GetLocalPosition().y; }
float Base::GetLocalPositionZ() { return GetLocalPosition().z; }
glm::quat Base::GetRotation() { return transform().rotation(); }
glm::quat Base::GetLocalRotation() { return transform().localRotation(); }
glm::vec3 Base::GetEulerRotation() { return transform().eulerAngles(); }
glm::vec3 Base::GetLocalEulerRotation() { return transform().localEulerAngles(); }
float Base::GetRotationX() { return GetEulerRotation().x; }
float Base::GetRotationY() { return GetEulerRotation().y; }
float Base::GetRotationZ() { return GetEulerRotation().z; }
float Base::GetLocalRotationX() { return GetLocalEulerRotation().x; }
float Base::GetLocalRotationY() { return GetLocalEulerRotation().y; }
float Base::GetLocalRotationZ() { return GetLocalEulerRotation().z; }
// Scale is local throughout this class; unlike position and rotation it has no world version.
glm::vec3 Base::GetScale() { return transform().localScale(); }
float Base::GetScaleX() { return GetScale().x; }
float Base::GetScaleY() { return GetScale().y; }
float Base::GetScaleZ() { return GetScale().z; }

// Transform setters

void Base::SetPosition(const glm::vec3& value) { transform().SetPosition(value); }
// The getter returns a copy, so the changed vector has to be written back through the full setter.
// The other single-axis setters work the same way.
void Base::SetPositionX(float x) { auto p = GetPosition(); p.x = x; SetPosition(p); }
void Base::SetPositionY(float y) { auto p = GetPosition(); p.y = y; SetPosition(p); }
void Base::SetPositionZ(float z) { auto p = GetPosition(); p.z = z; SetPosition(p); }
void Base::SetLocalPosition(const glm::vec3& value) { transform().SetLocalPosition(value); }
void Base::SetLocalPositionX(float x) { auto p = GetLocalPosition(); p.x = x; SetLocalPosition(p); }
void Base::SetLocalPositionY(float y) { auto p = GetLocalPosition(); p.y = y; SetLocalPosition(p); }
void Base::SetLocalPositionZ(float z) { auto p = GetLocalPosition(); p.z = z; SetLocalPosition(p); }
void Base::SetRotation(const glm::quat& value) { transform().SetRotation(value); }
// Takes Euler angles in degrees. The overload is chosen by argument type, so the single-axis
// setters below, which pass a vec3, arrive here.
void Base::SetRotation(const glm::vec3& eulerDegrees) { transform().SetEulerAngles(eulerDegrees); }
void Base::SetLocalRotation(const glm::quat& value) { transform().SetLocalRotation(value); }
void Base::SetLocalRotation(const glm::vec3& eulerDegrees) { transform().SetLocalEulerAngles(eulerDegrees); }
// Changes one angle of the Euler form and writes all three back, so the result depends on how the
// getter splits the rotation into angles.
void Base::SetRotationX(float x) { auto e = GetEulerRotation(); e.x = x; SetRotation(e); }
void Base::SetRotationY(float y) { auto e = GetEulerRotation(); e.y = y; SetRotation(e); }
void Base::SetRotationZ(float z) { auto e = GetEulerRotation(); e.z = z; SetRotation(e); }
void Base::SetLocalRotationX(float x) { auto e = GetLocalEulerRotation(); e.x = x; SetLocalRotation(e); }
void Base::SetLocalRotationY(float y) { auto e = GetLocalEulerRotation(); e.y = y; SetLocalRotation(e); }
void Base::SetLocalRotationZ(float z) { auto e = GetLocalEulerRotation(); e.z = z; SetLocalRotation(e); }
void Base::SetScale(const glm::vec3& value) { transform().SetLocalScale(value); }
void Base::SetScale(float uniform) { SetScale(glm::vec3(uniform)); }
void Base::SetScale(float x, float y, float z) { SetScale(glm::vec3(x, y, z)); }
void Base::SetScaleX(float x) { auto s = GetScale(); s.x = x; SetScale(s); }
void Base::SetScaleY(float y) { auto s = GetScale(); s.y = y; SetScale(s); }
void Base::SetScaleZ(float z) { auto s = GetScale(); s.z = z; SetScale(s); }

// Disable step

void Base::OnDisable() { KillSequences(false); }

// Sequence bookkeeping

SequenceHandle Base::Sequence(const std::vector<TweenHandle>& tweens) {
    SequenceHandle sequence = Engine::Sequence::Create();
    // The sequence is bound to this component's life anchor, whatever targets its tweens were
    // given.
    sequence->SetTarget(GetLifeAnchor());
    if (gameObject().layer() == Engine::GameObject::UILayer) sequence->SetUpdate(true);
    // Tweens are appended and so play one after another. Null handles are skipped, which lets a
    // caller pass an optional step.
    for (const TweenHandle& t : tweens) {
        if (t) sequence->Append(t);
    }
    // The callback holds the sequence weakly: a strong capture would keep it alive forever.
    std::weak_ptr<Engine::Sequence> weak = sequence;
    sequence->OnKill([this, weak, anchor = std::weak_ptr<Engine::LifeAnchor>(GetLifeAnchor())] {
        auto alive = anchor.lock();
        // The lambda holds a raw this, so the anchor has to be checked before sequences_ is
        // touched; the component may be gone when the sequence is killed.
        if (!alive || !alive->alive) return;
        auto self = weak.lock();
        // Removes this sequence's entry and any null ones. If the sequence has already expired,
        // self is null and just the null entries go.
        std::erase_if(sequences_, [&](const SequenceHandle& s) { return s.get() == self.get() || !s; });
    });
    // This shared handle keeps the sequence reachable for the methods below until the kill
    // callback or a kill method drops it.
    sequences_.push_back(sequence);
    return sequence;
}

void Base::PauseSequence(const std::string& id) {
    // Loops over a copy, so a callback that changes sequences_ cannot invalidate the iteration,
    // and each handle stays valid during its call.
    for (const auto& s : std::vector<SequenceHandle>(sequences_)) {
        // Ids need not be unique: each sequence with a matching id is paused, and those without an
        // id are passed over.
        if (s->HasId() && s->GetId() == id) s->Pause();
    }
}

void Base::PauseSequences() {
    for (const auto& s : std::vector<SequenceHandle>(sequences_)) s->Pause();
}

void Base::ResumeSequence(const std::string& id) {
    // Works like PauseSequence, copy included, and resumes each match.
    for (const auto& s : std::vector<SequenceHandle>(sequences_)) {
        if (s->HasId() && s->GetId() == id) s->Play();
    }
}

void Base::ResumeSequences() {
    for (const auto& s : std::vector<SequenceHandle>(sequences_)) s->Play();
}

void Base::KillSequence(const std::string& id, bool complete) {
    // Goes backwards by index because Kill can run callbacks that remove further entries.
    for (int i = static_cast<int>(sequences_.size()) - 1; i >= 0; --i) {
        // The list may have shrunk by more than one. If killing entry 3 of four also removes two
        // others, one is left, so indexes 2 and 1 are skipped and the loop goes on at 0.
        if (i >= static_cast<int>(sequences_.size())) continue;
        SequenceHandle s = sequences_[static_cast<size_t>(i)];
        if (!s->HasId() || s->GetId() != id) continue;
        // Erased before the kill, so the sequence's own callback finds no entry left to remove.
        // The local handle keeps it alive until then.
        sequences_.erase(sequences_.begin() + i);
        s->Kill(complete);
    }
}

void Base::KillSequences(bool complete) {
    std::vector<SequenceHandle> doomed;
    // Swapping empties the member first, so kill callbacks that erase from sequences_ cannot
    // disturb the loop below. The local list owns the sequences meanwhile.
    doomed.swap(sequences_);
    // Kills the newest first.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) (*it)->Kill(complete);
    sequences_.clear();
}

bool Base::ContainsSequence(const std::string& id) {
    return std::any_of(sequences_.begin(), sequences_.end(),
                       [&](const SequenceHandle& s) { return s->HasId() && s->GetId() == id; });
}

// Tests only whether something is recorded, so a paused sequence counts as well.
bool Base::IsAnySequenceRunning() { return !sequences_.empty(); }

TweenHandle Base::Delay(float seconds) {
    // Not recorded and not bound to an anchor here. It is a step to put into Sequence, which does
    // both for the outer sequence.
    SequenceHandle s = Engine::Sequence::Create();
    s->AppendInterval(seconds);
    return s;
}

TweenHandle Base::OnFinish(std::function<void()> callback) {
    // Wraps the callback in a sequence of its own, so it can be appended like any other step.
    SequenceHandle s = Engine::Sequence::Create();
    s->AppendCallback(std::move(callback));
    return s;
}

// Tween factories

TweenHandle Base::Owned(TweenHandle tween) {
    // Replaces any target set before, which is how Fade moves a graphic's tween to this
    // component's anchor.
    tween->SetTarget(GetLifeAnchor());
    return tween;
}

// T is deduced from the getter, and type_identity keeps end out of the deduction. T also settles
// which overloaded setter is meant: with GetRotation it is a quaternion, so SetRotation resolves
// to the quaternion version, and with GetEulerRotation to the vec3 one.
template <class T>
TweenHandle Base::PropertyTween(T (Base::*get)(), void (Base::*set)(SetterArg<T>), std::type_identity_t<T> end,
                                float duration, Interpolation interpolation) {
    // Both lambdas hold a raw this, so the tween must go through Owned to be tied to the
    // component's life.
    auto getter = [this, get] { return (this->*get)(); };
    auto setter = [this, set](T value) { (this->*set)(value); };
    // Decided at compile time because Euler interpolation applies to vec3 alone. For other types
    // the interpolation argument has no effect.
    if constexpr (std::is_same_v<T, glm::vec3>) {
        if (interpolation == Interpolation::EulerAngles) return Owned(Tween::ToEulerAngles(getter, setter, end, duration));
    }
    return Owned(Tween::To<T>(getter, setter, end, duration));
}

TweenHandle Base::Move(const glm::vec3& end, float duration) {
    return PropertyTween(&Base::GetPosition, &Base::SetPosition, end, duration);
}
// Each step goes through SetPositionX, which reads the other axes afresh, so MoveX and MoveY can
// run together on one object.
TweenHandle Base::MoveX(float end, float duration) {
    return PropertyTween(&Base::GetPositionX, &Base::SetPositionX, end, duration);
}
TweenHandle Base::MoveY(float end, float duration) {
    return PropertyTween(&Base::GetPositionY, &Base::SetPositionY, end, duration);
}
TweenHandle Base::MoveZ(float end, float duration) {
    return PropertyTween(&Base::GetPositionZ, &Base::SetPositionZ, end, duration);
}
TweenHandle Base::MoveLocal(const glm::vec3& end, float duration) {
    return PropertyTween(&Base::GetLocalPosition, &Base::SetLocalPosition, end, duration);
}
TweenHandle Base::MoveLocalX(float end, float duration) {
    return PropertyTween(&Base::GetLocalPositionX, &Base::SetLocalPositionX, end, duration);
}
TweenHandle Base::MoveLocalY(float end, float duration) {
    return PropertyTween(&Base::GetLocalPositionY, &Base::SetLocalPositionY, end, duration);
}
TweenHandle Base::MoveLocalZ(float end, float duration) {
    return PropertyTween(&Base::GetLocalPositionZ, &Base::SetLocalPositionZ, end, duration);
}
TweenHandle Base::MoveAnchored(const glm::vec2& end, float duration) {
    Rect();  // fails now, not at the first step, when this is no rect object
    return PropertyTween(&Base::GetAnchoredPosition, &Base::SetAnchoredPosition, end, duration);
}
TweenHandle Base::MoveAnchoredX(float end, float duration) {
    // The same early check as in MoveAnchored.
    Rect();
    return PropertyTween(&Base::GetAnchoredPositionX, &Base::SetAnchoredPositionX, end, duration);
}
TweenHandle Base::MoveAnchoredY(float end, float duration) {
    Rect();
    return PropertyTween(&Base::GetAnchoredPositionY, &Base::SetAnchoredPositionY, end, duration);
}
TweenHandle Base::Rotate(const glm::quat& end, float duration) {
    return PropertyTween(&Base::GetRotation, &Base::SetRotation, end, duration);
}
// Asks for Euler interpolation explicitly, since a vec3 would otherwise be tweened as a plain
// vector.
TweenHandle Base::Rotate(const glm::vec3& endEuler, float duration) {
    return PropertyTween(&Base::GetEulerRotation, &Base::SetRotation, endEuler, duration, Interpolation::EulerAngles);
}
// The other two angles are read at the time of this call and become part of the target. With a
// rotation of (10, 20, 30), RotateX(90) aims at (90, 20, 30), and each step writes the whole
// rotation, unlike MoveX.
TweenHandle Base::RotateX(float end, float duration) {
    return Rotate(glm::vec3(end, GetRotationY(), GetRotationZ()), duration);
}
TweenHandle Base::RotateY(float end, float duration) {
    return Rotate(glm::vec3(GetRotationX(), end, GetRotationZ()), duration);
}
TweenHandle Base::RotateZ(float end, float duration) {
    return Rotate(glm::vec3(GetRotationX(), GetRotationY(), end), duration);
}
TweenHandle Base::RotateLocal(const glm::quat& end, float duration) {
    return PropertyTween(&Base::GetLocalRotation, &Base::SetLocalRotation, end, duration);
}
TweenHandle Base::RotateLocal(const glm::vec3& endEuler, float duration) {
    return PropertyTween(&Base::GetLocalEulerRotation, &Base::SetLocalRotation, endEuler, duration,
                         Interpolation::EulerAngles);
}
// Fixes the other two local angles at call time, as RotateX does for world angles.
TweenHandle Base::RotateLocalX(float end, float duration) {
    return RotateLocal(glm::vec3(end, GetLocalRotationY(), GetLocalRotationZ()), duration);
}
TweenHandle Base::RotateLocalY(float end, float duration) {
    return RotateLocal(glm::vec3(GetLocalRotationX(), end, GetLocalRotationZ()), duration);
}
TweenHandle Base::RotateLocalZ(float end, float duration) {
    return RotateLocal(glm::vec3(GetLocalRotationX(), GetLocalRotationY(), end), duration);
}
TweenHandle Base::Scale(const glm::vec3& end, float duration) {
    return PropertyTween(&Base::GetScale, &Base::SetScale, end, duration);
}
// Tweens all three axes to the same value.
TweenHandle Base::Scale(float end, float duration) { return Scale(glm::vec3(end), duration); }
// Touches its own axis alone at each step, so scale tweens on different axes can run together.
TweenHandle Base::ScaleX(float end, float duration) {
    return PropertyTween(&Base::GetScaleX, &Base::SetScaleX, end, duration);
}
TweenHandle Base::ScaleY(float end, float duration) {
    return PropertyTween(&Base::GetScaleY, &Base::SetScaleY, end, duration);
}
TweenHandle Base::ScaleZ(float end, float duration) {
    return PropertyTween(&Base::GetScaleZ, &Base::SetScaleZ, end, duration);
}

namespace {
/// A tween of a graphic's alpha; the graphic is held by Ref so a destroyed one is skipped.
TweenHandle FadeGraphic(Engine::Graphic& graphic, float end, float duration) {
    Engine::Ref<Engine::Graphic> ref(&graphic);
    // The tween may ask for a value after the graphic is destroyed; it then gets 0 instead of
    // reading a dead object.
    auto tween = Tween::To<float>([ref] { return ref ? ref->color.a : 0.0f; },
                                  [ref](float a) {
                                      if (!ref) return;
                                      // The current colour is read again at each step, so changes
                                      // made to red, green and blue during the fade survive.
                                      glm::vec4 c = ref->color;
                                      c.a = a;
                                      ref->color = c;
                                  },
                                  end, duration);
    // Uses the graphic's own anchor rather than the caller's, which matters in FadeAll, where the
    // graphics may belong to children.
    tween->SetTarget(graphic.GetLifeAnchor());
    return tween;
}
}  // namespace

TweenHandle Base::Fade(float end, float duration) {
    // A graphic takes precedence over a mesh renderer on the same object.
    if (auto* graphic = GetComponent<Engine::Graphic>()) return Owned(FadeGraphic(*graphic, end, duration));
    if (GetComponent<Engine::MeshRenderer>()) return Fade(end, duration, KorvaskMainColorPropertyID());
    throw Engine::NotSupportedError("'" + name() + "' has nothing to fade (no UI graphic or renderer)");
}

TweenHandle Base::Fade(float end, float duration, int propertyID) {
    auto* renderer = GetComponent<Engine::MeshRenderer>();
    if (!renderer) throw Engine::NotSupportedError("'" + name() + "' has no renderer to fade");
    Engine::Ref<Engine::MeshRenderer> ref(renderer);
    // The property id is captured by value and used for both reading and writing, so the fade
    // stays on the property chosen here.
    return Owned(Tween::To<float>([ref, propertyID] { return ref ? ref->material().GetColor(propertyID).a : 0.0f; },
                                  [ref, propertyID](float a) {
                                      if (!ref) return;
                                      // Only alpha is replaced; the rest of the material colour is
                                      // read anew at each step.
                                      glm::vec4 c = ref->material().GetColor(propertyID);
                                      c.a = a;
                                      ref->material().SetColor(propertyID, c);
                                  },
                                  end, duration));
}

TweenHandle Base::Color(const glm::vec4& end, float duration) {
    if (auto* graphic = GetComponent<Engine::Graphic>()) {
        Engine::Ref<Engine::Graphic> ref(graphic);
        // Tweens all four channels, so a Fade running at the same time on this object would be
        // writing the same alpha.
        return Owned(Tween::To<glm::vec4>([ref] { return ref ? ref->color : glm::vec4(0); },
                                          [ref](glm::vec4 c) {
                                              if (ref) ref->color = c;
                                          },
                                          end, duration));
    }
    // Without a graphic, the material's main colour property is tweened instead.
    if (GetComponent<Engine::MeshRenderer>()) return Color(end, duration, KorvaskMainColorPropertyID());
    throw Engine::NotSupportedError("'" + name() + "' has nothing to colour (no UI graphic or renderer)");
}

TweenHandle Base::Color(const glm::vec4& end, float duration, int propertyID) {
    auto* renderer = GetComponent<Engine::MeshRenderer>();
    if (!renderer) throw Engine::NotSupportedError("'" + name() + "' has no renderer to colour");
    Engine::Ref<Engine::MeshRenderer> ref(renderer);
    // Works like the graphic version, but on a material property; a destroyed renderer reads as
    // zero and is not written.
    return Owned(Tween::To<glm::vec4>([ref, propertyID] { return ref ? ref->material().GetColor(propertyID) : glm::vec4(0); },
                                      [ref, propertyID](glm::vec4 c) {
                                          if (ref) ref->material().SetColor(propertyID, c);
                                      },
                                      end, duration));
}

// Fades the texts and images of this object and its children at the same time. Other kinds of
// Graphic are not collected.
void Base::FadeAll(float end, float duration, Engine::Ease ease, std::function<void()> onFinish) {
    std::vector<Engine::Graphic*> graphics;
    for (auto* t : GetComponentsInChildren<Engine::Text>()) graphics.push_back(t);
    for (auto* i : GetComponentsInChildren<Engine::Image>()) graphics.push_back(i);
    for (Engine::Graphic* g : graphics) {
        float target = end;
        // A CustomFadeAll beside the graphic replaces the common target: with end 0 and a fade of
        // 0.3, that graphic stops at 0.3 while the others reach 0.
        if (auto* custom = g->GetComponent<CustomFadeAll>()) target = custom->fade;
        TweenHandle tween = FadeGraphic(*g, target, duration);
        tween->SetEase(ease);
        // One sequence per graphic makes the fades run side by side; in a single sequence they
        // would follow one another.
        Sequence({tween});
    }
    // The finish callback has its own timer of the same length, so it is also scheduled when there
    // is nothing to fade.
    Sequence({Delay(duration), OnFinish([onFinish] {
                  if (onFinish) onFinish();
              })});
}

TweenHandle Base::DoRectHeight(float end, float duration) {
    // Fails at once on an object without a RectTransform, before a tween exists.
    Rect();
    // The width is read now and held for the whole tween: with a width of 40, DoRectHeight(100)
    // aims at (40, 100), and each step writes both values.
    return PropertyTween(&Base::GetRectSize, &Base::SetRectSize, glm::vec2(GetRectWidth(), end), duration);
}

TweenHandle Base::DoRectWidth(float end, float duration) {
    Rect();
    // The mirror of DoRectHeight, with the height fixed at call time.
    return PropertyTween(&Base::GetRectSize, &Base::SetRectSize, glm::vec2(end, GetRectHeight()), duration);
}

// Immediate visual state

namespace {
// Prefers the image when both are present and returns null when neither is. It looks for these two
// types alone, whereas Fade and Color accept any Graphic.
Engine::Graphic* OwnGraphic(const Engine::Component& c) {
    if (auto* image = c.GetComponent<Engine::Image>()) return image;
    return c.GetComponent<Engine::Text>();
}
}  // namespace

// Throws like GetColor when the object has no image or text.
float Base::GetFade() { return GetColor().a; }

void Base::SetFade(float alpha) {
    Engine::Graphic* g = OwnGraphic(*this);
    if (!g) throw Engine::NotSupportedError("'" + name() + "' has no UI image or text to fade");
    glm::vec4 c = g->color;
    c.a = alpha;
    g->color = c;
}

// Reads from an image or text only; unlike SetColor, it does not fall back to a renderer.
glm::vec4 Base::GetColor() {
    Engine::Graphic* g = OwnGraphic(*this);
    if (!g) throw Engine::NotSupportedError("'" + name() + "' has no UI image or text to read a colour from");
    return g->color;
}

void Base::SetColor(const glm::vec4& colour) {
    // An image or text is coloured directly; otherwise the call goes on to the material, which
    // throws if there is no renderer either.
    if (Engine::Graphic* g = OwnGraphic(*this)) {
        g->color = colour;
        return;
    }
    SetColor(colour, KorvaskMainColorPropertyID());
}

void Base::SetColor(const glm::vec4& colour, int nameID) {
    auto* renderer = GetComponent<Engine::MeshRenderer>();
    if (!renderer) throw Engine::NotSupportedError("'" + name() + "' has no renderer to colour");
    renderer->material().SetColor(nameID, colour);
}

// Applies one alpha at once to the same set of graphics as FadeAll, but does not consult
// CustomFadeAll.
void Base::SetFadeAll(float alpha) {
    auto apply = [alpha](Engine::Graphic* g) {
        glm::vec4 c = g->color;
        c.a = alpha;
        g->color = c;
    };
    for (auto* t : GetComponentsInChildren<Engine::Text>()) apply(t);
    for (auto* i : GetComponentsInChildren<Engine::Image>()) apply(i);
}

// Other operations

void Base::Activate() { gameObject().SetActive(true); }
void Base::Deactivate() { gameObject().SetActive(false); }

// Returns a step function that gives true while it still has to be called and false once the
// action has run.
std::function<bool()> Base::DelayCoroutine(float delay, std::function<void()> action, bool timeIndependent) {
    // Held by a shared pointer so that copies of the returned function count down the same value.
    auto remaining = std::make_shared<float>(delay);
    return [remaining, action = std::move(action), timeIndependent]() {
        // Tested before time is taken off. With a delay of 0.05 and steps of 0.02, three calls
        // leave -0.01 and the fourth runs the action; a delay of 0 therefore acts on the second
        // call at the earliest, not the first.
        if (*remaining < 0) {
            if (action) action();
            return false;
        }
        *remaining -= timeIndependent ? Engine::Time::unscaledDeltaTime() : Engine::Time::deltaTime();
        return true;
    };
}

Engine::RoutineHandle Base::DelayAction(float delay, std::function<void()> action, bool timeIndependent) {
    // Hands the step function to StartRoutine; the returned handle refers to that routine, which
    // is not recorded in sequences_.
    return StartRoutine(DelayCoroutine(delay, std::move(action), timeIndependent));
}

}  // namespace Korvask::Core
