#pragma once
// The game's tuning record: timings, speeds, distances, colours, the shooting layer mask,
// spring strengths, rope lengths, the tutorial switch and the enemy animation sets,
// colours and face textures. One asset (settings/GameSettings.json) loaded at start-up
// into the settings registry; every reader fetches it once when it is created
// (ScriptableManager::GetScriptableObject<GameSettings>()) and keeps the reference.
// Owned by the resource store, read-only at run time. Every field must be present in the
// asset file: a missing one is a load error naming the file and the field.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "framework/scriptable/AutoLoadableScriptable.h"

namespace Engine {
class AnimatorControllerAsset;
class Texture;
}  // namespace Engine

namespace Vandrel {

class GameSettings : public Korvask::Scriptable::AutoLoadableScriptable {
public:
    // Player Settings
    /// Seconds before the player rides on to the next stage; not applied to a level's first ride.
    float startMoveDelay = 0.0f;

    // Enemy Animator Controllers
    /// One of these is given, at random, to every spawned enemy.
    std::vector<std::shared_ptr<const Engine::AnimatorControllerAsset>> enemyAnimatorControllers;

    // Enemy Kill Animation
    /// Seconds before a detached enemy part breaks its remaining connections.
    float enemyKillAnimationDelay = 0.05f;
    /// Enemy body colours, handed out without repeats until every one was used.
    std::vector<glm::vec4> enemyStartColor;
    /// Colour a part takes when it is torn off.
    glm::vec4 enemyDetachColor{1.0f, 1.0f, 1.0f, 1.0f};
    /// Colour an enemy's parts fade to when it comes near the player.
    glm::vec4 enemyNearPlayerColor{1.0f, 1.0f, 1.0f, 1.0f};

    // Enemy Move Settings
    float enemyTwoLegsSpeed = 0.0f;
    float enemyOneLegSpeed = 0.0f;
    float enemyTwoHandsSpeed = 0.0f;
    float enemyOneHandSpeed = 0.0f;

    // Enemy Death Settings
    /// Seconds a torn-off part waits before it shrinks away.
    float enemyBallDeathDelay = 0.0f;
    /// Seconds of that shrink to zero size.
    float enemyBallDeathScaleTime = 0.0f;

    // Plunger Settings
    /// Flight speed of a shot plunger, applied per physics step.
    float plungerSpeed = 0.0f;
    /// Distance from the shot's start beyond which a flying plunger is out of its zone.
    float plungerMaxDistance = 0.0f;
    /// Layers the aiming ray and flying plungers can hit (bit n = layer n).
    int shootLayerMask = 0;

    // Plunger Pull Time Settings
    /// Wait between the second plunger's hit and the start of the pull (the rope reddens).
    float plungerRopePrePullTime = 0.0f;
    /// Duration of the pull before the pulled plunger shrinks.
    float plungerRopePullTime = 0.0f;
    /// Duration of the plunger model's shrink at the end of a pull.
    float plungerPullScaleTime = 0.0f;

    // Plunger Pull Spring Joint Settings
    float pullSpring = 0.0f;
    float pullDamper = 0.0f;

    // Rope Settings
    float idleRopeLengthMultiplier = 0.0f;
    float pullRopeLengthMultiplier = 0.0f;

    // Player Kill Settings
    /// An enemy closer to the player than this counts as near (warning colour).
    float playerNearKillDistance = 0.0f;
    /// An enemy closer to the player than this kills the player.
    float playerKillDistance = 0.0f;

    // Tutorial
    /// The tutorial runs when this is set and the level number is 1.
    bool hasTutorial = false;

    // Enemy Smile Texture
    /// Calm face textures, one chosen at random.
    std::vector<const Engine::Texture*> enemySmileTextures;
    /// Angry face textures.
    std::vector<const Engine::Texture*> enemyAngryTextures;
    /// Excited face textures.
    std::vector<const Engine::Texture*> enemyExcitedTextues;

    /// Registers the asset type and its fields (in the order above) with the asset registry.
    static void RegisterContent();
};

}  // namespace Vandrel
