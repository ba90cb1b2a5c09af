/*
 * Turns template JSON into TemplateNode trees, checking keys, value types and component fields on
 * the way, so that content errors show up before anything is built. ParseNode calls itself for
 * children, while the shared context tracks the JSON path used in messages. References are only
 * noted during parsing, by a sink set in the constructor; the caller runs CheckReferences or
 * CheckSceneReferences afterwards, when the whole tree is known. Component fields are not stored
 * as values: a node keeps pointers into the JSON, which must therefore outlive it.
 */
#include "engine/assets/TemplateParser.h"

#include <algorithm>
#include <initializer_list>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldList.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"

namespace Engine {

namespace {

// `key` is a std::string, so == compares the text and not the pointers.
bool OneOf(const std::string& key, std::initializer_list<const char*> keys) {
    return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; });
}

void RequireObject(const nlohmann::json& json, FieldContext& ctx) {
    if (!json.is_object()) ctx.Fail(std::string("expected an object, found ") + Detail::KindOf(json));
}

void RejectUnknownKeys(const nlohmann::json& json, FieldContext& ctx, std::initializer_list<const char*> keys) {
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (OneOf(it.key(), keys)) continue;
        // Pushed so that the error names the offending key's own path; there is no matching pop
        // because Fail ends the parse.
        ctx.Push(it.key());
        ctx.Fail("unknown key '" + it.key() + "'");
    }
}

// Unset means the key is absent. A key that is present goes to the codec whatever its value, so a
// JSON null is not treated as missing here.
template <class V>
std::optional<V> ReadOptional(const nlohmann::json& json, const char* key, FieldContext& ctx) {
    auto it = json.find(key);
    if (it == json.end()) return std::nullopt;
    PathSegment segment(ctx, key);
    V value{};
    FieldCodec<V>::Read(value, *it, ctx);
    return value;
}

}  // namespace

TemplateParser::TemplateParser(ContentContext& ctx) : ctx_(ctx) {
    // The function that would write the slot is dropped, as no object exists yet; only the path
    // and the place it was written are kept. The sink captures `this`, so the parser must stay in
    // place for as long as the context reads fields.
    ctx_.SetReferenceSink([this](const std::string& path, std::function<void(GameObject&)>, const std::string& where) {
        references_.push_back({path, where});
    });
}

