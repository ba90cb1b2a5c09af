#pragma once
// A template (prefab): a tree of objects read from one JSON file of the resource store,
// checked when it is loaded and built into the scene any number of times. Owned by the
// resource store (Resources::LoadPrefab); shared and read-only.
//
// File format: the whole file is {"template": node}, where a node is
//   {"name": "Player",                       default: the file name without ".json" for
//                                            the root, "GameObject" below it
//    "layer": 0 | "UI",                      0..31 or a layer name
//    "active": true,
//    "rect": false,                          true for user-interface objects
//    "transform": {"position": [x, y, z], "rotation": [ex, ey, ez] (Euler degrees),
//                  "scale": [x, y, z] | s},
//    "rectTransform": {"anchorMin": [x, y], "anchorMax": [x, y], "pivot": [x, y],
//                      "anchoredPosition": [x, y], "sizeDelta": [w, h],
//                      "rotation": [ex, ey, ez], "scale": [x, y, z] | s},   (implies "rect")
//    "components": [{"type": "Rigidbody", "enabled": true, ...fields...}, ...],
//    "children": [node, ...]}
// or an instance of another template:
//   {"prefab": "enemies/Enemy.json", "name": .., "layer": .., "active": ..,
//    "transform" | "rectTransform": {...}}
// whose keys override that template's root (and nothing more: no components or children).
// Every key is optional; unknown keys are errors. References ({"ref": "Arm/Hand"}) are
// paths from the root of the template the field is written in ("" is the root itself);
// a template may reach into a nested instance's tree by the names inside it.
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/TemplateNode.h"
#include "engine/core/Component.h"  // before GameObject.h, which needs Component complete
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Engine {

class Component;
class GameObject;
class Transform;
struct ComponentType;

class Prefab {
public:
    ~Prefab();
    Prefab(const Prefab&) = delete;
    Prefab& operator=(const Prefab&) = delete;

    /// Path inside the assets folder ("enemies/Enemy.json").
    const std::string& path() const { return path_; }
    /// The name the root object gets.
    std::string name() const { return root_.EffectiveName(); }

    // Instantiation
    /// Builds a copy of the tree in the current scene (under `parent`, keeping the
    /// template's local placement). References inside the tree are wired before any
    /// Awake; Awake and OnEnable of the active parts run inside this call (unless an
    /// outer instantiation batch is open, as during a scene load: then at its end).
    /// On a failure nothing of the copy is left in the scene.
    GameObject& Instantiate(Transform* parent = nullptr) const;
    /// The same, with the root placed at a world position and rotation.
    GameObject& Instantiate(const glm::vec3& position, const glm::quat& rotation, Transform* parent = nullptr) const;

    // The root's components
    /// Registered types of the root object's components, in order.
    std::vector<const ComponentType*> RootComponentTypes() const;
    /// The root's first component that is a T, on the prototype (see Prototype); nullptr
    /// when there is none. For questions to a template ("do you return with all
    /// elements?"): read it, never change it.
    template <class T>
    T* GetRootComponent() const;
    /// The prototype's first root component satisfying `predicate`, or nullptr.
    const Component* RootComponentPrototype(const std::function<bool(const Component&)>& predicate) const;
    /// A copy of the template kept inactive in the current scene, under the root object
    /// "[prototypes]" (inactive, kept across scene loads). Created on first use; it never
    /// wakes: no Awake, OnEnable or Start ever runs on it.
    GameObject& Prototype() const;

    // Engine internals
    /// The parsed tree (for the builder and for templates nesting this one).
    const TemplateNode& root() const { return root_; }

private:
    friend class Resources;
    explicit Prefab(std::string path);
    /// Reads and checks the file's document; throws ContentError.
    void Parse(nlohmann::json document);
    GameObject& Build(Transform* parent, const glm::vec3* position, const glm::quat* rotation) const;
    GameObject& BuildInBatch(Transform* parent, const glm::vec3* position, const glm::quat* rotation) const;
    /// Keeps of the file's document only each component's fields (what instantiation
    /// reads again) and frees the rest; see Resources::DropTemplateDocuments.
    void DropDocument();

    std::string path_;
    /// The file as parsed, until DropDocument; the components' fields point into it.
    nlohmann::json document_;
    /// After DropDocument: each component's fields (TemplateComponent::json points here).
    std::vector<nlohmann::json> componentFields_;
    TemplateNode root_;
    mutable Ref<GameObject> prototype_;
};

template <class T>
T* Prefab::GetRootComponent() const {
    return Prototype().template GetComponent<T>();
}

}  // namespace Engine
