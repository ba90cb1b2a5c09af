// Content can neither reach outside its folder nor overwhelm the loaders: every file a
// loader opens for content stays inside the assets folder, and files too big or nested
// too deep are content errors naming the file and the JSON pointer, never a crash.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/AssetFiles.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/render/Material.h"
#include "engine/render/RenderContent.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiContent.h"
#include "tests/engine/assets/ContentFolder.h"

using namespace Engine;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

class AssetFilesTests : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterUiContent();
        RegisterRenderContent();
        Application::SetAssetsPath(folder.root());
        Texture::ClearCache();
        WritePng(folder.root() / "ui/sprites/In.png");
        WritePng(folder.outside() / "outside.png");
        folder.WriteOutside("outside.json", R"({"color": "#ffffff"})");
        fs::create_symlink(folder.outside() / "outside.png", folder.root() / "ui/sprites/Link.png");
        fs::create_symlink(folder.outside() / "outside.json", folder.root() / "Link.json");
    }
    void TearDown() override {
        Texture::ClearCache();
        Application::SetAssetsPath(saved_);
    }
    static void WritePng(const fs::path& file) {
        fs::create_directories(file.parent_path());
        const std::vector<uint8_t> pixels(2 * 2 * 4, 255);
        ASSERT_TRUE(stbi_write_png(file.string().c_str(), 2, 2, 4, pixels.data(), 8));
    }
    /// A template with one UI object carrying `component`.
    void WriteUiTemplate(const std::string& rel, const std::string& component) {
        folder.Write(rel, R"({"template": {"name": "Hud", "rect": true, "components": [)" + component + "]}}");
    }

    AssetsTesting::ContentFolder folder;
    fs::path saved_ = Application::assetsPath();
};

// Every path below leads out of the folder, one way or another.
std::vector<std::string> EscapingPaths(const fs::path& outside, const std::string& file) {
    return {"../" + file, "ui/sprites/../../../" + file, (outside / file).string()};
}

TEST_F(AssetFilesTests, EveryLoaderRefusesPathsLeavingTheFolder) {
    std::vector<std::string> pngs = EscapingPaths(folder.outside(), "outside.png");
    pngs.push_back("ui/sprites/Link.png");
    for (const std::string& path : pngs) {
        SCOPED_TRACE(path);
        EXPECT_THAT([&] { Texture::Load(path); }, ::testing::ThrowsMessage<ContentError>(HasSubstr("leaves the assets folder")));
        EXPECT_THAT([&] { Font::Get(path); }, ::testing::ThrowsMessage<MissingKeyError>(HasSubstr("leaves the assets folder")));
        // In a template the path is refused when the template loads, naming the field.
        WriteUiTemplate("sprite.json", R"({"type": "Image", "sprite": ")" + path + R"("})");
        EXPECT_THAT([] { Resources::LoadPrefab("sprite.json"); },
                    ::testing::ThrowsMessage<ContentError>(
                        HasSubstr("sprite.json: /template/components/0/sprite: " + path + ": path leaves the assets folder")));
        WriteUiTemplate("font.json", R"({"type": "Text", "font": ")" + path + R"("})");
        EXPECT_THAT([] { Resources::LoadPrefab("font.json"); },
                    ::testing::ThrowsMessage<ContentError>(HasSubstr("font.json: /template/components/0/font: ")));
        folder.Write("mesh.json", R"({"template": {"name": "M", "components": [{"type": "MeshRenderer", "mesh": "box",
                        "material": {"texture": ")" + path + R"("}}]}})");
        EXPECT_THAT([] { Resources::LoadPrefab("mesh.json"); },
                    ::testing::ThrowsMessage<ContentError>(HasSubstr("leaves the assets folder")));
        Resources::Clear();
        Resources::SetRoot(folder.root());
    }
    std::vector<std::string> materials = EscapingPaths(folder.outside(), "outside.json");
    materials.push_back("Link.json");
    for (const std::string& path : materials) {
        EXPECT_THAT([&] { Material::Load(path); }, ::testing::ThrowsMessage<ContentError>(HasSubstr("leaves the assets folder")))
            << path;
    }
}

