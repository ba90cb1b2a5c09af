#pragma once
// How one serialised field value is read from JSON. Specialise FieldCodec<V> for a new
// value kind. Errors throw ContentError through FieldContext::Fail, which names the
// file and the JSON path of the value.
//
// JSON forms:
//   bool, int, float, double, string       plain JSON values
//   glm::vec2/vec3/vec4                    [x, y(, z(, w))]; colours are vec4 [r,g,b,a] in 0..1
//                                          or a "#rrggbb" / "#rrggbbaa" string
//   glm::quat                              Euler degrees [x, y, z]
//   enums                                  the name registered with EnumNames<E>, or an int
//   Ref<GameObject> / Ref<Transform> / Ref<C>
//                                          {"ref": "Child/Grandchild"} (path from the template
//                                          root; "" is the root; in a scene file the path starts
//                                          with a root object's name), optional "component": "Type"
//                                          (the target must also carry that registered type)
//   std::vector<V>                         JSON array of V
//   const Prefab*                          "path/inside/assets.json" (another template)
//   asset pointers (const T* of a SettingsAsset type)  "settings/Name.json"
//   structs registered with StructFields<S>  JSON object of their fields; specialise with
//                                          `static constexpr bool defined = true;` and
//                                          `static const std::vector<...>& Fields()` built
//                                          from StructField("name", &S::member) entries
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/Ref.h"

namespace Engine {

class GameObject;
class Transform;
class Component;
class Prefab;
class SettingsAsset;

/// Where a value sits while it is read: file, JSON path, and the template instance
/// that references are resolved against.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    /// "assets/levels/Level1.json"
    virtual const std::string& file() const = 0;
    /// "/children/2/components/0/speed"
    virtual std::string jsonPath() const = 0;
    /// Enters an array index or object key for error messages; pair with Pop().
    virtual void Push(const std::string& segment) = 0;
    virtual void Pop() = 0;
    /// Resolves `path` from the template root after the tree exists; `assign` gets the
    /// object, or the loader fails with a dangling-reference error.
    virtual void DeferReference(const std::string& path, std::function<void(GameObject&)> assign) = 0;
    /// Loads another template or asset by its path inside the assets folder.
    virtual const Prefab* LoadPrefab(const std::string& path) = 0;
    virtual const SettingsAsset* LoadAsset(const std::string& path) = 0;

    [[noreturn]] void Fail(const std::string& message) const {
        throw ContentError(file() + ": " + jsonPath() + ": " + message);
    }
};

/// Names of an enum's values for content; specialise with a static `values` list.
template <class E>
struct EnumNames {
    static constexpr bool defined = false;
};

/// Fields of a plain struct used inside components (e.g. a list of limb targets).
template <class S>
struct StructFields {
    static constexpr bool defined = false;
};

template <class V, class = void>
struct FieldCodec;

namespace Detail {
inline const char* KindOf(const nlohmann::json& v) { return v.type_name(); }
void ReadFloats(float* out, int count, const nlohmann::json& v, FieldContext& ctx);
/// Parses "#rrggbb" or "#rrggbbaa"; false if malformed.
bool ParseHexColour(const std::string& text, glm::vec4& out);
}  // namespace Detail

template <>
struct FieldCodec<bool> {
    static void Read(bool& out, const nlohmann::json& v, FieldContext& ctx) {
        if (!v.is_boolean()) ctx.Fail(std::string("expected a boolean, found ") + Detail::KindOf(v));
        out = v.get<bool>();
    }
};

template <>
struct FieldCodec<int> {
    static void Read(int& out, const nlohmann::json& v, FieldContext& ctx) {
        if (!v.is_number_integer()) ctx.Fail(std::string("expected an integer, found ") + Detail::KindOf(v));
        const auto wide = v.get<long long>();
        if (wide < INT32_MIN || wide > INT32_MAX) ctx.Fail("integer out of range");
        out = static_cast<int>(wide);
    }
};

template <>
struct FieldCodec<float> {
    static void Read(float& out, const nlohmann::json& v, FieldContext& ctx) {
        if (!v.is_number()) ctx.Fail(std::string("expected a number, found ") + Detail::KindOf(v));
        out = v.get<float>();
    }
};

template <>
struct FieldCodec<double> {
    static void Read(double& out, const nlohmann::json& v, FieldContext& ctx) {
        if (!v.is_number()) ctx.Fail(std::string("expected a number, found ") + Detail::KindOf(v));
        out = v.get<double>();
    }
};

template <>
struct FieldCodec<std::string> {
    static void Read(std::string& out, const nlohmann::json& v, FieldContext& ctx) {
        if (!v.is_string()) ctx.Fail(std::string("expected a string, found ") + Detail::KindOf(v));
        out = v.get<std::string>();
    }
};

