/*
 * Binds the keys of the settings asset to the members of GameSettings, and teaches the asset
 * reader to turn a texture path into a loaded texture. The textures live in a cache inside the
 * codec, so the settings hold plain pointers that they do not own and must not delete.
 */
#include "game/flow/GameSettings.h"

#include <map>
#include <memory>
#include <string>

#include "engine/anim/AnimatorControllerAsset.h"
#include "engine/assets/AssetRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/render/Texture.h"

namespace Engine {

// Face textures are named in the settings file by their path in the assets folder. They
// are read from the resource store's folder (which tests point elsewhere) and kept for the
// whole run, like every other loaded texture.
template <>
struct FieldCodec<const Texture*> {
    static void Read(const Texture*& out, const nlohmann::json& v, FieldContext& ctx) {
        // Null is a valid value meaning no texture, and it is handled first because the string
        // check below would reject it.
        if (v.is_null()) {
            out = nullptr;
            return;
        }
        if (!v.is_string()) ctx.Fail(std::string("expected a texture path, found ") + v.type_name());
        const std::string path = v.get<std::string>();
        if (!Resources::Exists(path)) ctx.Fail("texture '" + path + "' does not exist");
        static std::map<std::string, std::unique_ptr<Texture>> loaded;
        // The resolved path is the key, so fields that name the same file share one texture, while
        // the same relative path under another resource folder gets its own entry.
        const std::string key = Resources::ResolvePath(path).string();
        auto it = loaded.find(key);
        if (it == loaded.end()) {
            std::unique_ptr<Texture> texture;
            try {
                texture = Texture::LoadFile(key);
            } catch (const std::exception& e) {
                // Fail must not return here, since the texture is still null and is dereferenced
                // right after the catch block.
                ctx.Fail("texture '" + path + "' cannot be read: " + e.what());
            }
            texture->name = path;
            // The entry is added only after a successful load, so a failed file leaves nothing
            // behind in the cache. The pointer given out stays valid as the map grows, because the
            // map owns the texture through a unique_ptr and entries are not erased.
            it = loaded.emplace(key, std::move(texture)).first;
        }
        out = it->second.get();
    }
};

}  // namespace Engine

namespace Vandrel {

// Each string is the key a settings value is stored under, and the pointer beside it names the
// member to fill. Renaming a member leaves stored settings readable, but changing a string cuts
// off values saved under the old key. A new setting needs its own entry here to be read.
void GameSettings::RegisterContent() {
    Engine::AssetRegistry::Register<GameSettings>("GameSettings")
        .Field("startMoveDelay", &GameSettings::startMoveDelay)
        .Field("enemyAnimatorControllers", &GameSettings::enemyAnimatorControllers)
        .Field("enemyKillAnimationDelay", &GameSettings::enemyKillAnimationDelay)
        .Field("enemyStartColor", &GameSettings::enemyStartColor)
        .Field("enemyDetachColor", &GameSettings::enemyDetachColor)
        .Field("enemyNearPlayerColor", &GameSettings::enemyNearPlayerColor)
        .Field("enemyTwoLegsSpeed", &GameSettings::enemyTwoLegsSpeed)
        .Field("enemyOneLegSpeed", &GameSettings::enemyOneLegSpeed)
        .Field("enemyTwoHandsSpeed", &GameSettings::enemyTwoHandsSpeed)
        .Field("enemyOneHandSpeed", &GameSettings::enemyOneHandSpeed)
        .Field("enemyBallDeathDelay", &GameSettings::enemyBallDeathDelay)
        .Field("enemyBallDeathScaleTime", &GameSettings::enemyBallDeathScaleTime)
        .Field("plungerSpeed", &GameSettings::plungerSpeed)
        .Field("plungerMaxDistance", &GameSettings::plungerMaxDistance)
        .Field("shootLayerMask", &GameSettings::shootLayerMask)
        .Field("plungerRopePrePullTime", &GameSettings::plungerRopePrePullTime)
        .Field("plungerRopePullTime", &GameSettings::plungerRopePullTime)
        .Field("plungerPullScaleTime", &GameSettings::plungerPullScaleTime)
        .Field("pullSpring", &GameSettings::pullSpring)
        .Field("pullDamper", &GameSettings::pullDamper)
        .Field("idleRopeLengthMultiplier", &GameSettings::idleRopeLengthMultiplier)
        .Field("pullRopeLengthMultiplier", &GameSettings::pullRopeLengthMultiplier)
        .Field("playerNearKillDistance", &GameSettings::playerNearKillDistance)
        .Field("playerKillDistance", &GameSettings::playerKillDistance)
        .Field("hasTutorial", &GameSettings::hasTutorial)
        .Field("enemySmileTextures", &GameSettings::enemySmileTextures)
        .Field("enemyAngryTextures", &GameSettings::enemyAngryTextures)
        .Field("enemyExcitedTextues", &GameSettings::enemyExcitedTextues);
}

}  // namespace Vandrel
