// A rope authored in a template between two of its objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/rope/Rope.h"
#include "engine/rope/RopeContent.h"
#include "engine/rope/RopeCursor.h"
// Our types first: they bring in Component before the asset headers need it complete.
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

using namespace Engine;

namespace {

// Checks that a rope described in JSON comes out of a prefab load with its fields set and its ends
// attached to two sibling objects. The fixture gives the process its own asset folder and points
// Resources at it before the test writes a template there. The test then loads and instantiates
// that template, and changes the rope's length through the cursor on the same object.
class RopeContentTests : public ::testing::Test {
protected:
    RopeContentTests() : root_(std::filesystem::temp_directory_path() / ("plunger-rope-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        Resources::SetRoot(root_);
        RegisterRopeContent();
    }
    ~RopeContentTests() override {
        Resources::Clear();
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing, since
        // an exception leaving a destructor would end the whole test program.
        std::filesystem::remove_all(root_, ec);
    }
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file, so a load right after it sees the text.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(root_ / rel) << text; }

    Runtime rt;
    std::filesystem::path root_;
};

}  // namespace

TEST_F(RopeContentTests, FieldsAndAttachmentsAreReadFromTheTemplate) {
    Write("Magazine.json", R"({"template": {"name": "Magazine", "children": [
        {"name": "PlungerA", "transform": {"position": [-1, 0, 0]}},
        {"name": "PlungerB", "transform": {"position": [2, 0, 0]}},
        {"name": "Rope", "components": [
            {"type": "Rope", "startAttachment": {"ref": "PlungerA"}, "endAttachment": {"ref": "PlungerB"},
             "resolution": 7, "length": 5, "gravity": [0, -5, 0], "gravityScale": 2, "damping": 0.3,
             "substeps": 3, "iterations": 12, "thickness": 0.1, "color": "#ff0000"},
            {"type": "RopeCursor"}]}]}})");
    GameObject& magazine = Resources::LoadPrefab("Magazine.json")->Instantiate();
    Transform* ropeObject = magazine.transform().Find("Rope");
    ASSERT_NE(ropeObject, nullptr);
    auto* rope = ropeObject->GetComponent<Rope>();
    ASSERT_NE(rope, nullptr);
    EXPECT_EQ(rope->startAttachment.Get(), magazine.transform().Find("PlungerA"));
    EXPECT_EQ(rope->endAttachment.Get(), magazine.transform().Find("PlungerB"));
    EXPECT_EQ(rope->resolution(), 7);
    EXPECT_FLOAT_EQ(rope->restLength(), 5.0f);
    EXPECT_EQ(rope->gravity, glm::vec3(0, -5, 0));
    EXPECT_FLOAT_EQ(rope->gravityScale, 2.0f);
    EXPECT_FLOAT_EQ(rope->damping, 0.3f);
    EXPECT_EQ(rope->substeps, 3);
    EXPECT_EQ(rope->iterations, 12);
    EXPECT_FLOAT_EQ(rope->thickness, 0.1f);
    EXPECT_EQ(rope->color, glm::vec4(1, 0, 0, 1));

    ropeObject->GetComponent<RopeCursor>()->SetLength(3.5f);
    // No frame runs in this test, so the layout is asked for directly: 7 particles from x = -1 to
    // x = 2, a span of 3 for a rope of length 3.5.
    rope->ResetParticles();
    ASSERT_EQ(rope->particles().size(), 7u);
    EXPECT_EQ(rope->particles().front(), glm::vec3(-1, 0, 0));
    EXPECT_EQ(rope->particles().back(), glm::vec3(2, 0, 0));
    EXPECT_FLOAT_EQ(rope->restLength(), 3.5f);
}
