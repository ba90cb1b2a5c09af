#include "framework/FrameworkContent.h"

#include "engine/assets/ComponentRegistry.h"
#include "framework/core/Base.h"
#include "framework/core/CustomFadeAll.h"
#include "framework/utils/FPSDisplay.h"
#include "framework/utils/Rotator.h"
#include "framework/utils/TargetFrameRate.h"

namespace Korvask {

void RegisterFrameworkContent() {
    using Engine::ComponentRegistry;
    ComponentRegistry::Register<Core::Base>("Base");
    ComponentRegistry::Register<Core::CustomFadeAll>("CustomFadeAll").Field("fade", &Core::CustomFadeAll::fade);
    ComponentRegistry::Register<Utils::Rotator>("Rotator")
        .Field("isLocal", &Utils::Rotator::isLocal)
        .Field("angularVelocity", &Utils::Rotator::angularVelocity);
    ComponentRegistry::Register<Utils::TargetFrameRate>("TargetFrameRate")
        .Field("frameRate", &Utils::TargetFrameRate::frameRate);
    ComponentRegistry::Register<FPSDisplay>("FPSDisplay");
}

}  // namespace Korvask
