// Content names of the render types. For example:
//   {"type": "MeshRenderer", "mesh": "sphere", "materials": [{"color": "#ff6a3d"}], "shadowBlobRadius": 0.4}
//   {"type": "Camera", "fieldOfView": 55, "isMain": true, "backgroundColor": "#9fd3ff"}
//   {"type": "Light", "color": "#fff6e8", "intensity": 1.0, "ambient": "#a0a8c8"}
//   {"type": "GradientBackdrop", "top": "#8fc8ff", "bottom": "#ffe0ea"}
//   {"type": "ParticleSystem", "duration": 0.5, "looping": false, "bursts": [{"time": 0, "count": 40}],
//    "startLifetime": [0.4, 0.8], "startSpeed": [3, 7], "startSize": [0.15, 0.35],
//    "startColors": ["#ffb13b", "#ff6a3d"], "gravityModifier": 0.6}
#include "engine/render/RenderContent.h"

#include "engine/render/Camera.h"
#include "engine/render/GradientBackdrop.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderFieldCodecs.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
// Our types first: they bring in Component before the registry needs it complete.
#include "engine/assets/ComponentRegistry.h"

namespace Engine {

// Null empties the slot, a string goes to Material::Load, and an object builds a new material for
// this field alone. The object is filled in a local and reaches `out` only after its last key, so
// an exception on the way leaves `out` as it was.
void FieldCodec<std::shared_ptr<Material>>::Read(std::shared_ptr<Material>& out, const nlohmann::json& v,
                                                 FieldContext& ctx) {
    if (v.is_null()) {
        out = nullptr;
        return;
    }
    if (v.is_string()) {
        try {
            out = Material::Load(v.get<std::string>());
        } catch (const std::exception& e) {
            ctx.Fail(e.what());
        }
        return;
    }
    // The loop below counts on Fail not returning: on a number or an array, it.key() would itself
    // throw.
    if (!v.is_object()) ctx.Fail(std::string("expected a material path or object, found ") + Detail::KindOf(v));
    auto material = std::make_shared<Material>();
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& key = it.key();
        // Push and Pop must stay paired around each key; the entries of "floats" nest a second
        // pair inside this one.
        ctx.Push(key);
        if (key == "color") {
            glm::vec4 c(1.0f);
            FieldCodec<glm::vec4>::Read(c, it.value(), ctx);
            material->SetColor(c);
        } else if (key == "texture") {
            std::string path;
            FieldCodec<std::string>::Read(path, it.value(), ctx);
            try {
                // The material is given the address of what Load returns, so that texture has to
                // outlive this call.
                material->SetMainTexture(&Texture::Load(path));
            } catch (const std::exception& e) {
                ctx.Fail(e.what());
            }
        } else if (key == "unlit") {
            FieldCodec<bool>::Read(material->unlit, it.value(), ctx);
        } else if (key == "name") {
            FieldCodec<std::string>::Read(material->name, it.value(), ctx);
        } else if (key == "floats") {
            // Names in here are free: {"glow": 0.5} becomes SetFloat with the ID for "glow", and
            // no list of known names is checked at this point.
            if (!it.value().is_object()) ctx.Fail("expected an object of numbers");
            for (auto f = it.value().begin(); f != it.value().end(); ++f) {
                float value = 0.0f;
                ctx.Push(f.key());
                FieldCodec<float>::Read(value, f.value(), ctx);
                ctx.Pop();
                material->SetFloat(Shader::PropertyToID(f.key()), value);
            }
        } else {
            // An unlisted key is reported, so a misspelling such as "colour" does not silently
            // leave the material white. A new key needs its own branch above and a place in this
            // message.
            ctx.Fail("unknown material field '" + key + "' (color, texture, unlit, name, floats)");
        }
        ctx.Pop();
    }
    out = std::move(material);
}

// Only null or a string is accepted; unlike a material, a mesh cannot be described inline.
// Whatever Mesh::Builtin throws is passed on as a failure of this field.
void FieldCodec<std::shared_ptr<const Mesh>>::Read(std::shared_ptr<const Mesh>& out, const nlohmann::json& v,
                                                   FieldContext& ctx) {
    if (v.is_null()) {
        out = nullptr;
        return;
    }
    if (!v.is_string()) ctx.Fail(std::string("expected a mesh name, found ") + Detail::KindOf(v));
    try {
        out = Mesh::Builtin(v.get<std::string>());
    } catch (const std::exception& e) {
        ctx.Fail(e.what());
    }
}

// A plain 5 becomes the range 5 to 5, for which ParticleSystem::Draw returns 5 without using its
// generator; [2, 6] gives a value drawn between the two.
void FieldCodec<FloatRange>::Read(FloatRange& out, const nlohmann::json& v, FieldContext& ctx) {
    if (v.is_number()) {
        out = FloatRange(v.get<float>());
        return;
    }
    glm::vec2 range(0.0f);
    // Writes two floats starting at x, relying on y lying directly behind it in glm::vec2.
    Detail::ReadFloats(&range.x, 2, v, ctx);
    // Equal ends pass. A reversed pair has to be caught here because Draw returns min whenever max
    // is not above it: [7, 3] would quietly give 7 every time.
    if (range.y < range.x) ctx.Fail("range [min, max] has max below min");
    out = FloatRange(range.x, range.y);
}

// Each string is the name content uses. Property hands the value to a setter, while Field points
// straight at a public member, so no code of the component runs when it is written. The type of
// the member or setter argument decides which codec reads the value, and renaming a string breaks
// content that uses it.
void RegisterRenderContent() {
    // The mesh and materials go through setters. A shadowBlobRadius of 0 draws no blob, and
    // drawOnTop surfaces are drawn last with the depth test off.
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer")
        .Property("mesh", &MeshRenderer::SetMesh)
        .Property("material", &MeshRenderer::SetSharedMaterial)
        .Property("materials", &MeshRenderer::SetSharedMaterials)
        .Field("shadowBlobRadius", &MeshRenderer::shadowBlobRadius)
        .Field("drawOnTop", &MeshRenderer::drawOnTop);
    ComponentRegistry::Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("isMain", &Camera::isMain)
        .Property("tag", &Camera::SetTag)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("depth", &Camera::depth);
    ComponentRegistry::Register<Light>("Light")
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("ambient", &Light::ambient)
        .Field("groundAmbient", &Light::groundAmbient);
    // With fillView set, the gradient's vertex shader ignores the transform and spans the whole
    // view.
    ComponentRegistry::Register<GradientBackdrop>("GradientBackdrop")
        .Field("top", &GradientBackdrop::top)
        .Field("bottom", &GradientBackdrop::bottom)
        .Field("fillView", &GradientBackdrop::fillView);
    // These fields are written unchecked, so odd values are dealt with where they are used:
    // shapeAngle is clamped in SpawnOne, and a zero duration ends the cycle in Simulate. The class
    // starts with a rate of 0 and no bursts, so content has to give one of them before Play emits
    // anything.
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("startColors", &ParticleSystem::startColors)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("drag", &ParticleSystem::drag)
        .Field("worldSpace", &ParticleSystem::worldSpace)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("shape", &ParticleSystem::shape)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("endColorMultiplier", &ParticleSystem::endColorMultiplier)
        .Field("endSizeMultiplier", &ParticleSystem::endSizeMultiplier)
        .Field("renderMode", &ParticleSystem::renderMode);
}

}  // namespace Engine
