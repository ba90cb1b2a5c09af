// Animators authored in templates: fields, the controller loaded with the template, and
// the errors a broken controller or chain gives at load time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/anim/AnimContent.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Exceptions.h"
#include "tests/engine/anim/AnimTestSupport.h"

using namespace Engine;
using ::testing::HasSubstr;

namespace {

// Checks that an Animator described in a template file comes out of loading with its fields set,
// its controller ready and its errors reported. Each test writes JSON into a temporary assets
// folder, loads the template through Resources, and then looks at the instance or at the
// ContentError. kWalker is the controller the good cases share: one looping clip that moves Leg by
// 1 along x in a second, and a bool that starts as true. The last test rewrites that file between
// a listing and a load.
const char* kWalker = R"({
  "parameters": [{"name": "isWalk", "type": "bool", "default": true}],
  "clips": [{"name": "walk", "length": 1, "loop": true, "tracks": [{"path": "Leg", "position": [[0, 0,0,0], [1, 1,0,0]]}]}],
  "states": [{"name": "Walk", "clip": "walk"}]})";

// Puts the given fields after the component type, so they are written without outer braces and
// must not be empty, or the JSON would end in a stray comma. The child is named Leg because the
// clip in kWalker looks for that path.
std::string Template(const std::string& animatorFields) {
    return R"({"template": {"name": "Walker", "components": [{"type": "Animator", )" + animatorFields +
           R"(}], "children": [{"name": "Leg"}]}})";
}

// The base class builds the runtime first, then the assets member makes its folder the resource
// root, and only then can the constructor body write the shared controller. Teardown runs the
// other way round, so the folder and the loaded controllers go while the runtime still exists.
struct AnimContentFixture : AnimTest::AnimFixture {
    AnimTest::AssetsFolder assets;
    AnimContentFixture() {
        RegisterAnimContent();
        assets.Write("animators/Walker.controller.json", kWalker);
    }
};

}  // namespace

TEST_F(AnimContentFixture, TemplateAnimatorPlaysItsControllerWithItsFields) {
    assets.Write("enemies/Walker.json",
                 Template(R"("controller": "animators/Walker.controller.json", "speed": 2, "applyRootMotion": true,
                             "ikChains": [{"goal": "RightHand", "upper": "Arm", "lower": "Forearm", "end": "Hand",
                                           "bendHint": [0, 0, -1]}])"));
    GameObject& walker = Resources::LoadPrefab("enemies/Walker.json")->Instantiate();
    auto* animator = walker.GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->controller, "animators/Walker.controller.json");
    // The test never sets a controller by hand, so a non-null one here was loaded through the path
    // in the template.
    ASSERT_NE(animator->runtimeAnimatorController(), nullptr);
    EXPECT_FLOAT_EQ(animator->speed, 2.0f);
    EXPECT_TRUE(animator->applyRootMotion);
    ASSERT_EQ(animator->ikChains.size(), 1u);
    EXPECT_EQ(animator->ikChains[0].goal, AvatarIKGoal::RightHand);
    EXPECT_EQ(animator->ikChains[0].upper, "Arm");
    EXPECT_EQ(animator->ikChains[0].lower, "Forearm");
    EXPECT_EQ(animator->ikChains[0].end, "Hand");
    EXPECT_EQ(animator->ikChains[0].bendHint, glm::vec3(0, 0, -1));
    // Nothing sets isWalk on the instance; true is the default from the controller file.
    EXPECT_TRUE(animator->GetBool("isWalk"));

    Step(2);  // 0.2 s at speed 2
    // The clip moves 1 unit per second, so 0.4 s of clip time puts the leg at 0.4.
    EXPECT_NEAR(walker.transform().Find("Leg")->localPosition().x, 0.4f, 1e-4f);
}

TEST_F(AnimContentFixture, BrokenControllerFailsTheTemplateLoadNamingBothFiles) {
    // States A and B have no clip, which is allowed, so the error has to point at index 2, where
    // the clip name is misspelled.
    assets.Write("animators/Broken.controller.json",
                 R"({"clips": [{"name": "walk"}], "states": [{"name": "A"}, {"name": "B"}, {"name": "C", "clip": "walkk"}]})");
    assets.Write("enemies/Broken.json", Template(R"("controller": "animators/Broken.controller.json")"));
    try {
        Resources::LoadPrefab("enemies/Broken.json");
        FAIL() << "expected a ContentError";
    } catch (const ContentError& e) {
        // The template is the file that was asked for and the controller is the one at fault; a
        // person fixing the content needs both names.
        EXPECT_THAT(e.what(), HasSubstr("enemies/Broken.json"));
        EXPECT_THAT(e.what(), HasSubstr("animators/Broken.controller.json: /states/2/clip: unknown clip 'walkk'"));
    }
}

TEST_F(AnimContentFixture, UnknownGoalOrChainFieldFailsTheTemplateLoad) {
    assets.Write("enemies/BadGoal.json",
                 Template(R"("ikChains": [{"goal": "LeftEar", "upper": "a", "lower": "b", "end": "c"}])"));
    EXPECT_THAT([] { Resources::LoadPrefab("enemies/BadGoal.json"); },
                ::testing::ThrowsMessage<ContentError>(HasSubstr("unknown value 'LeftEar'")));
    // This chain also lacks its upper, lower and end names, yet the error expected is the one
    // about the unknown field.
    assets.Write("enemies/BadField.json", Template(R"("ikChains": [{"goal": "LeftFoot", "pole": [0, 0, 1]}])"));
    EXPECT_THAT([] { Resources::LoadPrefab("enemies/BadField.json"); },
                ::testing::ThrowsMessage<ContentError>(HasSubstr("unknown field 'pole'")));
}

// The content listing parses every file and keeps what it parsed for the read that
// follows; a controller changed since must still load as the file is now.
TEST_F(AnimContentFixture, AControllerChangedSinceTheListingLoadsAsItIsNow) {
    assets.Write("enemies/Walker.json", Template(R"("controller": "animators/Walker.controller.json")"));
    EXPECT_TRUE(Resources::AllAssets().empty());  // the listing parsed every file and kept the controller
    std::string changed = kWalker;
    // Both names have six letters, so the file size cannot show the change, and on a coarse file
    // clock the quick rewrite may not show in the modification time either.
    changed.replace(changed.find("isWalk"), 6, "isJump");  // the same size, written at once
    assets.Write("animators/Walker.controller.json", changed);
    GameObject& walker = Resources::LoadPrefab("enemies/Walker.json")->Instantiate();
    auto* animator = walker.GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(animator->runtimeAnimatorController(), nullptr);
    EXPECT_TRUE(animator->GetBool("isJump"));
    // The new file has no isWalk, and a name the controller does not know reads as false. A true
    // here would mean the old copy was used.
    EXPECT_FALSE(animator->GetBool("isWalk"));
}
