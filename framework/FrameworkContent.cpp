/*
 * Binds content names to the framework's component types and the members a template may set. The
 * specialisation for HumanoidIK::BodyPart describes one element of a list field, and it comes
 * before the registration function because registering that list relies on it.
 */
#include "framework/FrameworkContent.h"

#include "engine/assets/ComponentRegistry.h"
#include "framework/core/Base.h"
#include "framework/core/CustomFadeAll.h"
#include "engine/anim/AvatarIKGoal.h"
#include "framework/utils/FPSDisplay.h"
#include "framework/utils/HumanoidIK.h"
#include "framework/utils/RagdollRestore.h"
#include "framework/utils/Rotator.h"
#include "framework/utils/TargetFrameRate.h"

namespace Engine {
// Sits in namespace Engine because a template can only be specialised from a namespace that
// encloses it.
template <>
struct StructFields<Korvask::Utils::HumanoidIK::BodyPart> {
    static constexpr bool defined = true;
    using Part = Korvask::Utils::HumanoidIK::BodyPart;
    static const auto& Fields() {
        // Built on the first call and shared by later ones. Each entry pairs a JSON key with a
        // function that writes its value into a Part.
        static const std::vector<std::pair<std::string, std::function<void(Part&, const nlohmann::json&, FieldContext&)>>>
            fields{StructField("avatarIKGoal", &Part::avatarIKGoal), StructField("target", &Part::target)};
        return fields;
    }
};
}  // namespace Engine

namespace Korvask {

void RegisterFrameworkContent() {
    using Engine::ComponentRegistry;
    // Registered without fields, so a template can add it but has no members to set.
    ComponentRegistry::Register<Core::Base>("Base");
    ComponentRegistry::Register<Core::CustomFadeAll>("CustomFadeAll").Field("fade", &Core::CustomFadeAll::fade);
    ComponentRegistry::Register<Utils::Rotator>("Rotator")
        .Field("isLocal", &Utils::Rotator::isLocal)
        .Field("angularVelocity", &Utils::Rotator::angularVelocity);
    ComponentRegistry::Register<Utils::TargetFrameRate>("TargetFrameRate")
        .Field("frameRate", &Utils::TargetFrameRate::frameRate);
    ComponentRegistry::Register<FPSDisplay>("FPSDisplay");
    ComponentRegistry::Register<Utils::RagdollRestore3D>("RagdollRestore3D");
    ComponentRegistry::Register<Utils::RagdollRestore2D>("RagdollRestore2D");
    // The elements of bodyParts are read through the StructFields entries above.
    ComponentRegistry::Register<Utils::HumanoidIK>("HumanoidIK")
        .Field("bodyParts", &Utils::HumanoidIK::bodyParts)
        .Field("ikActive", &Utils::HumanoidIK::ikActive);
}

}  // namespace Korvask
