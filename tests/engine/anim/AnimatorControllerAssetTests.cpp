// Reading controller files: what a good file yields, and how a bad one is reported.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerAsset.h"
#include "engine/core/Exceptions.h"

using namespace Engine;

namespace {

// Checks the reading of controller JSON: a full file is looked at entry by entry, a small one
// shows the defaults, and a table of broken ones pins the exact error texts. Parse takes the text
// and a file name, and the name turns up in the messages, so nothing has to exist on disk. Names
// in the JSON become indexes in the asset: states point to clips, transitions to states and tracks
// to bone slots by their place in those lists.
const char* kEnemyController = R"({
  "parameters": [{"name": "isWalk", "type": "bool"}, {"name": "hit", "type": "trigger"},
                 {"name": "hasLeftLeg", "type": "bool", "default": true}],
  "clips": [
    {"name": "idle", "loop": true, "tracks": [{"path": "Leg", "position": [[0, 0,0,0], [1.5, 1,0,0]]}]},
    {"name": "walk", "length": 2, "loop": true, "tracks": [{"path": "Body/Leg", "rotation": [[0, 0,0,0]]},
                                                          {"path": "Leg", "rotation": [[0, 0,0,0]]}]},
    {"name": "hit", "length": 0.5}
  ],
  "states": [{"name": "Idle", "clip": "idle"}, {"name": "Walk", "clip": "walk", "speed": 1.5},
             {"name": "Hit", "clip": "hit"}],
  "defaultState": "Walk",
  "transitions": [
    {"from": "any", "to": "Hit", "conditions": [{"param": "hit", "mode": "if"}]},
    {"from": "Hit", "to": "Idle", "hasExitTime": true, "exitTime": 0.9, "duration": 0.1}
  ]
})";

}  // namespace

// The numbers checked here follow the order of entries in kEnemyController, so adding or moving an
// entry there shifts them.
TEST(AnimatorControllerAssetTests, ReadsParametersClipsStatesAndTransitions) {
    auto asset = AnimatorControllerAsset::Parse(kEnemyController, "animators/Enemy.controller.json");
    // ASSERT ends the test on a wrong count, since the lines below index into the vector and would
    // read past its end.
    ASSERT_EQ(asset->parameters().size(), 3u);
    EXPECT_EQ(asset->parameters()[1].type, AnimatorParameterType::Trigger);
    EXPECT_TRUE(asset->parameters()[2].defaultValue);
    EXPECT_FALSE(asset->parameters()[0].defaultValue);
    // Lookup goes by hash and gives the place in the parameter list, or -1 when no parameter has
    // that hash.
    EXPECT_EQ(asset->FindParameter(Animator::StringToHash("hasLeftLeg")), 2);
    EXPECT_EQ(asset->FindParameter(Animator::StringToHash("hasRightLeg")), -1);

    // Length defaults to the last key; an explicit one wins.
    EXPECT_FLOAT_EQ(asset->clips()[0].length, 1.5f);
    EXPECT_FLOAT_EQ(asset->clips()[1].length, 2.0f);
    // The hit clip does not mention loop, and a clip without it plays once.
    EXPECT_FALSE(asset->clips()[2].loop);

    // Walk is second in the list, so 1 shows that the named default state was looked up and not
    // just the first one taken.
    EXPECT_EQ(asset->defaultState(), 1);
    EXPECT_EQ(asset->states()[1].clip, 1);
    EXPECT_FLOAT_EQ(asset->states()[1].speed, 1.5f);
    // The stored hash comes out equal to Animator::StringToHash for the same name, so code can
    // compare states by hash without the text.
    EXPECT_EQ(asset->states()[0].nameHash, Animator::StringToHash("Idle"));

    ASSERT_EQ(asset->transitions().size(), 2u);
    // The word any in from is not looked up among the states but becomes the AnyState marker,
    // while to is an ordinary index: Hit is the third state, so 2.
    EXPECT_EQ(asset->transitions()[0].from, AnimatorTransition::AnyState);
    EXPECT_EQ(asset->transitions()[0].to, 2);
    EXPECT_TRUE(asset->transitions()[1].hasExitTime);
    EXPECT_FLOAT_EQ(asset->transitions()[1].exitTime, 0.9f);
    EXPECT_FLOAT_EQ(asset->transitions()[1].duration, 0.1f);

    // Distinct paths share one bone slot each.
    EXPECT_EQ(asset->bonePaths(), (std::vector<std::string>{"Leg", "Body/Leg"}));
    // Slots are handed out in order of first appearance. The idle clip brings in Leg as 0 and walk
    // then adds Body/Leg as 1, so the second track of walk goes back to slot 0.
    EXPECT_EQ(asset->clips()[1].tracks[1].boneIndex, 0);
}

TEST(AnimatorControllerAssetTests, DefaultStateIsTheFirstWhenNotNamed) {
    auto asset = AnimatorControllerAsset::Parse(R"({"states": [{"name": "A"}, {"name": "B"}]})", "a.json");
    EXPECT_EQ(asset->defaultState(), 0);
    // A state may have no clip at all; -1 marks that, so code must check the index before using it
    // on the clip list.
    EXPECT_EQ(asset->states()[0].clip, -1);
}

// One broken controller with the complete message it must give. The texts are compared whole, so a
// change of wording in the parser has to be made here as well.
struct BadCase {
    const char* json;
    const char* message;
};