template <>
struct FieldCodec<glm::vec2> {
    static void Read(glm::vec2& out, const nlohmann::json& v, FieldContext& ctx) {
        Detail::ReadFloats(&out.x, 2, v, ctx);
    }
};
template <>
struct FieldCodec<glm::vec3> {
    static void Read(glm::vec3& out, const nlohmann::json& v, FieldContext& ctx) {
        Detail::ReadFloats(&out.x, 3, v, ctx);
    }
};
template <>
struct FieldCodec<glm::vec4> {
    static void Read(glm::vec4& out, const nlohmann::json& v, FieldContext& ctx) {
        if (v.is_string()) {
            if (!Detail::ParseHexColour(v.get<std::string>(), out))
                ctx.Fail("malformed colour '" + v.get<std::string>() + "'");
            return;
        }
        Detail::ReadFloats(&out.x, 4, v, ctx);
    }
};
template <>
struct FieldCodec<glm::quat> {
    static void Read(glm::quat& out, const nlohmann::json& v, FieldContext& ctx);
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(E& out, const nlohmann::json& v, FieldContext& ctx) {
        if (v.is_number_integer()) {
            out = static_cast<E>(v.get<int>());
            return;
        }
        if constexpr (EnumNames<E>::defined) {
            if (v.is_string()) {
                for (const auto& [name, value] : EnumNames<E>::values) {
                    if (v.get<std::string>() == name) {
                        out = value;
                        return;
                    }
                }
                ctx.Fail("unknown value '" + v.get<std::string>() + "'");
            }
        }
        ctx.Fail(std::string("expected an enum name or integer, found ") + Detail::KindOf(v));
    }
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static void Read(std::vector<V>& out, const nlohmann::json& v, FieldContext& ctx) {
        if (!v.is_array()) ctx.Fail(std::string("expected an array, found ") + Detail::KindOf(v));
        out.clear();
        out.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            ctx.Push(std::to_string(i));
            FieldCodec<V>::Read(out[i], v[i], ctx);
            ctx.Pop();
        }
    }
};

/// Reads {"ref": path, "component": optional type name}; defined in ReferenceCodec.cpp.
void ReadReference(const nlohmann::json& v, FieldContext& ctx, std::function<void(GameObject&)> assign);

template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(Ref<T>& out, const nlohmann::json& v, FieldContext& ctx);
};

template <>
struct FieldCodec<const Prefab*> {
    static void Read(const Prefab*& out, const nlohmann::json& v, FieldContext& ctx) {
        if (v.is_null()) {
            out = nullptr;
            return;
        }
        if (!v.is_string()) ctx.Fail(std::string("expected a template path, found ") + Detail::KindOf(v));
        out = ctx.LoadPrefab(v.get<std::string>());
    }
};

/// Pointers to settings assets: the asset at the path must be a T (or derived from it).
template <class T>
struct FieldCodec<const T*, std::enable_if_t<std::is_base_of_v<SettingsAsset, T>>> {
    static void Read(const T*& out, const nlohmann::json& v, FieldContext& ctx) {
        if (v.is_null()) {
            out = nullptr;
            return;
        }
        if (!v.is_string()) ctx.Fail(std::string("expected an asset path, found ") + Detail::KindOf(v));
        const SettingsAsset* asset = ctx.LoadAsset(v.get<std::string>());
        out = dynamic_cast<const T*>(asset);
        if (!out) ctx.Fail("asset '" + v.get<std::string>() + "' is not of the expected type");
    }
};

/// Structs: StructFields<S>::fields is a list of {name, reader(S&, json, ctx)}.
template <class S>
struct FieldCodec<S, std::enable_if_t<StructFields<S>::defined>> {
    static void Read(S& out, const nlohmann::json& v, FieldContext& ctx) {
        if (!v.is_object()) ctx.Fail(std::string("expected an object, found ") + Detail::KindOf(v));
        for (auto it = v.begin(); it != v.end(); ++it) {
            bool known = false;
            for (const auto& field : StructFields<S>::Fields()) {
                if (field.first == it.key()) {
                    ctx.Push(it.key());
                    field.second(out, it.value(), ctx);
                    ctx.Pop();
                    known = true;
                    break;
                }
            }
            if (!known) {
                ctx.Push(it.key());
                ctx.Fail("unknown field '" + it.key() + "'");
            }
        }
    }
};

/// Helper for StructFields specialisations: one entry reading a member.
template <class S, class V>
std::pair<std::string, std::function<void(S&, const nlohmann::json&, FieldContext&)>> StructField(
    const std::string& name, V S::*member) {
    return {name,
            [member](S& s, const nlohmann::json& v, FieldContext& ctx) { FieldCodec<V>::Read(s.*member, v, ctx); }};
}

}  // namespace Engine

#include "engine/assets/ReferenceCodec.h"