TEST_F(AssetFilesTests, PathsInsideTheFolderStillLoad) {
    EXPECT_EQ(Texture::Load("ui/sprites/In.png").width, 2);
    WriteUiTemplate("ok.json", R"({"type": "Image", "sprite": "ui/sprites/../sprites/In.png"})");
    EXPECT_NO_THROW(Resources::LoadPrefab("ok.json"));
    // A missing sprite is caught at load too, not when the screen is first built.
    WriteUiTemplate("missing.json", R"({"type": "Image", "sprite": "ui/sprites/None.png"})");
    EXPECT_THAT([] { Resources::LoadPrefab("missing.json"); },
                ::testing::ThrowsMessage<ContentError>(HasSubstr("missing.json: /template/components/0/sprite: 'ui/sprites/None.png': file not found")));
}

std::string NestedChildren(int depth) {
    std::string json;
    for (int i = 0; i < depth; ++i) json += R"({"name": "n", "children": [)";
    json += "{}";
    for (int i = 0; i < depth; ++i) json += "]}";
    return json;
}

TEST_F(AssetFilesTests, ContentBeyondTheLimitsIsAnErrorNamingFileAndPointer) {
    // Far deeper than any stack survives when read recursively.
    folder.Write("deep.json", R"({"template": )" + NestedChildren(20000) + "}");
    // The document is level 1 and the template object level 2; each child adds an array
    // and an object, so the first value past the limit is a "children" array.
    std::string pointer = "/template";
    for (int level = 3; level + 1 <= AssetFiles::kMaxJsonDepth; level += 2) pointer += "/children/0";
    pointer += "/children";
    EXPECT_THAT([] { Resources::LoadPrefab("deep.json"); },
                ::testing::ThrowsMessage<ContentError>(HasSubstr("deep.json: " + pointer + ": nested too deeply")));
    // Deep nesting anywhere in a document counts, in arrays as in objects.
    folder.Write("data/deep.json", R"({"list": [1, )" + std::string(300, '[') + std::string(300, ']') + "]}");
    EXPECT_THAT([] { Resources::ReadJson("data/deep.json"); },
                ::testing::ThrowsMessage<ContentError>(HasSubstr("data/deep.json: /list/1/0/0/0/")));

    folder.Write("big.json", R"({"template": {"name": ")" + std::string(AssetFiles::kMaxFileBytes, 'x') + R"("}})");
    EXPECT_THAT([] { Resources::LoadPrefab("big.json"); },
                ::testing::ThrowsMessage<ContentError>(HasSubstr("big.json: file too large")));

    // A chain of templates, each placing the next one inside it.
    for (int i = 0; i < 40; ++i) {
        folder.Write("chain/" + std::to_string(i) + ".json",
                     R"({"template": {"name": "c", "children": [{"prefab": "chain/)" + std::to_string(i + 1) + R"(.json"}]}})");
    }
    folder.Write("chain/40.json", R"({"template": {"name": "end"}})");
    EXPECT_THAT([] { Resources::LoadPrefab("chain/0.json"); },
                ::testing::ThrowsMessage<ContentError>(HasSubstr("templates nested more than 16 deep")));
}

TEST_F(AssetFilesTests, NestingWellBeyondAuthoredContentStillLoads) {
    // Authored templates nest about a dozen objects deep; the limit leaves room for far more.
    folder.Write("tall.json", R"({"template": )" + NestedChildren(50) + "}");
    EXPECT_NO_THROW(Resources::LoadPrefab("tall.json"));
    for (int i = 0; i < 8; ++i) {
        folder.Write("chain/" + std::to_string(i) + ".json",
                     R"({"template": {"name": "c", "children": [{"prefab": "chain/)" + std::to_string(i + 1) + R"(.json"}]}})");
    }
    folder.Write("chain/8.json", R"({"template": {"name": "end"}})");
    EXPECT_NO_THROW(Resources::LoadPrefab("chain/0.json"));
}

}  // namespace