// The order of steps matters: "prefab" is read first because it decides which keys are allowed and
// where `rect` comes from, and `rect` must be settled before either transform block is accepted.
TemplateNode TemplateParser::ParseNode(const nlohmann::json& json) {
    RequireObject(json, ctx_);
    RejectUnknownKeys(
        json, ctx_,
        {"name", "layer", "active", "rect", "transform", "rectTransform", "components", "children", "prefab"});
    TemplateNode node;
    node.jsonPath = ctx_.jsonPath();

    if (auto it = json.find("prefab"); it != json.end()) {
        PathSegment segment(ctx_, "prefab");
        if (!it->is_string()) ctx_.Fail(std::string("expected a template path, found ") + Detail::KindOf(*it));
        node.prefab = ctx_.LoadNestedPrefab(it->get<std::string>());
    }
    if (node.prefab) {
        // The builder ignores these three on an instance, so they are refused here instead of
        // being silently lost.
        for (const char* key : {"rect", "components", "children"}) {
            if (!json.contains(key)) continue;
            PathSegment keySegment(ctx_, key);
            ctx_.Fail(std::string("\"") + key +
                      "\" is not allowed on an instance of another template; change that template instead");
        }
    }

    node.name = ReadOptional<std::string>(json, "name", ctx_);
    if (auto it = json.find("layer"); it != json.end()) {
        PathSegment segment(ctx_, "layer");
        node.layer = ReadLayer(*it);
    }
    node.active = ReadOptional<bool>(json, "active", ctx_);

    const std::optional<bool> rectKey = ReadOptional<bool>(json, "rect", ctx_);
    const bool hasRectTransform = json.contains("rectTransform");
    if (node.prefab) {
        // An instance takes the kind of transform its template's root has; this also makes the
        // checks below accept the matching block. A "rect" key never gets this far on an instance.
        node.rect = node.prefab->root().EffectiveRect();
    } else {
        // Comparing the optional with false is true only when the key is present and false; an
        // absent key does not match.
        if (rectKey == false && hasRectTransform) {
            PathSegment segment(ctx_, "rectTransform");
            ctx_.Fail("\"rectTransform\" on an object with \"rect\": false");
        }
        // Without a "rect" key, having a "rectTransform" block is enough to make a rect object;
        // "rect": true alone also does, and with neither key the object is plain.
        node.rect = rectKey.value_or(hasRectTransform);
    }
    if (auto it = json.find("transform"); it != json.end()) {
        PathSegment segment(ctx_, "transform");
        if (node.rect) ctx_.Fail("a rect object is placed by \"rectTransform\", not \"transform\"");
        ParseTransform(*it, node);
    }
    if (auto it = json.find("rectTransform"); it != json.end()) {
        PathSegment segment(ctx_, "rectTransform");
        if (!node.rect) ctx_.Fail("\"rectTransform\" on an object without a rect transform");
        ParseRectTransform(*it, node);
    }

    if (auto it = json.find("components"); it != json.end()) {
        PathSegment segment(ctx_, "components");
        if (!it->is_array()) ctx_.Fail(std::string("expected an array, found ") + Detail::KindOf(*it));
        node.components.reserve(it->size());
        for (size_t i = 0; i < it->size(); ++i) {
            PathSegment index(ctx_, i);
            node.components.push_back(ParseComponent((*it)[i]));
        }
    }
    if (auto it = json.find("children"); it != json.end()) {
        PathSegment segment(ctx_, "children");
        if (!it->is_array()) ctx_.Fail(std::string("expected an array, found ") + Detail::KindOf(*it));
        // Reserved: moving whole subtrees as the list grows was a tenth of reading a template.
        node.children.reserve(it->size());
        for (size_t i = 0; i < it->size(); ++i) {
            PathSegment index(ctx_, i);
            node.children.push_back(ParseNode((*it)[i]));
        }
    }
    return node;
}

TemplateComponent TemplateParser::ParseComponent(const nlohmann::json& json) {
    RequireObject(json, ctx_);
    TemplateComponent component;
    // Points at the element inside the caller's document, not at a copy, so the array must not be
    // changed or freed while the node is in use.
    component.json = &json;
    component.jsonPath = ctx_.jsonPath();

    auto type = json.find("type");
    if (type == json.end()) ctx_.Fail("a component needs a \"type\"");
    {
        PathSegment segment(ctx_, "type");
        if (!type->is_string())
            ctx_.Fail(std::string("expected a component type name, found ") + Detail::KindOf(*type));
        component.type = ComponentRegistry::Find(type->get<std::string>());
        if (!component.type) ctx_.Fail("unknown component type '" + type->get<std::string>() + "'");
    }
    if (auto enabled = ReadOptional<bool>(json, "enabled", ctx_)) component.enabled = *enabled;

    static const FieldReadRules rules{{"type", "enabled"}, false};
    // Runs the field reader with no target object, to check the values and let the sink note
    // references. The builder reads the same JSON with the same rules into a real component.
    // "type" and "enabled" are listed because they were handled above.
    ReadFields(component.type->fields, nullptr, json, ctx_, rules);
    return component;
}

void TemplateParser::ParseTransform(const nlohmann::json& json, TemplateNode& node) {
    RequireObject(json, ctx_);
    RejectUnknownKeys(json, ctx_, {"position", "rotation", "scale"});
    node.position = ReadOptional<glm::vec3>(json, "position", ctx_);
    node.rotation = ReadOptional<glm::quat>(json, "rotation", ctx_);
    if (auto it = json.find("scale"); it != json.end()) {
        PathSegment segment(ctx_, "scale");
        node.scale = ReadScale(*it);
    }
}

