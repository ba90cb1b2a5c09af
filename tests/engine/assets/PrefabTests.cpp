/*
 * Exercises prefabs from JSON template to live objects: loading through Resources, instantiating
 * into a Runtime, wiring references, waking components and reporting errors. The small components
 * defined here are registered by the fixture and write their lifecycle calls to one shared log,
 * which the tests read to check what woke and in which order. Most behaviour tests use templates
 * from the test data folder, while the error tests write their own into a temporary ContentFolder.
 * Templates belong to the resource store, so a Prefab reference must not be used after
 * Resources::Clear. Failure tests also compare the scene's object count before and after, to show
 * that nothing was left in it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/MathUtil.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Runtime.h"
#include "tests/engine/assets/ContentFolder.h"

using namespace Engine;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Lifecycle calls of the test components, in order: "Type.Moment:object".
std::vector<std::string>& Log() {
    // One log serves all tests in the process, so SetUp has to empty it or entries from an earlier
    // test would be counted.
    static std::vector<std::string> log;
    return log;
}
// Counts exact matches of the whole entry, so objects that share a name are added together, and so
// are several components of one type on one object.
size_t Count(const std::string& entry) { return std::count(Log().begin(), Log().end(), entry); }

// Logs all three lifecycle moments, which lets tests tell a lamp that only woke from one that was
// also enabled or started.
class Lamp : public Component {
public:
    // The default differs from the 0.25 expected of the robot's head, so a field that was never
    // applied shows up as a failure.
    float brightness = 1.0f;
    void Awake() override { Log().push_back("Lamp.Awake:" + name()); }
    void OnEnable() override { Log().push_back("Lamp.OnEnable:" + name()); }
    void Start() override { Log().push_back("Lamp.Start:" + name()); }
};

// Holds references into its own template; notes in Awake whether they were already wired.
class Wiring : public Component {
public:
    float speed = 0.0f;
    Ref<Transform> anchor;
    Ref<Lamp> lamp;
    Ref<GameObject> self;
    bool anchorAtAwake = false;
    bool lampAtAwake = false;
    // Samples the references at this moment because checking them after Instantiate returns could
    // not tell early wiring from late wiring.
    void Awake() override {
        anchorAtAwake = static_cast<bool>(anchor);
        lampAtAwake = static_cast<bool>(lamp);
        Log().push_back("Wiring.Awake:" + name());
    }
    void OnEnable() override { Log().push_back("Wiring.OnEnable:" + name()); }
};

// Answers a question the way a pooled element does, from a serialised flag.
class Keeper : public Component {
public:
    bool returnWithAll = true;
    // Virtual, and answered from a field, so a correct reply from the prototype shows that the
    // template's values were applied to it without Awake having run.
    virtual bool IsReturnToPoolWithAllElements() const { return returnWithAll; }
    void Awake() override { Log().push_back("Keeper.Awake:" + name()); }
    void OnEnable() override { Log().push_back("Keeper.OnEnable:" + name()); }
    void Start() override { Log().push_back("Keeper.Start:" + name()); }
};

// Holds fields that name whole templates. In JSON they are paths; once built they point at the
// Prefab in the resource store, which this component does not own.
class Spawner : public Component {
public:
    const Prefab* spawn = nullptr;
    const Prefab* other = nullptr;
};

// Its level is registered as a property, so the JSON value passes through SetLevel and can be
// refused there, unlike a plain field that is simply assigned.
class Dial : public Component {
public:
    int level = 0;
    void SetLevel(int value) {
        // Throws before assigning, so a refused value leaves the level as it was. Instantiate is
        // expected to turn this exception into a ContentError that carries the file and field
        // path.
        if (value < 0) throw InvalidArgumentError("level below zero");
        level = value;
    }
};

// Provides a fresh Runtime, an empty log, the registered test components and the test data folder
// as asset root.
class PrefabTests : public ::testing::Test {
protected:
    // Runs before each test, so the same type names can be registered repeatedly in one process.
    // The types must be known before a template that uses them is loaded, since an unknown type
    // already fails the load.
    void SetUp() override {
        Log().clear();
        ComponentRegistry::Register<Lamp>("Lamp").Field("brightness", &Lamp::brightness);
        ComponentRegistry::Register<Wiring>("Wiring")
            .Field("speed", &Wiring::speed)
            .Field("anchor", &Wiring::anchor)
            .Field("lamp", &Wiring::lamp)
            .Field("self", &Wiring::self);
        ComponentRegistry::Register<Keeper>("Keeper").Field("returnWithAll", &Keeper::returnWithAll);
        ComponentRegistry::Register<Spawner>("Spawner").Field("spawn", &Spawner::spawn).Field("other", &Spawner::other);
        ComponentRegistry::Register<Dial>("Dial").Property("level", &Dial::SetLevel);
        Resources::SetRoot(std::string(PLUNGER_TEST_DATA) + "/assets/prefab");
    }
    // GoogleTest calls this before destroying the fixture, so the store is cleared while the
    // runtime member still exists.
    void TearDown() override { Resources::Clear(); }

    // The reference points into the resource store and stays usable until the store is cleared.
    static const Prefab& Load(const std::string& path) { return *Resources::LoadPrefab(path); }
    // Finds a descendant by its slash-separated path below go, such as "Arm/Hand" for the Hand
    // under Arm.
    static GameObject& Child(GameObject& go, const std::string& path) {
        Transform* t = go.transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t->gameObject();
    }

    // Constructed before SetUp and destroyed after TearDown, so each test starts with its own
    // scene.
    Runtime runtime;
};

// The two flags were recorded inside Awake, so they prove the order; the pointer comparisons then
// prove that each reference found the right target. The anchor lies two levels down, the lamp is a
// component on a child, and self is the root object.
TEST_F(PrefabTests, ReferencesInsideTheTemplateAreWiredBeforeAwake) {
    GameObject& robot = Load("robot.json").Instantiate();
    auto* wiring = robot.GetComponent<Wiring>();
    ASSERT_NE(wiring, nullptr);

    EXPECT_TRUE(wiring->anchorAtAwake);
    EXPECT_TRUE(wiring->lampAtAwake);
    EXPECT_EQ(wiring->anchor.Get(), &Child(robot, "Arm/Hand").transform());
    EXPECT_EQ(wiring->lamp.Get(), Child(robot, "Head").GetComponent<Lamp>());
    EXPECT_EQ(wiring->self.Get(), &robot);
    EXPECT_FLOAT_EQ(wiring->speed, 4.5f);
    EXPECT_FLOAT_EQ(Child(robot, "Head").GetComponent<Lamp>()->brightness, 0.25f);
}

// Two copies of one template exist side by side. If references were resolved once and shared, the
// second copy's anchor would point at the first copy's hand.
TEST_F(PrefabTests, EveryCopyPointsIntoItself) {
    const Prefab& prefab = Load("robot.json");
    GameObject& first = prefab.Instantiate();
    GameObject& second = prefab.Instantiate();

    EXPECT_EQ(second.GetComponent<Wiring>()->anchor.Get(), &Child(second, "Arm/Hand").transform());
    EXPECT_EQ(first.GetComponent<Wiring>()->anchor.Get(), &Child(first, "Arm/Hand").transform());
    EXPECT_EQ(second.GetComponent<Wiring>()->self.Get(), &second);
}

// Rotation is compared by angle with a small tolerance because it passes through Euler conversion,
// while the positions and scale can be compared exactly.
TEST_F(PrefabTests, ObjectValuesAndPlacementComeFromTheTemplate) {
    GameObject& robot = Load("robot.json").Instantiate();

    EXPECT_EQ(robot.name(), "Robot");
    EXPECT_EQ(robot.layer(), 3);
    EXPECT_EQ(robot.transform().localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(robot.transform().localScale(), glm::vec3(2));
    EXPECT_LT(Math::Angle(robot.transform().localRotation(), Math::Euler({0, 90, 0})), 0.01f);
    // Children keep local placement under the copy.
    EXPECT_EQ(Child(robot, "Arm/Hand").transform().localPosition(), glm::vec3(0, 0, 0.5f));
}

TEST_F(PrefabTests, AwakeAndOnEnableRunInsideInstantiateAndStartWaitsForTheFrame) {
    GameObject& robot = Load("robot.json").Instantiate();

    // The log is read before any frame has run, so the absence of Start entries matters as much as
    // the order. Each object's component gets Awake followed directly by OnEnable, and the root
    // comes before its child.
    EXPECT_THAT(Log(),
                ElementsAre("Wiring.Awake:Robot", "Wiring.OnEnable:Robot", "Lamp.Awake:Head", "Lamp.OnEnable:Head"));
    runtime.Frame(1 / 60.0f);
    EXPECT_EQ(Count("Lamp.Start:Head"), 1u);
    EXPECT_TRUE(robot.activeInHierarchy());
}

// Covers three states: a disabled component on an active object, an inactive object, and an active
// object below an inactive parent. Ceiling carries two lamps, so two Awake entries and one
// OnEnable entry mean that only one of them is enabled.
TEST_F(PrefabTests, InactivePartsAndDisabledComponentsDoNotWake) {
    GameObject& room = Load("lit_room.json").Instantiate();

    EXPECT_EQ(Count("Lamp.Awake:Room"), 1u);
    EXPECT_EQ(Count("Lamp.Awake:Ceiling"), 2u);     // the disabled lamp wakes...
    EXPECT_EQ(Count("Lamp.OnEnable:Ceiling"), 1u);  // ...but is not enabled
    EXPECT_EQ(Count("Lamp.Awake:Cellar"), 0u);
    EXPECT_EQ(Count("Lamp.Awake:Crate"), 0u);
    EXPECT_FALSE(Child(room, "Ceiling").GetComponents<Lamp>()[1]->enabled());

    GameObject& cellar = Child(room, "Cellar");
    EXPECT_FALSE(cellar.activeSelf());
    // Crate is active in its own right and sleeps only because Cellar above it is inactive.
    EXPECT_TRUE(Child(room, "Cellar/Crate").activeSelf());
    // Activating the parent wakes the whole branch within this call; no frame is needed before the
    // counts are checked.
    cellar.SetActive(true);
    EXPECT_EQ(Count("Lamp.Awake:Cellar"), 1u);
    EXPECT_EQ(Count("Lamp.Awake:Crate"), 1u);
}

// The first child overrides the name, layer and position of its nested root, and the second keeps
// what its own template says. Children are taken by index, so their order in the JSON matters
// here.
TEST_F(PrefabTests, NestedTemplatesAreBuiltWithTheirRootOverridden) {
    GameObject& squad = Load("squad.json").Instantiate();
    ASSERT_EQ(squad.ChildCount(), 2u);
    GameObject& boss = squad.ChildObject(0);
    GameObject& grunt = squad.ChildObject(1);

    EXPECT_EQ(boss.name(), "Boss");
    EXPECT_EQ(boss.layer(), GameObject::UILayer);
    EXPECT_EQ(boss.transform().localPosition(), glm::vec3(7, 0, 0));
    EXPECT_EQ(grunt.name(), "Grunt");                                  // the nested root's own name
    EXPECT_EQ(grunt.transform().localPosition(), glm::vec3(0, 0, 5));  // and placement

    // Each nested copy's references resolve inside that copy...
    EXPECT_EQ(boss.GetComponent<Wiring>()->lamp.Get(), Child(boss, "Eye").GetComponent<Lamp>());
    EXPECT_EQ(grunt.GetComponent<Wiring>()->lamp.Get(), Child(grunt, "Eye").GetComponent<Lamp>());
    EXPECT_TRUE(grunt.GetComponent<Wiring>()->lampAtAwake);
    // ...and the outer template reaches into them by name.
    auto* outer = squad.GetComponent<Wiring>();
    // Both children contain an Eye, so the outer reference has to pass through the right one. It
    // must give the boss's lamp, not the grunt's.
    EXPECT_EQ(outer->lamp.Get(), Child(boss, "Eye").GetComponent<Lamp>());
    EXPECT_EQ(outer->anchor.Get(), &grunt.transform());
    EXPECT_TRUE(outer->lampAtAwake);
}

// Once start-up has loaded the content, templates let go of the documents they were
// parsed from and keep only their components' fields: a copy built after that must be the
// copy built before, nested templates and references included.
TEST_F(PrefabTests, CopiesBuiltAfterTheDocumentsAreDroppedAreTheSame) {
    // Both templates are loaded before the documents are dropped, and the same references are used
    // afterwards, so dropping must not move or remove the Prefab objects.
    const Prefab& robotTemplate = Load("robot.json");
    const Prefab& squadTemplate = Load("squad.json");
    Resources::DropTemplateDocuments();
    Resources::DropTemplateDocuments();  // nothing left to drop the second time
    // Allocations of the sizes the documents used, so that fields still read from a freed
    // document would read these instead.
    std::vector<std::string> scribble(20000, std::string(40, '#'));

    // Repeats the main checks of the earlier robot and squad tests, covering plain fields,
    // references and placement, now that the source documents are gone.
    GameObject& robot = robotTemplate.Instantiate();
    auto* wiring = robot.GetComponent<Wiring>();
    ASSERT_NE(wiring, nullptr);
    EXPECT_FLOAT_EQ(wiring->speed, 4.5f);
    EXPECT_FLOAT_EQ(Child(robot, "Head").GetComponent<Lamp>()->brightness, 0.25f);
    EXPECT_EQ(wiring->anchor.Get(), &Child(robot, "Arm/Hand").transform());
    EXPECT_EQ(wiring->lamp.Get(), Child(robot, "Head").GetComponent<Lamp>());
    EXPECT_EQ(wiring->self.Get(), &robot);
    EXPECT_EQ(robot.transform().localPosition(), glm::vec3(1, 2, 3));

    GameObject& squad = squadTemplate.Instantiate();
    ASSERT_EQ(squad.ChildCount(), 2u);
    GameObject& boss = squad.ChildObject(0);
    GameObject& grunt = squad.ChildObject(1);
    EXPECT_EQ(boss.name(), "Boss");
    EXPECT_EQ(grunt.transform().localPosition(), glm::vec3(0, 0, 5));
    EXPECT_EQ(grunt.GetComponent<Wiring>()->lamp.Get(), Child(grunt, "Eye").GetComponent<Lamp>());
    EXPECT_EQ(squad.GetComponent<Wiring>()->lamp.Get(), Child(boss, "Eye").GetComponent<Lamp>());
    EXPECT_EQ(squad.GetComponent<Wiring>()->anchor.Get(), &grunt.transform());
    EXPECT_EQ(scribble.back(), std::string(40, '#'));
}

// A field may point back at the template that contains it because it only stores a pointer and
// builds nothing. Nesting a template inside itself as a child is different and is refused at load
// time.
TEST_F(PrefabTests, TemplateFieldsMayNameAnyTemplateIncludingTheirOwn) {
    const Prefab& spawner = Load("spawner.json");
    GameObject& go = spawner.Instantiate();

    EXPECT_EQ(go.name(), "spawner");  // unnamed root: the file's name
    EXPECT_EQ(go.GetComponent<Spawner>()->spawn, &spawner);
    // Loading the same path again returns the same Prefab, so comparing pointers is enough.
    EXPECT_EQ(go.GetComponent<Spawner>()->other, Resources::LoadPrefab("enemies/grunt.json"));
}

// The given position and rotation are in world space. The parent stands at x = 10, so a position
// wrongly taken as local would put the robot at x = 11 instead of 1. They also replace the
// placement of (1, 2, 3) and 90 degrees written in the template.
TEST_F(PrefabTests, InstantiateAtPlacesTheRootInTheWorldBeforeAwake) {
    GameObject& parent = GameObject::Create("Parent");
    parent.transform().SetPosition({10, 0, 0});
    const glm::quat turn = Math::Euler({0, 45, 0});

    GameObject& robot = Load("robot.json").Instantiate(glm::vec3(1, 1, 1), turn, &parent.transform());

    EXPECT_EQ(robot.ParentObject(), &parent);
    EXPECT_LT(glm::length(robot.transform().position() - glm::vec3(1, 1, 1)), 1e-4f);
    EXPECT_LT(Math::Angle(robot.transform().rotation(), turn), 0.01f);
}

// The label child is checked too, since the whole interface branch needs rect transforms and not
// just the root.
TEST_F(PrefabTests, RectTemplatesGetRectTransforms) {
    GameObject& panel = Load("panel.json").Instantiate();
    RectTransform* rt = panel.rectTransform();
    ASSERT_NE(rt, nullptr);

    EXPECT_EQ(panel.layer(), GameObject::UILayer);
    EXPECT_EQ(rt->anchorMin, glm::vec2(0, 0));
    EXPECT_EQ(rt->anchorMax, glm::vec2(1, 0.5f));
    EXPECT_EQ(rt->pivot, glm::vec2(0, 1));
    EXPECT_EQ(rt->anchoredPosition, glm::vec2(10, -20));
    EXPECT_EQ(rt->sizeDelta, glm::vec2(-40, 80));
    EXPECT_EQ(rt->localScale(), glm::vec3(1, 2, 1));
    EXPECT_NE(Child(panel, "Label").rectTransform(), nullptr);
}

// The bad reference names an object that exists but lacks the required component, so loading
// succeeds and only building fails. By then other parts may already have been created, and all of
// them must be gone again.
TEST_F(PrefabTests, AFailedInstantiationLeavesNothingBehind) {
    const Prefab& prefab = Load("mismatch.json");  // the path exists; its type only shows when built
    const size_t before = runtime.scene().objectCount();

    try {
        prefab.Instantiate();
        // FAIL records the failure and returns from the test, so the handler below sees only
        // exceptions thrown by Instantiate.
        FAIL() << "expected a ContentError";
    } catch (const ContentError& e) {
        EXPECT_THAT(e.what(), HasSubstr("mismatch.json: /template/children/1/components/0/lamp"));
        EXPECT_THAT(e.what(), HasSubstr("'Plain'"));
    }
    EXPECT_EQ(runtime.scene().objectCount(), before);
    EXPECT_EQ(GameObject::Find("Mismatch"), nullptr);
    EXPECT_TRUE(Log().empty());  // nothing of it ever woke
}

// Instantiate must add the file and JSON path to the setter's own text, giving "dial.json:
// /template/components/0/level: level below zero", and must remove the half-built object.
TEST_F(PrefabTests, ASetterRefusingItsValueFailsTheInstantiationAtItsField) {
    const Prefab& prefab = Load("dial.json");
    const size_t before = runtime.scene().objectCount();

    EXPECT_THAT(
        [&] { prefab.Instantiate(); },
        ::testing::ThrowsMessage<ContentError>(HasSubstr("dial.json: /template/components/0/level: level below zero")));
    EXPECT_EQ(runtime.scene().objectCount(), before);
}

// Lets a caller learn what a template's root carries without creating objects, as the unchanged
// object count shows. The names come in the order the template gives them.
TEST_F(PrefabTests, RootComponentTypesAreKnownWithoutBuildingAnything) {
    const Prefab& prefab = Load("pooled.json");
    const size_t before = runtime.scene().objectCount();

    std::vector<std::string> names;
    for (const ComponentType* type : prefab.RootComponentTypes()) names.push_back(type->name);
    EXPECT_THAT(names, ElementsAre("Lamp", "Keeper"));
    EXPECT_EQ(runtime.scene().objectCount(), before);
    // A nested root answers with the nested template's components.
    EXPECT_EQ(Load("squad.json").RootComponentTypes().front()->name, "Wiring");
}

// Asking for a root component builds one hidden instance and keeps it, so later requests return
// the same pointer. A type the root lacks yields null.
TEST_F(PrefabTests, ThePrototypeAnswersQuestionsAndNeverWakes) {
    const Prefab& prefab = Load("pooled.json");

    const Keeper* keeper = prefab.GetRootComponent<Keeper>();
    ASSERT_NE(keeper, nullptr);
    EXPECT_FALSE(keeper->IsReturnToPoolWithAllElements());
    EXPECT_EQ(prefab.GetRootComponent<Keeper>(), keeper);  // made once
    EXPECT_EQ(prefab.GetRootComponent<Wiring>(), nullptr);
    const Component* byPredicate =
        prefab.RootComponentPrototype([](const Component& c) { return dynamic_cast<const Keeper*>(&c) != nullptr; });
    EXPECT_EQ(byPredicate, keeper);

    // Several frames are run because Start is normally delivered by a frame; a prototype that was
    // merely late would show up in the log here.
    for (int i = 0; i < 3; ++i) runtime.Frame(1 / 60.0f);
    EXPECT_TRUE(Log().empty());  // no Awake, OnEnable or Start on any part of it
    EXPECT_EQ(GameObject::Find("Coinish"), nullptr);

    // It sits under an inactive holder that survives scene loads.
    GameObject* holder = keeper->gameObject().ParentObject();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->name(), "[prototypes]");
    EXPECT_FALSE(holder->activeSelf());
    EXPECT_TRUE(holder->dontDestroyOnLoad());
    // The holder is marked to survive scene loads, so the prototype, and any pointer to it, must
    // still be valid afterwards.
    runtime.LoadScene([] {});
    EXPECT_EQ(prefab.GetRootComponent<Keeper>(), keeper);

    // Real copies still wake as usual.
    prefab.Instantiate();
    // The prototype has the same object name, so a count of exactly one shows that only the real
    // copy woke.
    EXPECT_EQ(Count("Keeper.Awake:Coinish"), 1u);
}

// The inner Runtime takes over while it lives, and the same Prefab must then build a second
// prototype in the inner scene. Once the block ends, the answer must come from the outer scene
// again and not from the destroyed one.
TEST_F(PrefabTests, APrototypeBelongsToTheRuntimeThatAskedForIt) {
    const Prefab& prefab = Load("pooled.json");
    const Keeper* first = prefab.GetRootComponent<Keeper>();
    {
        Runtime fresh;  // a second run in the same process
        const Keeper* second = prefab.GetRootComponent<Keeper>();
        ASSERT_NE(second, nullptr);
        EXPECT_NE(second, first);
        EXPECT_EQ(second->gameObject().scene(), &fresh.scene());
    }
    EXPECT_EQ(prefab.GetRootComponent<Keeper>()->gameObject().scene(), &runtime.scene());
}

// Every load-time mistake names the file and the JSON path of the value at fault.
struct BadTemplate {
    // Used both in GoogleTest's failure output and as the test name suffix.
    const char* label;
    std::vector<std::pair<std::string, std::string>> files;  // the first one is loaded
    // Every one of these must appear in the message. Rows use several when the text between them
    // is not fixed by the test.
    std::vector<std::string> expected;                       // substrings of the message
    friend void PrintTo(const BadTemplate& t, std::ostream* os) { *os << t.label; }
};

// PrefabTests already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class PrefabContentErrorTests : public PrefabTests, public ::testing::WithParamInterface<BadTemplate> {};

TEST_P(PrefabContentErrorTests, LoadFailsNamingFileAndJsonPath) {
    // Created after SetUp, so its folder replaces the test data as asset root. It is destroyed
    // before TearDown, which means the store is cleared twice and Clear has to tolerate that.
    AssetsTesting::ContentFolder folder;
    for (const auto& [path, text] : GetParam().files) folder.Write(path, text);
    const size_t before = runtime.scene().objectCount();

    try {
        // Only the first file is loaded directly. The others are reached when it names them as a
        // nested template or in a field.
        Resources::LoadPrefab(GetParam().files.front().first);
        FAIL() << "expected a ContentError";
    } catch (const ContentError& e) {
        for (const std::string& part : GetParam().expected) EXPECT_THAT(e.what(), HasSubstr(part));
    }
    // Loading alone must create no objects, and a failed load must not either.
    EXPECT_EQ(runtime.scene().objectCount(), before);
    EXPECT_TRUE(Log().empty());
}

// Paths use zero-based indices, so "children/3" is the fourth child. In MalformedJson the third
// line is two spaces, then "children": [}, which puts the stray brace in column 16. Inclusion
// loops print the whole chain, as in a.json -> b.json -> a.json. An error inside a nested template
// names both the place that included it and the place in the inner file.
const BadTemplate kBadTemplates[] = {
    {"UnknownComponentType",
     {{"bad.json", R"({"template": {"components": [{"type": "Lamp"}, {"type": "Rocket"}]}})"}},
     {"bad.json: /template/components/1/type: unknown component type 'Rocket'"}},
    {"UnknownField",
     {{"bad.json", R"({"template": {"components": [{"type": "Wiring", "sped": 3}]}})"}},
     {"bad.json: /template/components/0/sped: unknown field 'sped'"}},
    {"WrongValueKindDeepInTheTree",
     {{"levels/Level1.json",
       R"({"template": {"children": [{}, {}, {}, {"components": [{"type": "Lamp"}, {"type": "Wiring", "speed": "fast"}]}]}})"}},
     {"levels/Level1.json: /template/children/3/components/1/speed: expected a number, found string"}},
    {"VectorOfTheWrongLength",
     {{"bad.json", R"({"template": {"transform": {"position": [1, 2]}}})"}},
     {"bad.json: /template/transform/position: expected an array of 3 numbers, found an array of 2"}},
    {"VectorElementOfTheWrongKind",
     {{"bad.json", R"({"template": {"transform": {"position": [1, "two", 3]}}})"}},
     {"bad.json: /template/transform/position/1: expected a number, found string"}},
    {"DanglingReference",
     {{"bad.json",
       R"({"template": {"components": [{"type": "Wiring", "anchor": {"ref": "Arm/Foot"}}], "children": [{"name": "Arm"}]}})"}},
     {"bad.json: /template/components/0/anchor: dangling reference 'Arm/Foot'"}},
    {"ReferenceWithoutPath",
     {{"bad.json", R"({"template": {"components": [{"type": "Wiring", "anchor": {"path": "Arm"}}]}})"}},
     {"bad.json: /template/components/0/anchor/path: unknown key 'path'"}},
    {"ReferenceToAnUnknownComponentType",
     {{"bad.json",
       R"({"template": {"components": [{"type": "Wiring", "anchor": {"ref": "", "component": "Nope"}}]}})"}},
     {"bad.json: /template/components/0/anchor/component: unknown component type 'Nope'"}},
    {"MalformedJson",
     {{"broken.json", "{\"template\": {\n  \"name\": \"X\",\n  \"children\": [}\n}"}},
     {"broken.json: line 3, column 16: malformed JSON: syntax error"}},
    {"UnknownNodeKey",
     {{"bad.json", R"({"template": {"name": "A", "childs": []}})"}},
     {"bad.json: /template/childs: unknown key 'childs'"}},
    {"UnknownTopLevelKey",
     {{"bad.json", R"({"template": {}, "version": 2})"}},
     {"bad.json: /version: unknown key 'version'"}},
    {"NotATemplate", {{"bad.json", R"({"name": "Bare"})"}}, {"bad.json", "not a template"}},
    {"LayerOutOfRange",
     {{"bad.json", R"({"template": {"children": [{"layer": 40}]}})"}},
     {"bad.json: /template/children/0/layer: layer 40 out of range"}},
    {"UnknownLayerName",
     {{"bad.json", R"({"template": {"layer": "Lava"}})"}},
     {"bad.json: /template/layer: unknown layer 'Lava'"}},
    {"ComponentsNotAnArray",
     {{"bad.json", R"({"template": {"components": {"type": "Lamp"}}})"}},
     {"bad.json: /template/components: expected an array, found object"}},
    {"ComponentWithoutType",
     {{"bad.json", R"({"template": {"components": [{"brightness": 2}]}})"}},
     {"bad.json: /template/components/0: a component needs a \"type\""}},
    {"TransformImplicitNotAComponent",
     {{"bad.json", R"({"template": {"components": [{"type": "Transform"}]}})"}},
     {"bad.json: /template/components/0/type: unknown component type 'Transform'"}},
    {"RectObjectWithPlainTransform",
     {{"bad.json", R"({"template": {"rect": true, "transform": {"position": [0, 0, 0]}}})"}},
     {"bad.json: /template/transform: a rect object is placed by \"rectTransform\""}},
    {"RectTransformOnAPlainObject",
     {{"bad.json", R"({"template": {"rect": false, "rectTransform": {}}})"}},
     {"bad.json: /template/rectTransform"}},
    {"MissingNestedTemplate",
     {{"bad.json", R"({"template": {"children": [{"prefab": "enemies/ghost.json"}]}})"}},
     {"bad.json: /template/children/0/prefab: enemies/ghost.json: file not found"}},
    {"NestedTemplateIncludingItself",
     {{"loop.json", R"({"template": {"children": [{"children": [{"prefab": "loop.json"}]}]}})"}},
     {"loop.json: /template/children/0/children/0/prefab", "template includes itself: loop.json -> loop.json"}},
    {"NestedTemplatesIncludingEachOther",
     {{"a.json", R"({"template": {"children": [{"prefab": "b.json"}]}})"},
      {"b.json", R"({"template": {"children": [{"prefab": "a.json"}]}})"}},
     {"a.json: /template/children/0/prefab", "a.json -> b.json -> a.json"}},
    {"NestedInstanceWithComponents",
     {{"bad.json", R"({"template": {"children": [{"prefab": "ok.json", "components": []}]}})"},
      {"ok.json", R"({"template": {}})"}},
     {"bad.json: /template/children/0/components", "not allowed on an instance of another template"}},
    {"ErrorInsideANestedTemplate",
     {{"outer.json", R"({"template": {"children": [{"prefab": "inner.json"}]}})"},
      {"inner.json", R"({"template": {"components": [{"type": "Lamp", "brightness": true}]}})"}},
     {"outer.json: /template/children/0/prefab",
      "inner.json: /template/components/0/brightness: expected a number, found boolean"}},
    {"NestedPathLeavingTheAssetsFolder",
     {{"bad.json", R"({"template": {"children": [{"prefab": "../outside.json"}]}})"}},
     {"bad.json: /template/children/0/prefab", "../outside.json: path leaves the assets folder"}},
    {"TemplateFieldNamingAMissingFile",
     {{"bad.json", R"({"template": {"components": [{"type": "Spawner", "spawn": "gone.json"}]}})"}},
     {"bad.json: /template/components/0/spawn: gone.json: file not found"}},
    {"TemplateFieldNamingABrokenTemplate",
     {{"good.json", R"({"template": {"components": [{"type": "Spawner", "spawn": "broken.json"}]}})"},
      {"broken.json", R"({"template": {"components": [{"type": "Wiring", "speed": []}]}})"}},
     {"broken.json: /template/components/0/speed: expected a number, found array"}},
};

// Labels become test name suffixes, so each must be unique and contain only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Templates, PrefabContentErrorTests, ::testing::ValuesIn(kBadTemplates),
                         [](const auto& info) { return std::string(info.param.label); });

// The first file is valid by itself and fails only because the template named in its spawn field
// has an unknown component type. Neither of the two may stay in the store after that.
TEST_F(PrefabTests, AFailedLoadLeavesNothingHalfReadInTheStore) {
    AssetsTesting::ContentFolder folder;
    folder.Write("good.json", R"({"template": {"components": [{"type": "Spawner", "spawn": "other.json"}]}})");
    folder.Write("other.json", R"({"template": {"components": [{"type": "Nope"}]}})");
    EXPECT_THROW(Resources::LoadPrefab("good.json"), ContentError);
    // If the first attempt had left an entry behind, this call would return it instead of
    // throwing.
    EXPECT_THROW(Resources::LoadPrefab("good.json"), ContentError);  // not cached as if it had worked

    // Only the second file is corrected, and the store is not cleared in between. The next load
    // succeeds only if both files are read afresh.
    folder.Write("other.json", R"({"template": {"name": "Other"}})");
    const Prefab* good = Resources::LoadPrefab("good.json");
    GameObject& go = good->Instantiate();
    // The name can come only from the rewritten file, so this proves that the field points at the
    // new template.
    EXPECT_EQ(go.GetComponent<Spawner>()->spawn->name(), "Other");
}

}  // namespace
