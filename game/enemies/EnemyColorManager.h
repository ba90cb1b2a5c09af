#pragma once
// The shared source of enemy body colours: every colour of the settings' list is handed
// out once, in random order, before any colour repeats. One per scene; it must be
// created before the first enemy is taken from its pool. The drawer itself is
// class-wide and rebuilt whenever a manager is created.
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "framework/utils/ExclusiveRandom.h"
#include "game/ContextStatic.h"

namespace Vandrel {

class EnemyColorManager : public Engine::Component {
public:
    std::string TypeName() const override { return "EnemyColorManager"; }

    void Awake() override;

    /// The next colour of the shared drawer (NullReferenceError before any manager was created).
    static glm::vec4 GetNextColor();

    /// The shared drawer; null until a manager is created.
    static std::unique_ptr<Korvask::Utils::ExclusiveRandom<glm::vec4>>& colors() { return drawer.value(); }

private:
    static inline ContextStatic<std::unique_ptr<Korvask::Utils::ExclusiveRandom<glm::vec4>>> drawer{
        "EnemyColorManager.colors"};
};

}  // namespace Vandrel
