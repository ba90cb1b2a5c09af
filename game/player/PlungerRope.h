#pragma once
// Drives the rope of one magazine: keeps its length at the distance between its two
// ends times a multiplier that grows when the pull is ordered, turns it red over the
// pre-pull wait, and shows, hides and resets it with its magazine. The simulation
// itself is the engine's Rope on the same object. Owned by the magazine's object.
#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "framework/core/Base.h"

namespace Engine {
class MeshRenderer;
class Rope;
class RopeCursor;
class Transform;
}  // namespace Engine

namespace Vandrel {

class GameSettings;

class PlungerRope : public Korvask::Core::Base {
public:
    std::string TypeName() const override { return "PlungerRope"; }

    // Lifecycle
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    // Orders from the magazine
    /// White, idle length, particles laid out anew; the length is tracked from now on.
    void OnReset();
    /// Draws the rope (the magazine's first shot).
    void OnShow();
    /// Stops the colour change where it is and stops drawing the rope.
    void OnHide();
    /// Pull length from the next frame on; turns red over the pre-pull wait.
    void Pull();
    /// Draws the rope taut (while it pulls) or slack.
    void SetTight(bool tight);

    /// Sets the length to the ends' distance times the current multiplier (0.1 for no distance).
    void CalculateRopeLength();
    /// Sets the rope colour at once.
    void SetRopeColor(const glm::vec4& color);
    /// Tweens the rope colour over `time` seconds as a tracked sequence.
    void AnimateRopeColor(const glm::vec4& color, float time);
    /// The rope colour now.
    glm::vec4 GetRopeColor();

    // Run-time fields
    /// False until the first reset, then true for good.
    bool updateRopeLength = false;
    /// Factor applied to the end-to-end distance.
    float currentRopleLengthMultiplier = 1.0f;
    /// Targets of the rope's two end attachments.
    Engine::Ref<Engine::Transform> startPosition;
    Engine::Ref<Engine::Transform> endPosition;
    Engine::Ref<Engine::Rope> rope;
    Engine::Ref<Engine::RopeCursor> cursor;
    Engine::Ref<Engine::MeshRenderer> ropeRenderer;
    /// The tube's radius as authored; a pulling rope is drawn TightThickness times as thick.
    float idleThickness = 0.0f;
    static constexpr float TightThickness = 0.55f;
    /// Whether the rope is drawn taut (thinner, unlit so brighter).
    bool IsTight() const;
    const GameSettings* settings = nullptr;
};

}  // namespace Vandrel