class BadControllerTests : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadControllerTests, ContentErrorNamesFileAndJsonPath) {
    try {
        AnimatorControllerAsset::Parse(GetParam().json, "animators/Enemy.controller.json");
        // Reached only if Parse accepted the bad file; without it such a case would pass
        // unnoticed.
        FAIL() << "expected a ContentError";
    } catch (const ContentError& e) {
        // Making a std::string of what() compares the characters; two plain char pointers would be
        // compared by address.
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

// Each message is the file name, the path to the faulty place and the reason. Paths count from 0,
// so /position/0/2 is the third entry of the first key, its y value. A fault of a whole entry,
// such as a transition with neither conditions nor exit time, ends at that entry, and a missing
// states list is reported at the root, written as a single slash. In the key time case 0.5 is
// followed by 0.2, and the later key is the one named.
INSTANTIATE_TEST_SUITE_P(
    Files, BadControllerTests,
    ::testing::Values(
        BadCase{R"({"clips": [{"name": "idle"}, {"name": "walk"}],
                    "states": [{"name": "Idle", "clip": "idle"}, {"name": "Walk", "clip": "walk"},
                               {"name": "Run", "clip": "walkk"}]})",
                "animators/Enemy.controller.json: /states/2/clip: unknown clip 'walkk'"},
        BadCase{R"({"parameters": [{"name": "isWalk", "type": "bool"}], "states": [{"name": "A"}, {"name": "B"}],
                    "transitions": [{"from": "A", "to": "B", "conditions": [{"param": "isRun", "mode": "if"}]}]})",
                "animators/Enemy.controller.json: /transitions/0/conditions/0/param: unknown parameter 'isRun'"},
        BadCase{R"({"parameters": [{"name": "isWalk", "type": "bool"}], "states": [{"name": "A"}],
                    "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "isWalk", "mode": "when"}]}]})",
                "animators/Enemy.controller.json: /transitions/0/conditions/0/mode: unknown condition mode 'when' "
                "(expected \"if\" or \"ifNot\")"},
        BadCase{R"({"parameters": [{"name": "a", "type": "bool"}, {"name": "speed", "type": "float"}],
                    "states": [{"name": "A"}]})",
                "animators/Enemy.controller.json: /parameters/1/type: unknown parameter type 'float' "
                "(expected \"bool\" or \"trigger\")"},
        BadCase{R"({"parameters": [{"name": "a", "type": "bool"}, {"name": "a", "type": "trigger"}],
                    "states": [{"name": "A"}]})",
                "animators/Enemy.controller.json: /parameters/1: duplicate parameter 'a'"},
        BadCase{R"({"clips": [{"name": "c", "tracks": [{"path": "Leg", "position": [[0.5, 0,0,0], [0.2, 1,0,0]]}]}],
                    "states": [{"name": "A", "clip": "c"}]})",
                "animators/Enemy.controller.json: /clips/0/tracks/0/position/1: key times must not decrease"},
        BadCase{R"({"clips": [{"name": "c", "tracks": [{"path": "Leg", "rotation": [[0, 1, 2]]}]}],
                    "states": [{"name": "A"}]})",
                "animators/Enemy.controller.json: /clips/0/tracks/0/rotation/0: expected a key [time, x, y, z]"},
        BadCase{R"({"clips": [{"name": "c", "tracks": [{"path": "Leg", "position": [[0, 1, "2", 3]]}]}],
                    "states": [{"name": "A"}]})",
                "animators/Enemy.controller.json: /clips/0/tracks/0/position/0/2: expected a number, found string"},
        BadCase{R"({"states": [{"name": "A"}], "defaultState": "Run"})",
                "animators/Enemy.controller.json: /defaultState: unknown state 'Run'"},
        BadCase{R"({"parameters": [{"name": "go", "type": "bool"}], "states": [{"name": "A"}],
                    "transitions": [{"from": "Jump", "to": "A", "conditions": [{"param": "go", "mode": "if"}]}]})",
                "animators/Enemy.controller.json: /transitions/0/from: unknown state 'Jump'"},
        BadCase{R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})",
                "animators/Enemy.controller.json: /transitions/0: a transition needs conditions or an exit time"},
        BadCase{R"({"states": [{"name": "A", "clips": "idle"}]})",
                "animators/Enemy.controller.json: /states/0: unknown field 'clips'"},
        BadCase{R"({"states": [{"name": "A"}, {"name": "A"}]})",
                "animators/Enemy.controller.json: /states/1/name: duplicate state 'A'"},
        BadCase{R"({"states": []})", "animators/Enemy.controller.json: /states: a controller needs at least one state"},
        BadCase{R"({"parameters": []})", "animators/Enemy.controller.json: /: missing 'states'"},
        BadCase{R"({"states": {"name": "A"}})",
                "animators/Enemy.controller.json: /states: expected an array, found object"}));

// Text that breaks off has no JSON tree yet, so the message can give the file name but no path
// inside it.
TEST(AnimatorControllerAssetTests, SyntaxErrorNamesTheFile) {
    try {
        AnimatorControllerAsset::Parse(R"({"states": [)", "animators/Broken.controller.json");
        FAIL() << "expected a ContentError";
    } catch (const ContentError& e) {
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the message begins with this text. What follows it is left open.
        EXPECT_EQ(std::string(e.what()).rfind("animators/Broken.controller.json: invalid JSON", 0), 0u) << e.what();
    }
}
