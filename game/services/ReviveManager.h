#pragma once
// Turns the rewarded ad's result into the revive events: a watched ad raises
// PreReviveAccepted then PostReviveAccepted, an ad closed before its reward raises
// ReviveDeclined. A declined revive does not lose the level: the failure screen stays and
// its revive button can be pressed again. A component without fields in the main scene;
// the failure screen calls the static Revive().
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace Vandrel {

class ReviveManager : public Engine::Component {
public:
    std::string TypeName() const override { return "ReviveManager"; }

    /// The failure screen's revive button: offers a rewarded ad. With none ready nothing
    /// happens (no event, no report).
    static void Revive();

private:
    /// The result handler, made once and reused for every offer.
    static const std::function<void(bool)>& ResultHandler();
};

}  // namespace Vandrel
