#pragma once
// Builds parsed template trees (TemplateNode) into a scene: creates the objects, sets
// their placement, adds and fills their components, and notes every reference so it
// can be wired once the whole tree exists. The caller opens the instantiation batch
// around it, so nothing wakes before the references are in place. Lives on the stack
// for one instantiation or scene load; the scene owns what it creates.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/TemplateNode.h"
#include "engine/core/Ref.h"

namespace Engine {

class GameObject;
class Scene;
class Transform;

class TemplateBuilder {
public:
    explicit TemplateBuilder(Scene& scene) : scene_(scene) {}

    /// Builds one template tree under `parent`; its references resolve from its root.
    GameObject& BuildTemplate(const TemplateNode& root, const std::string& file, Transform* parent);
    /// Builds a scene's objects as roots; a reference path starts with a root's name.
    void BuildScene(const std::vector<TemplateNode>& objects, const std::string& file);
    /// Wires every reference noted while building; ContentError for one that names nothing.
    void ResolveReferences();
    /// Destroys everything built so far (after a failure), before it ever woke.
    void DestroyCreated();

private:
    /// Where the references of one template resolve from.
    struct Scope {
        GameObject* root = nullptr;
        bool scene = false;
        std::vector<GameObject*> sceneRoots;
    };
    struct PendingReference {
        const Scope* scope;
        std::string path;
        std::function<void(GameObject&)> assign;
        std::string where;
    };

    GameObject& Build(const TemplateNode& node, const std::string& file, Transform* parent, Scope& scope, bool top);
    void AddComponents(const TemplateNode& node, const std::string& file, GameObject& go, Scope& scope);
    static void ApplyOverrides(const TemplateNode& node, GameObject& go);
    static GameObject* Resolve(const Scope& scope, const std::string& path);

    Scene& scene_;
    std::deque<Scope> scopes_;
    std::vector<PendingReference> pending_;
    std::vector<Ref<GameObject>> created_;
};

}  // namespace Engine
