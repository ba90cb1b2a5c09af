// The render components as content writes them.
#include <gtest/gtest.h>

#include <filesystem>

#include <stb_image_write.h>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ContentContext.h"
#include "engine/core/Application.h"
#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/GradientBackdrop.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderContent.h"
#include "engine/render/Texture.h"

using namespace Engine;

namespace {

// Reads render components from JSON through the component registry, the way content files do, and
// checks the resulting fields or the error raised. Each test works in a temporary assets directory
// that SetUp installs and TearDown removes, because the assets path and the texture and material
// caches are shared across the process. Read looks up the registered type, attaches a new
// component to an inactive object and fills its fields under a made-up content path. The error
// tests then look for that path in the exception text.
class RenderContentTests : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderContent();
        saved_ = Application::assetsPath();
        // The test name keeps the directories of different tests apart. For a parameterized test
        // the name ends in a slash and the case index, so each case gets a nested directory of its
        // own.
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("plunger-rcontent-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_ / "textures");
        Application::SetAssetsPath(dir_);
        // Textures are loaded by relative path, so one cached under another assets directory must
        // not answer for a file of the same name here.
        Texture::ClearCache();
    }
    void TearDown() override {
        Texture::ClearCache();
        Material::ClearCache();
        Application::SetAssetsPath(saved_);
        std::filesystem::remove_all(dir_);
    }

    /// Builds the component `type` from `json` on a fresh inactive object.
    template <class T>
    T& Read(const std::string& type, const nlohmann::json& json) {
        const ComponentType* t = ComponentRegistry::Find(type);
        EXPECT_NE(t, nullptr) << type;
        GameObject& go = GameObject::Create(type);
        // The object stays inactive so that the component does not start running before its fields
        // are read.
        go.SetActive(false);
        Component& c = go.AttachComponent(t->create(), t->callbacks);
        // No such file is written. The path and the JSON pointer tell the reader where the data
        // claims to come from, and error messages quote them.
        ContentContext ctx("levels/Test.json", "/components/0");
        ReadFields(t->fields, t->cast(&c), json, ctx, FieldReadRules{{"type", "enabled"}, false});
        // The reference cast throws std::bad_cast if the type registered under this name is not a
        // T, so a wrong pairing fails the test instead of returning a mistyped reference.
        return dynamic_cast<T&>(c);
    }

    Runtime rt;
    std::filesystem::path saved_, dir_;
};

