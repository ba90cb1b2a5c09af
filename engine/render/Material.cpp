/*
 * Stores a material's colours, floats and textures in maps keyed by shader property id, and loads
 * materials from JSON assets. The named accessors, such as color() and SetMainTexture(), forward
 * to the id-based ones with ids from Shader. Load fills a new material field by field, rejects
 * unknown or malformed fields with a ContentError naming the path, and caches the result under
 * that path.
 */
#include "engine/render/Material.h"

#include <map>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetFiles.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/Application.h"
#include "engine/core/Exceptions.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace Engine {

namespace {

std::map<std::string, std::shared_ptr<Material>>& Cache() {
    static std::map<std::string, std::shared_ptr<Material>> cache;
    return cache;
}

}  // namespace

// White is stored rather than left to GetColor's fallback, so HasColor is true for the main colour
// from the start.
Material::Material() { colors_[Shader::ColorID()] = glm::vec4(1.0f); }

Material::Material(const glm::vec4& color, std::string materialName) : name(std::move(materialName)) {
    colors_[Shader::ColorID()] = color;
}

// The copy is not entered in the cache, so recolouring it leaves the material that Load hands out
// unchanged.
std::shared_ptr<Material> Material::Clone() const { return std::make_shared<Material>(*this); }

glm::vec4 Material::color() const { return GetColor(Shader::ColorID()); }
void Material::SetColor(const glm::vec4& value) { SetColor(Shader::ColorID(), value); }
const Texture* Material::mainTexture() const { return GetTexture(Shader::MainTexID()); }
void Material::SetMainTexture(const Texture* texture) { SetTexture(Shader::MainTexID(), texture); }

glm::vec4 Material::GetColor(int id) const {
    auto it = colors_.find(id);
    return it == colors_.end() ? glm::vec4(1.0f) : it->second;
}
void Material::SetColor(int id, const glm::vec4& value) { colors_[id] = value; }
bool Material::HasColor(int id) const { return colors_.count(id) != 0; }

float Material::GetFloat(int id) const {
    auto it = floats_.find(id);
    return it == floats_.end() ? 0.0f : it->second;
}
void Material::SetFloat(int id, float value) { floats_[id] = value; }
bool Material::HasFloat(int id) const { return floats_.count(id) != 0; }

const Texture* Material::GetTexture(int id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? nullptr : it->second;
}
// Setting null still creates an entry, so HasTexture then answers true while GetTexture returns
// null.
void Material::SetTexture(int id, const Texture* texture) { textures_[id] = texture; }
bool Material::HasTexture(int id) const { return textures_.count(id) != 0; }

std::shared_ptr<Material> Material::Load(const std::string& relPath) {
    auto& cache = Cache();
    // Every caller asking for this path gets the same object, so a change made by one is seen by
    // all; Clone() first for a private variant.
    if (auto it = cache.find(relPath); it != cache.end()) return it->second;
    const nlohmann::json doc =
        AssetFiles::ParseJson(AssetFiles::ReadText(Application::assetsPath(), relPath), relPath);
    if (!doc.is_object()) throw ContentError(relPath + ": a material is a JSON object");
    auto material = std::make_shared<Material>();
    // The name comes from the file: "props/red.json" gives "red". A "name" field in the JSON is
    // skipped below.
    material->name = std::filesystem::path(relPath).stem().string();
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& v = it.value();
        if (key == "type" || key == "name") continue;
        if (key == "color") {
            // Starting from white leaves alpha at 1 when the array has only three numbers.
            glm::vec4 c(1.0f);
            if (v.is_string()) {
                if (!Detail::ParseHexColour(v.get<std::string>(), c))
                    throw ContentError(relPath + ": /color: malformed colour");
            } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
                for (size_t i = 0; i < v.size(); ++i) c[static_cast<int>(i)] = v[i].get<float>();
            } else {
                throw ContentError(relPath + ": /color: expected [r,g,b,a] or \"#rrggbb\"");
            }
            material->SetColor(c);
        } else if (key == "texture") {
            if (!v.is_string()) throw ContentError(relPath + ": /texture: expected a texture path");
            try {
                material->SetMainTexture(&Texture::Load(v.get<std::string>()));
            } catch (const MissingKeyError& e) {
                // Rethrown as a ContentError so the message names the material that asked for the
                // texture, not just the missing key.
                throw ContentError(relPath + ": /texture: " + e.what());
            }
        } else if (key == "unlit") {
            if (!v.is_boolean()) throw ContentError(relPath + ": /unlit: expected a boolean");
            material->unlit = v.get<bool>();
        } else if (key == "floats") {
            if (!v.is_object()) throw ContentError(relPath + ": /floats: expected an object of numbers");
            for (auto f = v.begin(); f != v.end(); ++f) {
                if (!f.value().is_number()) throw ContentError(relPath + ": /floats/" + f.key() + ": expected a number");
                material->SetFloat(Shader::PropertyToID(f.key()), f.value().get<float>());
            }
        } else {
            throw ContentError(relPath + ": /" + key + ": unknown material field");
        }
    }
    // Reached only once every field has been accepted, so a load that throws leaves no half-filled
    // entry and the next call reads the file again.
    cache[relPath] = material;
    return material;
}

// Materials still held through a shared_ptr live on, but the next Load of their path creates a
// separate object.
void Material::ClearCache() { Cache().clear(); }

}  // namespace Engine
