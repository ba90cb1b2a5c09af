#pragma once
// Reads the JSON of template objects into TemplateNodes and checks everything that can
// be checked before anything is built: keys, component types, field names and value
// kinds, nested templates, and that every reference path names an object of the tree.
// Used by Prefab and SceneLoader for one file at a time; owns nothing but its notes.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/ContentContext.h"
#include "engine/assets/TemplateNode.h"

namespace Engine {

class TemplateParser {
public:
    /// Takes over the context's reference sink to note every reference for CheckReferences.
    explicit TemplateParser(ContentContext& ctx);

    /// Parses the object node `json` sitting at the context's current path.
    TemplateNode ParseNode(const nlohmann::json& json);

    /// Fails on the first noted reference that names no object under a template whose
    /// root is `root` (the empty path names the root itself).
    void CheckReferences(const TemplateNode& root) const;
    /// The same for a scene: a path starts with the name of one of its root objects.
    void CheckSceneReferences(const std::vector<TemplateNode>& objects) const;

private:
    struct NotedReference {
        std::string path;
        std::string where;
    };

    TemplateComponent ParseComponent(const nlohmann::json& json);
    void ParseTransform(const nlohmann::json& json, TemplateNode& node);
    void ParseRectTransform(const nlohmann::json& json, TemplateNode& node);
    glm::vec3 ReadScale(const nlohmann::json& json);
    int ReadLayer(const nlohmann::json& json);
    void CheckPaths(const std::vector<const TemplateNode*>& candidates, bool emptyIsRoot) const;

    ContentContext& ctx_;
    std::vector<NotedReference> references_;
};

}  // namespace Engine
