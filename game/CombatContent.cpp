/*
 * Binds the combat classes to the names and keys that scenes and templates use, and sets how an
 * enemy appears in the event trace. Each registration ties a string to a C++ type, and the chained
 * calls tie further strings to its members or setters. Those strings are the data format: renaming
 * a C++ member is harmless to existing data as long as its string stays, while changing a string
 * breaks the data that uses it. The enemy models build on the entry for their base type, and the
 * formatter is installed last.
 */
#include "game/CombatContent.h"

#include "engine/assets/AssetRegistry.h"
#include "framework/events/EventArgFormatter.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/Transform.h"
#include "game/camera/CameraFollow.h"
#include "game/camera/EnemyTrackCamera.h"
#include "game/camera/MainCamera.h"
#include "game/camera/MainCameraSettings.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyBallPart.h"
#include "game/enemies/EnemyColorManager.h"
#include "game/enemies/EnemyModels.h"
#include "game/enemies/EnemySmile.h"
#include "game/enemies/EnemySpawner.h"
#include "game/enemies/Finish.h"
#include "game/enemies/FinishSpawner.h"
#include "game/player/AutoReturnablePoolableParticle.h"
#include "game/player/BarrelExplosionParticle.h"
#include "game/player/HitFeedback.h"
#include "game/player/BarrelPlungerInteractable.h"
#include "game/player/Plunger.h"
#include "game/player/PlungerColliderFollower.h"
#include "game/player/PlungerGun.h"
#include "game/player/PlungerLayersSetup.h"
#include "game/player/PlungerRope.h"
#include "game/player/PlungersMagazine.h"
#include "game/player/PlungersMagazinePool.h"
#include "game/player/TotorialBarrelStage2.h"
#include "game/player/TutorialWallStage1.h"
#include "game/player/WallPlungerInteractable.h"
// Our types first: they bring in Component before the registry needs it complete.
#include "engine/assets/ComponentRegistry.h"

