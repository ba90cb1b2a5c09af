#pragma once
// The enemy's face: a renderer whose second material shows a smile, an excited face
// while plungers hit, and an angry face when a pull starts. Textures are drawn at random
// from the settings' face lists. Owned by its GameObject inside an enemy template.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class MeshRenderer;
class Texture;
}  // namespace Engine

namespace Vandrel {

class GameSettings;

class EnemySmile : public Engine::Component {
public:
    std::string TypeName() const override { return "EnemySmile"; }

    void Awake() override;

    /// A calm face; the next hit picks an excited one.
    void OnReset();
    /// An excited face, unless one was already chosen since the last pull or reset.
    void OnPlungerSucked();
    /// An angry face; the next hit picks a new excited one.
    void OnPlungerPulled();

    /// The face texture now (the second material's "_MainTex").
    const Engine::Texture* GetTexture() const;

    /// Material property id of "_MainTex".
    static int MainTexPropertyID();

    // Run-time fields
    /// An excited face has been chosen since the last pull or reset.
    bool hasExcitiedChanged = false;
    Engine::Ref<Engine::MeshRenderer> meshRenderer;
    const GameSettings* settings = nullptr;

private:
    void SetTexture(const Engine::Texture* texture);
};

}  // namespace Vandrel
