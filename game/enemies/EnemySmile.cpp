/*
 * Puts a random texture on the renderer's second material, drawn from the settings list that fits
 * the event: reset, plunger hit or pull. Awake has to run first, because it looks up the renderer
 * and the settings that the handlers then use without a check. One flag holds the excited face
 * steady over repeated hits.
 */
#include "game/enemies/EnemySmile.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "framework/scriptable/ScriptableManager.h"
#include "framework/utils/Extensions.h"
#include "game/flow/GameSettings.h"

namespace Vandrel {

namespace {

// The face sits on the renderer's second material, over the head's body colour.
constexpr int kFaceMaterialIndex = 1;

template <class List>
const Engine::Texture* RandomTexture(const List& list) {
    // An empty list yields null, which SetTexture hands to the material as the face.
    if (list.empty()) return nullptr;
    return Extensions::GetRandomElement(list);
}

}  // namespace

int EnemySmile::MainTexPropertyID() {
    static const int id = Engine::Shader::PropertyToID("_MainTex");
    return id;
}

void EnemySmile::Awake() {
    meshRenderer = GetComponent<Engine::MeshRenderer>();
    if (!meshRenderer) throw Engine::MissingKeyError("EnemySmile '" + name() + "' needs a MeshRenderer on its object");
    settings = &Korvask::Scriptable::ScriptableManager::GetScriptableObject<GameSettings>();
}

void EnemySmile::OnReset() {
    hasExcitiedChanged = false;
    SetTexture(RandomTexture(settings->enemySmileTextures));
}

void EnemySmile::OnPlungerSucked() {
    if (hasExcitiedChanged) return;
    hasExcitiedChanged = true;
    SetTexture(RandomTexture(settings->enemyExcitedTextues));
}

void EnemySmile::OnPlungerPulled() {
    hasExcitiedChanged = false;
    SetTexture(RandomTexture(settings->enemyAngryTextures));
}

void EnemySmile::SetTexture(const Engine::Texture* texture) {
    meshRenderer->material(kFaceMaterialIndex).SetTexture(MainTexPropertyID(), texture);
}

const Engine::Texture* EnemySmile::GetTexture() const {
    Engine::MeshRenderer* renderer = meshRenderer.Get();
    // Index 1 needs at least two materials, so a renderer with only one gives null instead of a
    // read past the end of the list.
    if (!renderer || renderer->materialCount() <= kFaceMaterialIndex) return nullptr;
    return renderer->sharedMaterials()[kFaceMaterialIndex]->GetTexture(MainTexPropertyID());
}

}  // namespace Vandrel