// Rotation and scale go into the same node fields that ParseTransform fills. The two cannot
// overwrite each other, since ParseNode accepts "transform" only on a plain object and
// "rectTransform" only on a rect one.
void TemplateParser::ParseRectTransform(const nlohmann::json& json, TemplateNode& node) {
    RequireObject(json, ctx_);
    RejectUnknownKeys(json, ctx_,
                      {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta", "rotation", "scale"});
    node.anchorMin = ReadOptional<glm::vec2>(json, "anchorMin", ctx_);
    node.anchorMax = ReadOptional<glm::vec2>(json, "anchorMax", ctx_);
    node.pivot = ReadOptional<glm::vec2>(json, "pivot", ctx_);
    node.anchoredPosition = ReadOptional<glm::vec2>(json, "anchoredPosition", ctx_);
    node.sizeDelta = ReadOptional<glm::vec2>(json, "sizeDelta", ctx_);
    node.rotation = ReadOptional<glm::quat>(json, "rotation", ctx_);
    if (auto it = json.find("scale"); it != json.end()) {
        PathSegment segment(ctx_, "scale");
        node.scale = ReadScale(*it);
    }
}

// A single number scales evenly: 2 gives (2, 2, 2). Other values go through the vector codec,
// starting from a scale of 1 on each axis.
glm::vec3 TemplateParser::ReadScale(const nlohmann::json& json) {
    if (json.is_number()) return glm::vec3(json.get<float>());
    glm::vec3 scale{1.0f};
    FieldCodec<glm::vec3>::Read(scale, json, ctx_);
    return scale;
}

// Accepts a layer by name or by number. A name that gives a negative layer is an error, and so is
// a number written with a fraction part, even 3.0, as JSON keeps that as a float.
int TemplateParser::ReadLayer(const nlohmann::json& json) {
    if (json.is_string()) {
        const int layer = GameObject::NameToLayer(json.get<std::string>());
        if (layer < 0) ctx_.Fail("unknown layer '" + json.get<std::string>() + "'");
        return layer;
    }
    if (!json.is_number_integer())
        ctx_.Fail(std::string("expected a layer number or name, found ") + Detail::KindOf(json));
    // Read wide and range-checked before narrowing: 4294967296 cast straight to a 32-bit int would
    // become 0 and pass as a valid layer.
    const auto layer = json.get<long long>();
    if (layer < 0 || layer >= GameObject::LayerCount) {
        ctx_.Fail("layer " + std::to_string(layer) + " out of range 0.." + std::to_string(GameObject::LayerCount - 1));
    }
    return static_cast<int>(layer);
}

// Paths start below the root, so its children are the candidates and its own name is not part of a
// path. With "Rig/Arm", "Rig" must be a child of the root. Effective children are used so that a
// root that is itself an instance works too.
void TemplateParser::CheckReferences(const TemplateNode& root) const {
    std::vector<const TemplateNode*> children;
    for (const TemplateNode& child : root.EffectiveChildren()) children.push_back(&child);
    CheckPaths(children, true);
}

// Here the first name of a path is one of the scene's root objects, so the objects themselves are
// the candidates.
void TemplateParser::CheckSceneReferences(const std::vector<TemplateNode>& objects) const {
    std::vector<const TemplateNode*> roots;
    for (const TemplateNode& object : objects) roots.push_back(&object);
    CheckPaths(roots, false);
}

// Stops at the first reference that names nothing. An empty path is accepted in a template, where
// it means the root, but not in a scene, which has no single root; TemplateBuilder::Resolve makes
// the same distinction.
void TemplateParser::CheckPaths(const std::vector<const TemplateNode*>& candidates, bool emptyIsRoot) const {
    for (const NotedReference& ref : references_) {
        if (ref.path.empty() ? emptyIsRoot : TemplatePathExists(candidates, ref.path)) continue;
        throw ContentError(ref.where + ": dangling reference '" + ref.path + "': no such object in " +
                           (emptyIsRoot ? "the template" : "the scene"));
    }
}

}  // namespace Engine
