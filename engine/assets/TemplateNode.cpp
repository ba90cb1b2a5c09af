/*
 * Answers questions about a parsed template tree without building it, and can fill a single
 * component on its own. An instance node may not carry components or children, so the Effective
 * methods take them from its template's root, repeating the step if that root is an instance too.
 * The path searches walk the tree through these methods, and so see nested content as part of one
 * tree.
 */
#include "engine/assets/TemplateNode.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ContentContext.h"
#include "engine/assets/FieldList.h"
#include "engine/assets/Prefab.h"

namespace Engine {

// The node's own name comes first, as an override does in a build. The last fallback must stay the
// same as the name TemplateBuilder gives an unnamed object.
std::string TemplateNode::EffectiveName() const {
    if (name) return *name;
    if (prefab) return prefab->name();
    return "GameObject";
}

bool TemplateNode::EffectiveRect() const { return prefab ? prefab->root().EffectiveRect() : rect; }

const std::vector<TemplateComponent>& TemplateNode::EffectiveComponents() const {
    return prefab ? prefab->root().EffectiveComponents() : components;
}

const std::vector<TemplateNode>& TemplateNode::EffectiveChildren() const {
    return prefab ? prefab->root().EffectiveChildren() : children;
}

namespace {

// The file the effective components and children of `node` are written in: a nested
// instance's come from its template's root (which may be an instance in turn).
std::string WrittenIn(const TemplateNode& node, std::string file) {
    // If the node is an instance of a.json, whose root is an instance of b.json, `file` becomes
    // a.json and then b.json. A plain node keeps the file passed in.
    for (const TemplateNode* n = &node; n->prefab; n = &n->prefab->root()) file = n->prefab->path();
    return file;
}

TemplateNodeAt FindBelow(const TemplateNode& node, const std::string& file, const std::string& path) {
    const std::string within = WrittenIn(node, file);
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (const TemplateNode& child : node.EffectiveChildren()) {
        if (child.EffectiveName() != head) continue;
        // The child stands in `within`, but if it is an instance, its own components come from
        // another file, which the second call finds.
        if (slash == std::string::npos) return {&child, WrittenIn(child, within)};
        // For "A/B", an "A" without a "B" gives no node, and the loop goes on to the next "A".
        if (TemplateNodeAt found = FindBelow(child, within, path.substr(slash + 1)); found.node) return found;
    }
    return {};
}

}  // namespace

TemplateNodeAt FindTemplateNode(const TemplateNode& root, const std::string& file, const std::string& path) {
    if (path.empty()) return {&root, WrittenIn(root, file)};
    return FindBelow(root, file, path);
}

std::unique_ptr<Component> ReadDetachedComponent(
    const TemplateComponent& entry, const std::string& file,
    const std::function<void(const std::string& path, std::function<void(GameObject&)> assign, const std::string& where)>&
        onReference) {
    // As the builder reads a component's fields.
    static const FieldReadRules rules{{"type", "enabled"}, false};
    std::unique_ptr<Component> component = entry.type->create();
    component->SetEnabled(entry.enabled);  // not attached: no callbacks
    ContentContext ctx(file, entry.jsonPath);
    ctx.SetReferenceSink(onReference);
    // Reads the JSON again through the entry's pointer, so the document or copy that owns it must
    // still be alive.
    ReadFields(entry.type->fields, entry.type->cast(component.get()), *entry.json, ctx, rules);
    return component;
}

// The first name is matched against the candidates themselves, and each recursion passes one level
// of children with the rest of the path: "A/B/C" goes on as "B/C" among the children of "A".
bool TemplatePathExists(const std::vector<const TemplateNode*>& candidates, const std::string& path) {
    if (path.empty()) return false;
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (const TemplateNode* node : candidates) {
        if (node->EffectiveName() != head) continue;
        if (slash == std::string::npos) return true;
        // Same-named siblings are tried in turn, as Transform::Find does.
        std::vector<const TemplateNode*> children;
        for (const TemplateNode& child : node->EffectiveChildren()) children.push_back(&child);
        if (TemplatePathExists(children, path.substr(slash + 1))) return true;
    }
    return false;
}

}  // namespace Engine
