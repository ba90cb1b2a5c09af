#pragma once
// A node of the scene: a name, a layer, an active flag, one Transform and a list of
// components. Owned by its Scene; its components are owned by it. Destroy is deferred
// to the end of the frame; Ref<GameObject> reads as null afterwards.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Object.h"

namespace Engine {

class Component;
class Transform;
class RectTransform;
class Scene;

template <class T>
constexpr unsigned CallbacksOf();

class GameObject : public Object {
public:
    /// Layer 5 is the user-interface layer; its tween sequences run on unscaled time.
    static constexpr int UILayer = 5;
    static constexpr int LayerCount = 32;

    ~GameObject() override;

    /// Create an object in the current runtime's scene (see Runtime), optionally as a
    /// child. With rect true its transform is a RectTransform (UI objects).
    static GameObject& Create(const std::string& name, Transform* parent = nullptr, bool rect = false);
    /// First active object with this name, searching roots then children in order.
    static GameObject* Find(const std::string& name);
    /// Deferred destruction at the end of the frame (object or component).
    static void Destroy(Object* target);
    /// Immediate destruction; for teardown and tests, never from inside a callback of the target.
    static void DestroyImmediate(Object* target);

    // Identity
    const std::string& name() const { return name_; }
    void SetName(std::string value) { name_ = std::move(value); }
    int layer() const { return layer_; }
    void SetLayer(int value);
    static std::string LayerToName(int layer);
    static int NameToLayer(const std::string& name);
    Scene* scene() const { return scene_; }

    // Activity
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    /// Kept across scene loads (only meaningful on a root object).
    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }
    void SetDontDestroyOnLoad(bool value) { dontDestroyOnLoad_ = value; }

    // Transform
    Transform& transform() const { return *transform_; }
    RectTransform* rectTransform() const;

    // Components
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned), CallbacksOf<T>());
        return ref;
    }
    /// Adds an already built component (content loading); `callbacks` from CallbacksOf<T>.
    Component& AttachComponent(std::unique_ptr<Component> component, unsigned callbacks) {
        return Attach(std::move(component), callbacks);
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) out.push_back(t);
        }
        return out;
    }
    /// Depth-first, this object first. Inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitTree(includeInactive, [&](const GameObject& go) {
            found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitTree(includeInactive, [&](const GameObject& go) {
            for (T* t : go.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    /// This object first, then each parent upward.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Visits this object and its descendants depth-first; `visit` returns false to stop.
    template <class F>
    bool VisitTree(bool includeInactive, F&& visit) const;

    // Hierarchy shortcuts (also usable where Transform is incomplete)
    size_t ChildCount() const;
    GameObject& ChildObject(size_t index) const;
    GameObject* ParentObject() const;

    // Engine internals
    void OnHierarchyActivityMaybeChanged(bool wasActiveInHierarchy);

private:
    friend class Scene;
    GameObject(Scene& scene, std::string name, bool rect);

    Component& Attach(std::unique_ptr<Component> component, unsigned callbacks);
    void RefreshActivity();
    void Activate();
    void Deactivate();

    Scene* scene_ = nullptr;
    std::string name_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool dontDestroyOnLoad_ = false;
    bool pendingWake_ = false;  // created inside an instantiation batch, not woken yet
    bool destroying_ = false;   // being destroyed: reads as inactive
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace Engine

namespace Engine {

template <class F>
bool GameObject::VisitTree(bool includeInactive, F&& visit) const {
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!visit(*this)) return false;
    for (size_t i = 0, n = ChildCount(); i < n; ++i) {
        if (!ChildObject(i).VisitTree(includeInactive, visit)) return false;
    }
    return true;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* go = this; go; go = go->ParentObject()) {
        if (!includeInactive && !go->activeInHierarchy()) continue;
        if (T* found = go->GetComponent<T>()) return found;
    }
    return nullptr;
}

}  // namespace Engine

namespace Engine {

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}

}  // namespace Engine

#include "engine/core/Transform.h"
