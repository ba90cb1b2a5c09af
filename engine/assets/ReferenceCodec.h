#pragma once
// Reading of Ref<T> fields: the target is found by path after the template tree is built.
#include "engine/assets/FieldCodec.h"
#include "engine/core/Component.h"  // before GameObject.h, which needs Component complete
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Engine {

template <class T>
void FieldCodec<Ref<T>>::Read(Ref<T>& out, const nlohmann::json& v, FieldContext& ctx) {
    if (v.is_null()) {
        out.Reset();
        return;
    }
    Ref<T>* slot = &out;
    const std::string where = ctx.file() + ": " + ctx.jsonPath();
    ReadReference(v, ctx, [slot, where](GameObject& go) {
        if constexpr (std::is_same_v<T, GameObject>) {
            slot->Reset(&go);
        } else if constexpr (std::is_same_v<T, Transform>) {
            slot->Reset(&go.transform());
        } else {
            T* c = go.GetComponent<T>();
            if (!c) throw ContentError(where + ": object '" + go.name() + "' has no component of the referenced type");
            slot->Reset(c);
        }
    });
}

}  // namespace Engine
