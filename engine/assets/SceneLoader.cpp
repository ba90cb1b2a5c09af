/*
 * Turns a scene file into live objects in two stages. Parse reads the file and checks its keys,
 * name, nodes and references without touching the runtime; LoadNow then hands the runtime a
 * callback that creates the objects and wires their references. The active scene's name is
 * process-wide state, replaced once a build has succeeded.
 */
#include "engine/assets/SceneLoader.h"

#include "engine/assets/ContentContext.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TemplateBuilder.h"
#include "engine/assets/TemplateParser.h"
#include "engine/core/ContentLoad.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Runtime.h"

namespace Engine {

namespace {
std::string& ActiveName() {
    static std::string name;
    return name;
}

const ProcessState::Registration registration{"SceneLoader", ProcessState::Layer::Engine, [] { ActiveName().clear(); },
                                              [] { return ActiveName().empty(); }};
}  // namespace

void SceneLoader::Load(const std::string& relPath) {
    // Reading and building the scene, its objects waking, is one content load (ContentLoad).
    ContentLoad::Run([&] { LoadNow(relPath); });
}

struct SceneLoader::Parsed {
    /// The file; the objects' component entries point into it.
    nlohmann::json document;
    std::string name;
    std::vector<TemplateNode> objects;
};

void SceneLoader::Check(const std::string& relPath) { Parse(relPath); }

SceneLoader::Parsed SceneLoader::Parse(const std::string& relPath) {
    // Moving the result out keeps the component entries' pointers good, since a moved json hands
    // over its heap storage; a copy would leave them pointing into the old document.
    Parsed parsed;
    parsed.document = Resources::ReadJson(relPath);
    const nlohmann::json& document = parsed.document;
    std::string& name = parsed.name;
    std::vector<TemplateNode>& objects = parsed.objects;
    ContentContext ctx(relPath);
    if (!document.is_object()) ctx.Fail("a scene file is {\"scene\": \"name\", \"objects\": [...]}");
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (it.key() == "scene" || it.key() == "objects") continue;
        PathSegment segment(ctx, it.key());
        ctx.Fail("unknown key '" + it.key() + "'");
    }
    {
        auto it = document.find("scene");
        if (it == document.end()) ctx.Fail("a scene file needs \"scene\": its name");
        PathSegment segment(ctx, "scene");
        FieldCodec<std::string>::Read(name, *it, ctx);
    }

    TemplateParser parser(ctx);
    // A file without "objects" is accepted and gives a scene with no objects.
    if (auto it = document.find("objects"); it != document.end()) {
        PathSegment segment(ctx, "objects");
        if (!it->is_array()) ctx.Fail(std::string("expected an array, found ") + Detail::KindOf(*it));
        for (size_t i = 0; i < it->size(); ++i) {
            PathSegment index(ctx, i);
            objects.push_back(parser.ParseNode((*it)[i]));
        }
    }
    // Has to wait until the whole array is parsed, because a path may start with a root listed
    // later.
    parser.CheckSceneReferences(objects);
    return parsed;
}

void SceneLoader::LoadNow(const std::string& relPath) {
    const Parsed parsed = Parse(relPath);
    const std::vector<TemplateNode>& objects = parsed.objects;
    const std::string& name = parsed.name;
    Runtime& runtime = Runtime::Current();
    runtime.LoadScene([&] {
        TemplateBuilder builder(runtime.scene());
        try {
            builder.BuildScene(objects, relPath);
            builder.ResolveReferences();
        } catch (...) {
            // The scene owns what was built, so the objects would outlive the builder; they are
            // removed before the error travels on.
            builder.DestroyCreated();
            throw;
        }
        // Reached only when building and wiring both succeeded, so a failed load keeps the earlier
        // name.
        ActiveName() = name;
    });
}

const std::string& SceneLoader::activeSceneName() { return ActiveName(); }

}  // namespace Engine
