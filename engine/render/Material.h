#pragma once
// Surface settings of a renderer: a colour, an optional texture, lit or unlit, plus any
// named property a game wants to animate (colours, floats, textures keyed by the ids of
// Shader::PropertyToID). Shared by std::shared_ptr: renderers built from the same asset
// share one Material until one of them asks for its own instance (MeshRenderer::material()).
// Textures are referenced, not owned (loaded textures live in the texture cache).
#include <memory>
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

namespace Engine {

class Texture;

class Material {
public:
    Material();
    explicit Material(const glm::vec4& color, std::string name = "Material");

    /// A copy of this material (same properties), as handed out by per-renderer instancing.
    std::shared_ptr<Material> Clone() const;

    /// Loads a material asset (JSON {"color", "texture", "unlit", "floats"}) under
    /// Application::assetsPath(), cached by path, so every user of the path shares it.
    /// Throws ContentError naming the file on a missing file or bad value.
    static std::shared_ptr<Material> Load(const std::string& relPath);
    /// Drops the asset cache (tests, reloads).
    static void ClearCache();

    // Identity
    /// For messages and debugging ("Enemy (Instance)").
    std::string name;
    /// Skips lighting: the colour is drawn as is (backdrops, faces, effects).
    bool unlit = false;

    // Main colour and texture ("_Color", "_MainTex")
    glm::vec4 color() const;
    void SetColor(const glm::vec4& value);
    const Texture* mainTexture() const;
    void SetMainTexture(const Texture* texture);

    // Properties by id
    /// Colour property `id`; white when never set.
    glm::vec4 GetColor(int id) const;
    void SetColor(int id, const glm::vec4& value);
    bool HasColor(int id) const;
    /// Float property `id`; 0 when never set.
    float GetFloat(int id) const;
    void SetFloat(int id, float value);
    bool HasFloat(int id) const;
    /// Texture property `id`; null when never set.
    const Texture* GetTexture(int id) const;
    void SetTexture(int id, const Texture* texture);
    bool HasTexture(int id) const;

    /// Whether drawing needs blending (main colour alpha below 1).
    bool isTransparent() const { return color().a < 0.999f; }

private:
    std::unordered_map<int, glm::vec4> colors_;
    std::unordered_map<int, float> floats_;
    std::unordered_map<int, const Texture*> textures_;
};

}  // namespace Engine
