// Materials: property ids, and per-renderer instances, so fading one enemy or rope does
// not recolour every other object built from the same material.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

using namespace Engine;

namespace {

// Checks how material values are addressed and who shares them. Shader turns property names into
// ids, and a Material keeps colours, floats and textures under those ids. A MeshRenderer starts
// out pointing at shared materials and makes its own copy of one when it is asked for a material
// to change, so the tests edit one renderer and then look at its sibling and at the asset. The
// last tests load materials from JSON in a temporary assets folder, where the material cache has
// to be cleared around each test.
TEST(ShaderTests, PropertyIdsAreStableAndDistinct) {
    const int color = Shader::PropertyToID("_Color");
    const int tex = Shader::PropertyToID("_MainTex");
    const int custom = Shader::PropertyToID("_RimStrength");
    EXPECT_NE(color, tex);
    EXPECT_NE(color, custom);
    EXPECT_NE(tex, custom);
    EXPECT_EQ(Shader::PropertyToID("_Color"), color);
    // The string is put together at run time, so the lookup has to compare the text and not the
    // address of a literal.
    EXPECT_EQ(Shader::PropertyToID(std::string("_Main") + "Tex"), tex);
    EXPECT_EQ(Shader::ColorID(), color);
    EXPECT_EQ(Shader::MainTexID(), tex);
    EXPECT_NE(Shader::PropertyToID("_color"), color);  // names are case-sensitive
    EXPECT_EQ(Shader::IDToName(custom), "_RimStrength");
    EXPECT_THROW(Shader::IDToName(-1), OutOfRangeError);
}

TEST(MaterialPropertyTests, ColourFloatAndTextureLiveUnderTheirIds) {
    Material m({0.2f, 0.4f, 0.6f, 1.0f});
    EXPECT_EQ(m.GetColor(Shader::ColorID()), glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
    const int glow = Shader::PropertyToID("_Glow");
    EXPECT_FALSE(m.HasFloat(glow));
    m.SetFloat(glow, 2.5f);
    EXPECT_FLOAT_EQ(m.GetFloat(glow), 2.5f);
    const int tint = Shader::PropertyToID("_Tint");
    m.SetColor(tint, {1, 0, 0, 0.5f});
    EXPECT_EQ(m.GetColor(tint), glm::vec4(1, 0, 0, 0.5f));
    EXPECT_EQ(m.color(), glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));  // other colours leave the main one alone
    // The tint's alpha of 0.5 does not count; only the main colour's alpha decides, as the next
    // two lines show.
    EXPECT_FALSE(m.isTransparent());
    m.SetColor({1, 1, 1, 0.5f});
    EXPECT_TRUE(m.isTransparent());
    auto tex = Texture::FromPixels(1, 1, {1, 2, 3, 4});
    m.SetTexture(Shader::MainTexID(), tex.get());
    EXPECT_EQ(m.mainTexture(), tex.get());
}

// The Runtime member gives each test its own world to create objects in.
class RendererMaterialTests : public ::testing::Test {
protected:
    // Passing the same shared_ptr to several renderers is what makes them siblings: setting it
    // copies nothing.
    MeshRenderer& MakeRenderer(const std::string& name, std::vector<std::shared_ptr<Material>> mats) {
        auto& r = GameObject::Create(name).AddComponent<MeshRenderer>();
        r.SetMeshName("sphere");
        r.SetSharedMaterials(mats);
        return r;
    }
    Runtime rt;
};

TEST_F(RendererMaterialTests, RecolouringOneRendererLeavesItsSiblingsAndTheAssetAlone) {
    auto shared = std::make_shared<Material>(glm::vec4(0, 1, 0, 1), "Green");
    MeshRenderer& a = MakeRenderer("A", {shared});
    MeshRenderer& b = MakeRenderer("B", {shared});
    EXPECT_EQ(a.sharedMaterial(), b.sharedMaterial());

    // The first material() call makes the copy for slot 0, and the red goes into that copy.
    a.material().SetColor({1, 0, 0, 1});

    EXPECT_EQ(a.material().color(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(b.sharedMaterial()->color(), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(shared->color(), glm::vec4(0, 1, 0, 1));
    // The instance is made once and then kept: later calls see the change.
    EXPECT_EQ(&a.material(), &a.material());
    // Once a slot has an instance, sharedMaterial() returns the instance and no longer the asset.
    EXPECT_EQ(a.sharedMaterial().get(), &a.material());
    EXPECT_TRUE(a.HasInstance(0));
    // B was only read through sharedMaterial(), which must not create an instance.
    EXPECT_FALSE(b.HasInstance(0));
    // B's own instance starts from the asset, not from A's change.
    EXPECT_EQ(b.material().color(), glm::vec4(0, 1, 0, 1));
}

TEST_F(RendererMaterialTests, MaterialsInstancesEverySlotAndTheSecondCarriesTheFaceTexture) {
    auto body = std::make_shared<Material>(glm::vec4(1, 0.5f, 0, 1), "Body");
    auto face = std::make_shared<Material>(glm::vec4(1), "Face");
    MeshRenderer& a = MakeRenderer("EnemyA", {body, face});
    MeshRenderer& b = MakeRenderer("EnemyB", {body, face});
    // 2 x 2 texels of 4 bytes each make the 16 bytes.
    auto excited = Texture::FromPixels(2, 2, std::vector<uint8_t>(16, 200), "excited");

    // One call returns the renderer's own material for both slots, in slot order, so index 1 is
    // the face.
    std::vector<Material*> mats = a.materials();
    ASSERT_EQ(mats.size(), 2u);
    mats[1]->SetTexture(Shader::PropertyToID("_MainTex"), excited.get());

    EXPECT_EQ(a.sharedMaterials()[1]->mainTexture(), excited.get());
    EXPECT_EQ(b.sharedMaterials()[1]->mainTexture(), nullptr);
    EXPECT_EQ(face->mainTexture(), nullptr);
    // material(1) must hand back the instance that materials() made, not a second copy.
    EXPECT_EQ(&a.material(1), mats[1]);
    // Two slots, so the valid indices are 0 and 1.
    EXPECT_THROW(a.material(2), OutOfRangeError);
}

TEST_F(RendererMaterialTests, SettingASharedMaterialDropsTheInstance) {
    auto first = std::make_shared<Material>(glm::vec4(1), "First");
    auto second = std::make_shared<Material>(glm::vec4(0, 0, 1, 1), "Second");
    MeshRenderer& r = MakeRenderer("R", {first});
    r.material().SetColor({1, 0, 0, 1});
    // The red instance made from the first material must go, or the renderer would keep showing it
    // in place of the new one.
    r.SetSharedMaterial(second);
    EXPECT_FALSE(r.HasInstance(0));
    EXPECT_EQ(r.sharedMaterial(), second);
    // This makes a fresh instance, now from the second material, whose blue must stay as it was.
    r.material().SetColor({0, 0, 0, 1});
    EXPECT_EQ(second->color(), glm::vec4(0, 0, 1, 1));
}

TEST_F(RendererMaterialTests, AnUnknownMeshNameIsRefusedByName) {
    auto& r = GameObject::Create("R").AddComponent<MeshRenderer>();
    try {
        r.SetMeshName("teapot");
        // Without this the test would pass when nothing is thrown, since the checks sit in the
        // catch block.
        FAIL() << "expected MissingKeyError";
    } catch (const MissingKeyError& e) {
        EXPECT_NE(std::string(e.what()).find("teapot"), std::string::npos);
    }
}

// Points the global assets path at a temporary folder for one test and puts the old path back
// afterwards.
class MaterialAssetTests : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Application::assetsPath();
        // The test's name is part of the folder name, so the tests of this fixture don't write
        // into each other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("plunger-material-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_ / "materials");
        Application::SetAssetsPath(dir_);
        // Materials are cached by path, so one loaded earlier under the same relative path would
        // otherwise be returned instead of the file written here.
        Material::ClearCache();
    }
    void TearDown() override {
        // Cleared here too, so that no later test is handed a material read from this folder.
        Material::ClearCache();
        Application::SetAssetsPath(saved_);
        std::filesystem::remove_all(dir_);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before Load
    // reads it. The path is relative to the temporary folder, and its subfolder must already
    // exist.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }

    std::filesystem::path saved_, dir_;
};

TEST_F(MaterialAssetTests, AnAssetIsReadOnceAndSharedByPath) {
    Write("materials/Ground.json", R"({"color": "#ff8000", "unlit": true, "floats": {"_Glow": 0.5}})");
    auto a = Material::Load("materials/Ground.json");
    auto b = Material::Load("materials/Ground.json");
    // Compares the pointers: both calls must return the same object, not two equal ones.
    EXPECT_EQ(a, b);
    EXPECT_NEAR(a->color().r, 1.0f, 1e-6f);
    // Hex 80 is 128, and the channel is simply divided by 255, giving about 0.502 with no gamma
    // conversion.
    EXPECT_NEAR(a->color().g, 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(a->color().b, 0.0f, 1e-6f);
    EXPECT_TRUE(a->unlit);
    EXPECT_FLOAT_EQ(a->GetFloat(Shader::PropertyToID("_Glow")), 0.5f);
}

TEST_F(MaterialAssetTests, BadAssetsNameTheFileAndField) {
    // The key the loader knows is "color". An unknown key is an error, so a misspelt field can't
    // slip by and leave a default in place.
    Write("materials/Bad.json", R"({"colour": "#ff8000"})");
    try {
        Material::Load("materials/Bad.json");
        FAIL() << "expected ContentError";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("materials/Bad.json"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("colour"), std::string::npos);
    }
    try {
        // A file that doesn't exist raises the same error type as one with bad content.
        Material::Load("materials/Missing.json");
        FAIL() << "expected ContentError";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("materials/Missing.json"), std::string::npos);
    }
}

}  // namespace
