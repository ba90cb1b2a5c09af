#include "engine/assets/Prefab.h"

#include <filesystem>

#include "engine/assets/ContentContext.h"
#include "engine/assets/TemplateBuilder.h"
#include "engine/assets/TemplateParser.h"
#include "engine/core/ContentLoad.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace Engine {

namespace {

constexpr const char* kPrototypeHolder = "[prototypes]";

// The inactive root that keeps every template's prototype out of the scene's life.
GameObject& PrototypeHolder(Scene& scene) {
    for (GameObject* root : scene.roots()) {
        if (root->name() == kPrototypeHolder && root->dontDestroyOnLoad() && !root->IsDestroyPending()) return *root;
    }
    // Inside a batch nothing wakes, so the holder is switched off before its first activation.
    scene.BeginBatch();
    GameObject& holder = scene.CreateObject(kPrototypeHolder);
    holder.SetActive(false);
    holder.SetDontDestroyOnLoad(true);
    scene.EndBatch();
    return holder;
}

}  // namespace

Prefab::Prefab(std::string path) : path_(std::move(path)) {}

Prefab::~Prefab() {
    if (GameObject* prototype = prototype_.Get()) prototype->scene()->DestroyImmediate(prototype);
}

void Prefab::Parse(nlohmann::json document) {
    document_ = std::move(document);
    ContentContext ctx(path_);
    if (!document_.is_object() || !document_.contains("template")) {
        ctx.Fail("a template file is {\"template\": {...}}");
    }
    for (auto it = document_.begin(); it != document_.end(); ++it) {
        if (it.key() == "template") continue;
        PathSegment segment(ctx, it.key());
        ctx.Fail("unknown key '" + it.key() + "' beside \"template\"");
    }
    TemplateParser parser(ctx);
    {
        PathSegment segment(ctx, "template");
        root_ = parser.ParseNode(document_["template"]);
    }
    if (!root_.name && !root_.prefab) root_.name = std::filesystem::path(path_).stem().string();
    parser.CheckReferences(root_);
}

void Prefab::DropDocument() {
    if (document_.is_null()) return;
    // Everything else the file says (names, placements, the tree itself) is in root_; for
    // a level that is most of what parsing it allocated. The fields are copied, not moved:
    // a move leaves them where the parse put them, among the rest, in pages that then
    // could not be handed back.
    std::vector<TemplateComponent*> entries;
    std::vector<TemplateNode*> pending{&root_};
    while (!pending.empty()) {
        TemplateNode* node = pending.back();
        pending.pop_back();
        for (TemplateComponent& entry : node->components) entries.push_back(&entry);
        for (TemplateNode& child : node->children) pending.push_back(&child);
    }
    componentFields_.reserve(entries.size());
    for (TemplateComponent* entry : entries) {
        componentFields_.push_back(*entry->json);
        entry->json = &componentFields_.back();
    }
    document_ = nullptr;
}

GameObject& Prefab::Instantiate(Transform* parent) const { return Build(parent, nullptr, nullptr); }

GameObject& Prefab::Instantiate(const glm::vec3& position, const glm::quat& rotation, Transform* parent) const {
    return Build(parent, &position, &rotation);
}

GameObject& Prefab::Build(Transform* parent, const glm::vec3* position, const glm::quat* rotation) const {
    // Building and waking a template is a content load: what fails there is the template's
    // fault and ends the run (ContentLoad), whoever asked for the copy.
    return ContentLoad::Run([&]() -> GameObject& { return BuildInBatch(parent, position, rotation); });
}

GameObject& Prefab::BuildInBatch(Transform* parent, const glm::vec3* position, const glm::quat* rotation) const {
    Scene& scene = parent ? *parent->gameObject().scene() : Runtime::Current().scene();
    scene.BeginBatch();
    TemplateBuilder builder(scene);
    GameObject* root = nullptr;
    try {
        root = &builder.BuildTemplate(root_, path_, parent);
        if (position) root->transform().SetPositionAndRotation(*position, *rotation);
        builder.ResolveReferences();
    } catch (...) {
        builder.DestroyCreated();
        scene.EndBatch();
        throw;
    }
    scene.EndBatch();
    return *root;
}

std::vector<const ComponentType*> Prefab::RootComponentTypes() const {
    std::vector<const ComponentType*> types;
    for (const TemplateComponent& c : root_.EffectiveComponents()) types.push_back(c.type);
    return types;
}

const Component* Prefab::RootComponentPrototype(const std::function<bool(const Component&)>& predicate) const {
    for (const auto& component : Prototype().components()) {
        if (predicate(*component)) return component.get();
    }
    return nullptr;
}

GameObject& Prefab::Prototype() const {
    Scene& scene = Runtime::Current().scene();
    if (GameObject* existing = prototype_.Get(); existing && existing->scene() == &scene) return *existing;
    GameObject& holder = PrototypeHolder(scene);
    prototype_.Reset(&Build(&holder.transform(), nullptr, nullptr));
    return *prototype_.Get();
}

}  // namespace Engine