TEST_F(RenderContentTests, AMeshRendererReadsItsMeshAndInlineMaterials) {
    const uint8_t px[4] = {255, 255, 255, 128};
    // The image must be on disk before Read, since reading the second material loads it.
    // stbi_write_png returns 0 on failure.
    ASSERT_NE(stbi_write_png((dir_ / "textures/Smile.png").string().c_str(), 1, 1, 4, px, 4), 0);
    auto& r = Read<MeshRenderer>("MeshRenderer", nlohmann::json::parse(R"({
        "mesh": "capsule",
        "materials": [{"color": "#ff0000"}, {"texture": "textures/Smile.png", "unlit": true}],
        "shadowBlobRadius": 0.4})"));
    EXPECT_EQ(r.meshName(), "capsule");
    // Compares pointers, not contents: a built-in name must give the shared mesh rather than a
    // copy. The texture check below relies on the same idea, as loading a path again returns the
    // same Texture.
    EXPECT_EQ(r.mesh(), Mesh::Builtin("capsule"));
    ASSERT_EQ(r.materialCount(), 2);
    EXPECT_EQ(r.sharedMaterials()[0]->color(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(r.sharedMaterials()[1]->mainTexture(), &Texture::Load("textures/Smile.png"));
    EXPECT_TRUE(r.sharedMaterials()[1]->unlit);
    EXPECT_FLOAT_EQ(r.shadowBlobRadius, 0.4f);
}

// One faulty JSON object and the text its error message must contain, so that an author can find
// the offending value.
struct BadCase {
    const char* json;
    const char* mentions;
};

class RenderContentErrorTests : public RenderContentTests, public ::testing::WithParamInterface<BadCase> {};

TEST_P(RenderContentErrorTests, BadValuesNameTheFileAndTheProblem) {
    try {
        Read<MeshRenderer>("MeshRenderer", nlohmann::json::parse(GetParam().json));
        // Reached only if Read accepts the bad value. An exception of another type is not caught
        // here, and googletest reports it as a failure.
        FAIL() << "expected ContentError";
    } catch (const ContentError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("levels/Test.json"), std::string::npos) << what;
        EXPECT_NE(what.find(GetParam().mentions), std::string::npos) << what;
    }
}

// The cases cover an unknown mesh name, a missing texture file, an unknown key inside an inline
// material and a missing material file.
INSTANTIATE_TEST_SUITE_P(Cases, RenderContentErrorTests,
                         ::testing::Values(BadCase{R"({"mesh": "teapot"})", "teapot"},
                                           BadCase{R"({"materials": [{"texture": "textures/None.png"}]})",
                                                   "textures/None.png"},
                                           BadCase{R"({"materials": [{"shine": 1}]})", "shine"},
                                           BadCase{R"({"material": "materials/Missing.json"})",
                                                   "materials/Missing.json"}));

TEST_F(RenderContentTests, CameraBackdropAndParticlesReadTheirFields) {
    auto& cam = Read<Camera>("Camera", nlohmann::json::parse(
                                           R"({"fieldOfView": 55, "farClipPlane": 300, "tag": "MainCamera",
                                               "backgroundColor": "#336699"})"));
    EXPECT_FLOAT_EQ(cam.fieldOfView, 55.0f);
    EXPECT_FLOAT_EQ(cam.farClipPlane, 300.0f);
    // The JSON has no isMain key; the MainCamera tag is what sets the flag.
    EXPECT_TRUE(cam.isMain);
    // The last hex pair is blue: 0x99 is 153, and 153 / 255 = 0.6.
    EXPECT_NEAR(cam.backgroundColor.b, 0x99 / 255.0f, 1e-6f);

    // One colour is written as a hex string and the other as an array, so both notations are read.
    // ColorAt runs from bottom at 0 to top at 1, and halfway it gives the even mix (0.5, 0, 0.5,
    // 1).
    auto& bd = Read<GradientBackdrop>("GradientBackdrop", nlohmann::json::parse(R"({"top": "#0000ff", "bottom": [1, 0, 0, 1]})"));
    EXPECT_EQ(bd.ColorAt(1.0f), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(bd.ColorAt(0.0f), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(bd.ColorAt(0.5f), glm::vec4(0.5f, 0, 0.5f, 1));

    // A range field takes either a pair or a single number: [0.4, 0.8] becomes min and max, while
    // 3 sets both ends to 3. The shape and render mode are given by their enum names.
    auto& ps = Read<ParticleSystem>("ParticleSystem", nlohmann::json::parse(R"({
        "duration": 0.6, "looping": false, "bursts": [{"time": 0, "count": 30}, {"time": 0.2, "count": 5}],
        "startLifetime": [0.4, 0.8], "startSpeed": 3, "shape": "Cone", "renderMode": "Sphere",
        "startColors": ["#ffb13b", "#ff6a3d"], "gravityModifier": 0.6})"));
    EXPECT_FLOAT_EQ(ps.duration, 0.6f);
    ASSERT_EQ(ps.bursts.size(), 2u);
    EXPECT_EQ(ps.bursts[1].count, 5);
    EXPECT_FLOAT_EQ(ps.bursts[1].time, 0.2f);
    EXPECT_FLOAT_EQ(ps.startLifetime.min, 0.4f);
    EXPECT_FLOAT_EQ(ps.startLifetime.max, 0.8f);
    EXPECT_FLOAT_EQ(ps.startSpeed.min, 3.0f);
    EXPECT_FLOAT_EQ(ps.startSpeed.max, 3.0f);
    EXPECT_EQ(ps.shape, ParticleSystem::Shape::Cone);
    EXPECT_EQ(ps.renderMode, ParticleSystem::RenderMode::Sphere);
    EXPECT_EQ(ps.startColors.size(), 2u);
}

}  // namespace
