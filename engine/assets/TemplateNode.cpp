#include "engine/assets/TemplateNode.h"

#include "engine/assets/Prefab.h"

namespace Engine {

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
