/*
 * Checks how component types are registered by name and then filled from JSON. Two small types are
 * registered before each test, one taking over the other's fields, and a helper finds a type,
 * creates an instance and reads a JSON object into it. Plain fields are written directly while
 * properties go through setters, which log their calls so that the order can be checked. The
 * registry is shared by all tests, so they depend on registration replacing what a name held
 * before.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ContentContext.h"

using namespace Engine;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class Vehicle : public Component {
public:
    float speed = 1.0f;
    // Filled by the setters only; writing a plain field such as speed leaves no trace here.
    std::vector<std::string> calls;
    void SetWheels(int value) {
        wheels = value;
        calls.push_back("wheels");
    }
    int wheels = 4;
};

class Truck : public Vehicle {
public:
    float load = 0.0f;
    void SetColour(const glm::vec4& value) {
        colour = value;
        calls.push_back("colour");
    }
    glm::vec4 colour{0.0f};
};

class ComponentRegistryTests : public ::testing::Test {
protected:
    // Vehicle has to come first, because Inherits needs its base to be registered already. Running
    // this before each test also restores the wheels property that one test removes.
    void SetUp() override {
        ComponentRegistry::Register<Vehicle>("Vehicle")
            .Field("speed", &Vehicle::speed)
            .Property("wheels", &Vehicle::SetWheels);
        // The position of Inherits in the chain counts: the base's fields are placed between
        // colour and load, so the reading order is colour, speed, wheels, load.
        ComponentRegistry::Register<Truck>("Truck")
            .Property("colour", &Truck::SetColour)
            .Inherits("Vehicle")
            .Field("load", &Truck::load);
    }

    // Builds the registered type and reads `json` into it the way the template loader does.
    static std::unique_ptr<Component> Build(const std::string& typeName, const char* json) {
        const ComponentType* type = ComponentRegistry::Find(typeName);
        EXPECT_NE(type, nullptr);
        std::unique_ptr<Component> c = type->create();
        ContentContext ctx("vehicles.json", "/components/0");
        // The "type" key is passed as one to ignore; it selects the component and is not one of
        // its fields. The file and pointer given to the context become the start of an error
        // message.
        ReadFields(type->fields, type->cast(c.get()), nlohmann::json::parse(json), ctx, {{"type"}, false});
        return c;
    }
};

TEST_F(ComponentRegistryTests, FieldsAndSettersAreReadInRegistrationOrder) {
    auto c = Build("Truck", R"({"type": "Truck", "wheels": 6, "load": 2.5, "colour": "#ff0000", "speed": 3})");
    auto& truck = dynamic_cast<Truck&>(*c);

    EXPECT_EQ(truck.wheels, 6);  // a base type's setter
    EXPECT_FLOAT_EQ(truck.speed, 3.0f);
    EXPECT_FLOAT_EQ(truck.load, 2.5f);
    EXPECT_EQ(truck.colour, glm::vec4(1, 0, 0, 1));
    // The JSON lists wheels before colour, so this order can only come from the registration.
    EXPECT_THAT(truck.calls, ElementsAre("colour", "wheels"));
}

TEST_F(ComponentRegistryTests, AbsentFieldsKeepTheirConstructedValues) {
    auto c = Build("Vehicle", R"({"type": "Vehicle"})");
    EXPECT_FLOAT_EQ(dynamic_cast<Vehicle&>(*c).speed, 1.0f);
    EXPECT_EQ(dynamic_cast<Vehicle&>(*c).wheels, 4);
}

TEST_F(ComponentRegistryTests, FieldsOfTheDerivedTypeAreUnknownToTheBase) {
    EXPECT_THAT(
        [] { Build("Vehicle", R"({"load": 1})"); },
        ::testing::ThrowsMessage<ContentError>(HasSubstr("vehicles.json: /components/0/load: unknown field 'load'")));
}

TEST_F(ComponentRegistryTests, LookupsByNameAndByInstance) {
    EXPECT_EQ(ComponentRegistry::Find("Airship"), nullptr);
    Truck truck;
    ASSERT_NE(ComponentRegistry::TypeOf(truck), nullptr);
    EXPECT_EQ(ComponentRegistry::TypeOf(truck)->name, "Truck");  // the exact type, not its base
    EXPECT_NE(ComponentRegistry::Find("Truck")->FindField("speed"), nullptr);
    // A superset check, since the shared registry may hold other types as well.
    EXPECT_THAT(ComponentRegistry::Names(), ::testing::IsSupersetOf({"Truck", "Vehicle"}));
}

TEST_F(ComponentRegistryTests, RegisteringANameAgainReplacesItsFields) {
    const ComponentType* before = ComponentRegistry::Find("Vehicle");
    ComponentRegistry::Register<Vehicle>("Vehicle").Field("speed", &Vehicle::speed);
    // The entry is changed in place, so a pointer obtained earlier stays valid and sees the new
    // field list.
    EXPECT_EQ(ComponentRegistry::Find("Vehicle"), before);  // templates keep pointing at the entry
    EXPECT_EQ(before->FindField("wheels"), nullptr);
}

TEST_F(ComponentRegistryTests, InheritingFromAnUnregisteredTypeFails) {
    class Lorry : public Vehicle {};
    // The base is looked up while the type is being registered, so an unknown name fails here and
    // not when content is loaded.
    EXPECT_THROW(ComponentRegistry::Register<Lorry>("Lorry").Inherits("Cart"), MissingKeyError);
}

}  // namespace
