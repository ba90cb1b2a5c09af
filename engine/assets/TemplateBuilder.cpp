/*
 * Builds node trees depth first and leaves references for a second pass. Build creates an object
 * or recurses into a nested template, applies the node's overrides, then adds components and
 * children; reading component fields queues each reference with the scope its path starts from.
 * ResolveReferences must follow once the trees exist, and DestroyCreated undoes a build that
 * threw.
 */
#include "engine/assets/TemplateBuilder.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ContentContext.h"
#include "engine/assets/FieldList.h"
#include "engine/assets/Prefab.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"

namespace Engine {

GameObject& TemplateBuilder::BuildTemplate(const TemplateNode& root, const std::string& file, Transform* parent) {
    // Queued references keep a pointer to their scope, and nested templates add scopes during the
    // recursion; a deque's emplace_back leaves existing elements in place, where a vector could
    // move them.
    Scope& scope = scopes_.emplace_back();
    return Build(root, file, parent, scope, true);
}

void TemplateBuilder::BuildScene(const std::vector<TemplateNode>& objects, const std::string& file) {
    Scope& scope = scopes_.emplace_back();
    scope.scene = true;
    for (const TemplateNode& object : objects) {
        GameObject& go = Build(object, file, nullptr, scope, true);
        scope.sceneRoots.push_back(&go);
    }
}

GameObject& TemplateBuilder::Build(const TemplateNode& node, const std::string& file, Transform* parent, Scope& scope,
                                   bool top) {
    GameObject* go = nullptr;
    if (node.prefab) {
        const Prefab& nested = *node.prefab;
        Scope& nestedScope = scopes_.emplace_back();
        // The nested template gets its own scope and file, so its references resolve from its own
        // root. Passing `top` on lets the inner call record the object, once.
        go = &Build(nested.root(), nested.path(), parent, nestedScope, top);
    } else {
        go = &scene_.CreateObject(node.name.value_or("GameObject"), parent, node.rect);
        // Recorded before components are read, so an object whose fields fail to load is still
        // cleaned up.
        if (top) created_.emplace_back(go);
    }
    // The first object finished or created in a template scope is its root; this runs before
    // children are built, so they find it set.
    if (!scope.scene && !scope.root) scope.root = go;
    // Comes after the nested build so the outer node wins: a template root with scale 2 under a
    // node with scale 3 ends at 3.
    ApplyOverrides(node, *go);
    if (!node.prefab) {
        AddComponents(node, file, *go, scope);
        for (const TemplateNode& child : node.children) Build(child, file, &go->transform(), scope, false);
    }
    return *go;
}

void TemplateBuilder::ApplyOverrides(const TemplateNode& node, GameObject& go) {
    if (node.name) go.SetName(*node.name);
    if (node.layer) go.SetLayer(*node.layer);
    if (node.active) go.SetActive(*node.active);
    Transform& t = go.transform();
    if (node.position) t.SetLocalPosition(*node.position);
    if (node.rotation) t.SetLocalRotation(*node.rotation);
    if (node.scale) t.SetLocalScale(*node.scale);
    if (RectTransform* rt = go.rectTransform()) {
        if (node.anchorMin) rt->anchorMin = *node.anchorMin;
        if (node.anchorMax) rt->anchorMax = *node.anchorMax;
        if (node.pivot) rt->pivot = *node.pivot;
        if (node.anchoredPosition) rt->anchoredPosition = *node.anchoredPosition;
        if (node.sizeDelta) rt->sizeDelta = *node.sizeDelta;
    }
}

void TemplateBuilder::AddComponents(const TemplateNode& node, const std::string& file, GameObject& go, Scope& scope) {
    static const FieldReadRules rules{{"type", "enabled"}, false};
    for (const TemplateComponent& tc : node.components) {
        std::unique_ptr<Component> owned = tc.type->create();
        owned->SetEnabled(tc.enabled);  // not attached yet: no callbacks
        Component& component = go.AttachComponent(std::move(owned), tc.type->callbacks);
        scene_.NoteSource(&component, &file, &tc.jsonPath);
        ContentContext ctx(file, tc.jsonPath);
        ctx.SetReferenceSink(
            [this, &scope](const std::string& path, std::function<void(GameObject&)> assign, const std::string& where) {
                pending_.push_back({&scope, path, std::move(assign), where});
            });
        ReadFields(tc.type->fields, tc.type->cast(&component), *tc.json, ctx, rules);
    }
}

void TemplateBuilder::ResolveReferences() {
    // Emptied up front, so nothing stays queued if a reference throws midway.
    std::vector<PendingReference> pending;
    pending.swap(pending_);
    for (PendingReference& ref : pending) {
        GameObject* target = Resolve(*ref.scope, ref.path);
        if (!target) throw ContentError(ref.where + ": dangling reference '" + ref.path + "'");
        ref.assign(*target);
    }
}

GameObject* TemplateBuilder::Resolve(const Scope& scope, const std::string& path) {
    if (!scope.scene) {
        if (path.empty()) return scope.root;
        Transform* found = scope.root->transform().Find(path);
        return found ? &found->gameObject() : nullptr;
    }
    if (path.empty()) return nullptr;
    const auto slash = path.find('/');
    // "Main Camera/Rig" has its slash at 11, giving the head "Main Camera" and the rest "Rig".
    // Without a slash, the head is the whole path.
    const std::string head = path.substr(0, slash);
    for (GameObject* root : scope.sceneRoots) {
        if (root->name() != head) continue;
        if (slash == std::string::npos) return root;
        // When this root lacks the rest of the path, the loop goes on to later roots of the same
        // name.
        if (Transform* found = root->transform().Find(path.substr(slash + 1))) return &found->gameObject();
    }
    return nullptr;
}

void TemplateBuilder::DestroyCreated() {
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
        if (GameObject* go = it->Get()) scene_.DestroyImmediate(go);
    }
    created_.clear();
    // The queued writers target components of the objects just destroyed, so they must not run
    // later.
    pending_.clear();
}

}  // namespace Engine