namespace Vandrel {

namespace {

// The trace names an enemy by its model and where it stands.
nlohmann::json FormatEnemy(Enemy* const& enemy) {
    // Checked before any member is read, because an event argument can be an enemy that is gone or
    // was never set. Such an argument is written as JSON null.
    if (!Enemy::Exists(enemy)) return nullptr;
    const glm::vec3 p = enemy->transform().position();
    // A flat array of the name followed by the world position: an enemy called "Enemy3" at (1, 0,
    // 12.5) gives ["Enemy3", 1.0, 0.0, 12.5].
    return nlohmann::json::array({enemy->name(), p.x, p.y, p.z});
}

// Registers one enemy model class as a variant of Enemy. The base is given by its registered
// string, so that string has to match the name used for Enemy below. No fields are added here; a
// model with a field of its own needs a further Field call.
template <class T>
void RegisterEnemyModel(const char* name) {
    Engine::ComponentRegistry::Register<T>(name).Inherits("Enemy");
}

}  // namespace

// The blocks are grouped by area, and a component that has nothing to set from data is registered
// by name alone. A new combat component needs an entry here before a scene or template can name
// it.
void RegisterCombatContent() {
    using Engine::AssetRegistry;
    using Engine::ComponentRegistry;

    // Plungers, gun, magazines and rope
    ComponentRegistry::Register<Plunger>("Plunger")
        .Field("model", &Plunger::model)
        .Field("springJoingPlungerBody", &Plunger::springJoingPlungerBody);
    // Field takes a pointer to member, so the listed members have to be accessible from this
    // function and of a type the field reader can handle.
    ComponentRegistry::Register<PlungersMagazine>("PlungersMagazine")
        .Field("plungers", &PlungersMagazine::plungers)
        .Field("rope", &PlungersMagazine::rope);
    ComponentRegistry::Register<PlungersMagazinePool>("PlungersMagazinePool").Field("prefab", &PlungersMagazinePool::prefab);
    ComponentRegistry::Register<PlungerGun>("PlungerGun")
        .Field("plungersPositions", &PlungerGun::plungersPositions)
        .Field("model", &PlungerGun::model);
    ComponentRegistry::Register<PlungerRope>("PlungerRope");
    ComponentRegistry::Register<PlungerColliderFollower>("PlungerColliderFollower")
        .Field("target", &PlungerColliderFollower::target);
    ComponentRegistry::Register<PlungerLayersSetup>("PlungerLayersSetup")
        .Field("collidableLayers", &PlungerLayersSetup::collidableLayers);

    // Walls, barrels and the explosion
    ComponentRegistry::Register<WallPlungerInteractable>("WallPlungerInteractable");
    ComponentRegistry::Register<TutorialWallStage1>("TutorialWallStage1").Field("shootPoint", &TutorialWallStage1::shootPoint);
    // The spelling of this name is the same in the class and in the string. Data has to use it
    // exactly as written, so correcting one side alone would leave the other behind.
    ComponentRegistry::Register<TotorialBarrelStage2>("TotorialBarrelStage2")
        .Field("shootPoint", &TotorialBarrelStage2::shootPoint);
    ComponentRegistry::Register<BarrelPlungerInteractable>("BarrelPlungerInteractable");
    ComponentRegistry::Register<AutoReturnablePoolableParticle>("AutoReturnablePoolableParticle");
    ComponentRegistry::Register<BarrelExplosionParticle>("BarrelExplosionParticle");
    ComponentRegistry::Register<HitFeedback>("HitFeedback");

    // Enemies
    ComponentRegistry::Register<EnemyBallPart>("EnemyBallPart")
        .Field("childPart", &EnemyBallPart::childPart)
        .Field("parentPart", &EnemyBallPart::parentPart)
        .Field("childLimbsParts", &EnemyBallPart::childLimbsParts)
        .Field("model", &EnemyBallPart::model);
    // These keys bind the enemy's separate body parts, the camera's look-at point and the smile.
    // The model variants that follow refer to this entry by name, so it is placed ahead of them.
    ComponentRegistry::Register<Enemy>("Enemy")
        .Field("head", &Enemy::head)
        .Field("leftHand", &Enemy::leftHand)
        .Field("rightHand", &Enemy::rightHand)
        .Field("leftLeg", &Enemy::leftLeg)
        .Field("rightLeg", &Enemy::rightLeg)
        .Field("body", &Enemy::body)
        .Field("cameraLookAt", &Enemy::cameraLookAt)
        .Field("enemySmile", &Enemy::enemySmile);
    // Each model has its own C++ type and name, which lets a template pick the model by naming the
    // component.
    RegisterEnemyModel<Enemy1>("Enemy1");
    RegisterEnemyModel<Enemy2>("Enemy2");
    RegisterEnemyModel<Enemy3>("Enemy3");
    RegisterEnemyModel<Enemy4>("Enemy4");
    RegisterEnemyModel<Enemy5>("Enemy5");
    RegisterEnemyModel<Enemy6>("Enemy6");
    RegisterEnemyModel<Enemy7>("Enemy7");
    RegisterEnemyModel<EnemyBoss>("EnemyBoss");
    ComponentRegistry::Register<EnemySmile>("EnemySmile");
    ComponentRegistry::Register<EnemyColorManager>("EnemyColorManager");
    // The "enemyType" value is an index into the spawner's list of enemy types, the same numbering
    // the required content messages quote.
    ComponentRegistry::Register<EnemySpawner>("EnemySpawner")
        .Field("stageIndex", &EnemySpawner::stageIndex)
        .Field("enemyType", &EnemySpawner::enemyType);
    ComponentRegistry::Register<Finish>("Finish").Field("endPosition", &Finish::endPosition);
    ComponentRegistry::Register<FinishSpawner>("FinishSpawner");

    // Cameras
    AssetRegistry::Register<MainCameraSettings>("MainCameraSettings")
        .Field("stateStart", &MainCameraSettings::stateStart)
        .Field("stateGame", &MainCameraSettings::stateGame)
        .Field("stateSucceed", &MainCameraSettings::stateSucceed)
        .Field("stateLose", &MainCameraSettings::stateLose);
    // "updateType" is bound with Property to a setter that takes the name, while "settings" is
    // bound straight to the member. Assigning through the setter lets the class turn the name into
    // its own form.
    ComponentRegistry::Register<MainCamera>("MainCamera")
        .Property("updateType", &MainCamera::SetUpdateTypeName)
        .Field("settings", &MainCamera::settings);
    // The same "updateType" key as on the main camera, but bound to this class's own setter; the
    // two registrations are independent.
    ComponentRegistry::Register<CameraFollow>("CameraFollow")
        .Property("updateType", &CameraFollow::SetUpdateTypeName)
        .Field("moveLerp", &CameraFollow::moveLerp)
        .Field("rotationLerp", &CameraFollow::rotationLerp);
    ComponentRegistry::Register<EnemyTrackCamera>("EnemyTrackCamera")
        .Field("lookLerp", &EnemyTrackCamera::lookLerp)
        .Field("offset", &EnemyTrackCamera::offset);

    // The hook is a static of the formatter for Enemy pointers, so one assignment covers every
    // event argument of that type. Running this function again just stores the same function.
    Korvask::EventArgFormatter<Enemy*>::custom = &FormatEnemy;
}

}  // namespace Vandrel
