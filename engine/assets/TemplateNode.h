#pragma once
// One object of a parsed template: what the JSON said, already checked, ready to be
// built into the scene any number of times. Owned by its Prefab (or by the scene
// loader while a scene is built); component fields stay as JSON, inside the owner's
// document or the copy it keeps of them, and are read again at every instantiation.
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class Component;
struct ComponentType;
class GameObject;
class Prefab;

/// One entry of a node's "components".
struct TemplateComponent {
    const ComponentType* type = nullptr;
    bool enabled = true;
    /// The component's JSON object (inside the owner's document, or its kept copy).
    const nlohmann::json* json = nullptr;
    /// JSON pointer of that object, for error messages.
    std::string jsonPath;
};

struct TemplateNode {
    /// Unset values keep the object's defaults (or, on a nested template, its root's values).
    std::optional<std::string> name;
    std::optional<int> layer;
    std::optional<bool> active;
    bool rect = false;

    // Transform (local)
    std::optional<glm::vec3> position;
    std::optional<glm::quat> rotation;
    std::optional<glm::vec3> scale;
    // RectTransform
    std::optional<glm::vec2> anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;

    std::vector<TemplateComponent> components;
    std::vector<TemplateNode> children;
    /// Set when the node is an instance of another template; the fields above then
    /// override that template's root.
    const Prefab* prefab = nullptr;
    std::string jsonPath;

    /// The name the built object gets.
    std::string EffectiveName() const;
    /// Whether the built object has a RectTransform.
    bool EffectiveRect() const;
    /// The components of the built object itself (a nested template's root's, if nested).
    const std::vector<TemplateComponent>& EffectiveComponents() const;
    /// The children of the built object (a nested template's root's, if nested).
    const std::vector<TemplateNode>& EffectiveChildren() const;
};

/// A node of a template tree and the file it is written in (a nested template's own).
struct TemplateNodeAt {
    const TemplateNode* node = nullptr;
    std::string file;
};

/// The node that `path` ("A/B", from the template root; "" is the root itself) names in
/// the tree built from `root` (written in `file`): the object Transform::Find would find
/// in the built copy, trying same-named siblings in turn. No node when nothing matches.
TemplateNodeAt FindTemplateNode(const TemplateNode& root, const std::string& file, const std::string& path);

/// The component `entry` describes, made and filled from its JSON as a build would, but
/// on its own: attached to no object, never woken. Each reference among its fields goes
/// to `onReference` (its path from the template root, the writer of the slot, and
/// "file: /json/path" of the field) instead of being wired. For questions to one part of
/// a large template (is this level playable?) without building all of it.
std::unique_ptr<Component> ReadDetachedComponent(
    const TemplateComponent& entry, const std::string& file,
    const std::function<void(const std::string& path, std::function<void(GameObject&)> assign, const std::string& where)>&
        onReference);

/// Whether `path` ("A/B", the way Transform::Find walks it) names an object among
/// `candidates` and their descendants; the empty path names nothing.
bool TemplatePathExists(const std::vector<const TemplateNode*>& candidates, const std::string& path);

}  // namespace Engine
