// Click lists written in a layout: named handlers bound to components of the template,
// and the load errors for names that do not exist.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/ui/UiContent.h"
#include "framework/ui/ButtonScale.h"
#include "framework/ui/FrameworkUiContent.h"
#include "framework/ui/UIAction.h"
#include "tests/framework/ui/UiFixture.h"
#include "tests/support/ScratchDir.h"
// Our types first: they bring in Component before the registry needs it complete.
#include "engine/assets/ComponentRegistry.h"

using Engine::GameObject;
using Korvask::UI::UIActions;

namespace {

// Checks the path from a handler name in a layout file to a method call on a component. The
// fixture registers this component and its handler under fixed names, Write puts a small panel
// layout with the chosen handler name into a scratch folder, and the tests load it and tap its
// button or expect the load to fail. Registration must come before loading, since names are
// resolved then; the last test skips the file and invokes an action directly.
class Counter : public Engine::Component {
public:
    void OnPressed() { ++presses; }
    int presses = 0;
};

struct UIActionTest : UiTest::UiFixture {
    // Its own folder: ctest runs each of these tests in a process of its own, side by side.
    Testing::ScratchDir scratch;
    // Refers to the path held by scratch, so it must stay declared after it: members are
    // initialised in order of declaration.
    const std::filesystem::path& root = scratch.path();

    UIActionTest() {
        Engine::RegisterUiContent();
        Korvask::RegisterFrameworkUiContent();
        Engine::ComponentRegistry::Register<Counter>("TestCounter");
        UIActions::Register<Counter>("TestCounter.OnPressed", &Counter::OnPressed);
        Engine::Resources::SetRoot(root);
    }
    ~UIActionTest() override {
        // Runs while the scratch folder and the runtime still exist, as members and base are
        // destroyed only after this body.
        Engine::Resources::Clear();
    }
    void Write(const std::string& file, const std::string& method) {
        // The method name goes into the JSON unescaped, so it must not contain quotes or
        // backslashes. The temporary stream closes at the end of the statement, so the file is
        // complete before a test loads it.
        std::ofstream(root / file) << R"({"template": {"name": "Panel", "layer": "UI", "rectTransform": {},
            "components": [{"type": "TestCounter"}],
            "children": [{"name": "Button", "layer": "UI", "rectTransform": {"sizeDelta": [300, 150]},
              "components": [{"type": "Image"},
                             {"type": "ButtonScale", "target": {"ref": "Button"},
                              "onClick": [{"target": {"ref": ""}, "method": ")"
                                    << method << R"("}]}]}]}})";
    }
};

TEST_F(UIActionTest, LayoutBoundHandlerRunsOnTheTargetsComponent) {
    Write("Panel.json", "TestCounter.OnPressed");
    GameObject& canvas = CanvasObject();
    GameObject& panel = Engine::Resources::LoadPrefab("Panel.json")->Instantiate(&canvas.transform());
    Counter* counter = panel.GetComponent<Counter>();
    ASSERT_NE(counter, nullptr);
    // The tap hits the child button, while the count is read from the panel above it, where the
    // layout's action finds its component.
    Tap(*GameObject::Find("Button"));
    EXPECT_EQ(counter->presses, 1);
}

TEST_F(UIActionTest, UnknownHandlerNameIsALoadErrorNamingFileAndPath) {
    // Misspelt on purpose, with one "s" missing, so no registered handler matches.
    Write("Bad.json", "TestCounter.OnPresed");
    try {
        // The error has to come from loading alone; nothing is instantiated or clicked.
        Engine::Resources::LoadPrefab("Bad.json");
        FAIL() << "an unknown handler loaded";
    } catch (const Engine::ContentError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("Bad.json"), std::string::npos) << message;
        // The 0 is the index of the entry in the click list, so the message points at the exact
        // action.
        EXPECT_NE(message.find("onClick/0/method"), std::string::npos) << message;
        EXPECT_NE(message.find("TestCounter.OnPresed"), std::string::npos) << message;
    }
}

TEST_F(UIActionTest, HandlerOnAnObjectWithoutTheComponentIsLoggedNotThrown) {
    GameObject& other = GameObject::Create("Other");
    Korvask::UI::UIAction action;
    action.target.Reset(&other);
    action.method = "TestCounter.OnPressed";
    EXPECT_NO_THROW(action.Invoke());
    EXPECT_FALSE(UIActions::Invoke("TestCounter.OnPressed", other));
    auto& counter = other.AddComponent<Counter>();
    // The same action works once the component is there, so it is looked up at each call and not
    // when the target is set. A count of 1 shows that the two earlier calls had no effect.
    action.Invoke();
    EXPECT_EQ(counter.presses, 1);
}

}  // namespace
