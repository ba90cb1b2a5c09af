#pragma once
// How content writes the render types: materials (an asset path or an inline object),
// built-in mesh names, value ranges and particle bursts. Include before registering a
// component with such fields.
//
//   "mesh": "sphere"
//   "materials": [{"color": "#ff6a3d"}, {"texture": "textures/faces/Smile.png", "unlit": true}]
//   "material": "materials/Ground.json"
//   "startSpeed": [2, 6]            or a plain number
//   "bursts": [{"time": 0, "count": 30}]
#include <memory>

#include "engine/assets/FieldCodec.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"

namespace Engine {

template <>
struct FieldCodec<std::shared_ptr<Material>> {
    /// An asset path (shared by every user) or an inline {color, texture, unlit, name, floats}.
    static void Read(std::shared_ptr<Material>& out, const nlohmann::json& v, FieldContext& ctx);
};

template <>
struct FieldCodec<std::shared_ptr<const Mesh>> {
    /// A built-in mesh name.
    static void Read(std::shared_ptr<const Mesh>& out, const nlohmann::json& v, FieldContext& ctx);
};

template <>
struct FieldCodec<FloatRange> {
    /// A number, or [min, max].
    static void Read(FloatRange& out, const nlohmann::json& v, FieldContext& ctx);
};

template <>
struct StructFields<ParticleSystem::Burst> {
    static constexpr bool defined = true;
    static const auto& Fields() {
        static const std::vector<
            std::pair<std::string, std::function<void(ParticleSystem::Burst&, const nlohmann::json&, FieldContext&)>>>
            fields{
                StructField("time", &ParticleSystem::Burst::time),
                StructField("count", &ParticleSystem::Burst::count),
            };
        return fields;
    }
};

template <>
struct EnumNames<ParticleSystem::Shape> {
    static constexpr bool defined = true;
    static inline const std::vector<std::pair<const char*, ParticleSystem::Shape>> values{
        {"Point", ParticleSystem::Shape::Point},
        {"Sphere", ParticleSystem::Shape::Sphere},
        {"Cone", ParticleSystem::Shape::Cone},
    };
};

template <>
struct EnumNames<ParticleSystem::RenderMode> {
    static constexpr bool defined = true;
    static inline const std::vector<std::pair<const char*, ParticleSystem::RenderMode>> values{
        {"Billboard", ParticleSystem::RenderMode::Billboard},
        {"Sphere", ParticleSystem::RenderMode::Sphere},
    };
};

}  // namespace Engine
