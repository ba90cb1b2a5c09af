/*
 * Checks the JSON form of a reference as soon as it is read, but leaves storing the target for
 * later. The path and the `assign` callback go to DeferReference, and the callback receives the
 * object found. An optional "component" key wraps that callback in one more check.
 */
#include "engine/assets/ReferenceCodec.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"

namespace Engine {

void ReadReference(const nlohmann::json& v, FieldContext& ctx, std::function<void(GameObject&)> assign) {
    if (!v.is_object()) {
        ctx.Fail(std::string("expected a reference {\"ref\": \"Path/To/Object\"}, found ") + Detail::KindOf(v));
    }
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it.key() == "ref" || it.key() == "component") continue;
        ctx.Push(it.key());
        ctx.Fail("unknown key '" + it.key() + "' in a reference");
    }
    auto ref = v.find("ref");
    // Fail must not return: `ref` is dereferenced right after this.
    if (ref == v.end()) ctx.Fail("a reference needs \"ref\": the path of its target inside the template");
    if (!ref->is_string()) {
        ctx.Push("ref");
        ctx.Fail(std::string("expected a string, found ") + Detail::KindOf(*ref));
    }

    auto component = v.find("component");
    if (component != v.end()) {
        ctx.Push("component");
        if (!component->is_string()) ctx.Fail(std::string("expected a string, found ") + Detail::KindOf(*component));
        // Looked up now, so an unknown type name fails while reading, before any target is sought.
        const ComponentType* type = ComponentRegistry::Find(component->get<std::string>());
        if (!type) ctx.Fail("unknown component type '" + component->get<std::string>() + "'");
        // Copied while "component" is still on the path, since the callback runs later and does
        // not hold `ctx`.
        const std::string where = ctx.file() + ": " + ctx.jsonPath();
        ctx.Pop();
        // The named type must be on the target as well as the field's own type.
        assign = [type, where, inner = std::move(assign)](GameObject& go) {
            // A component awaiting destruction does not count, even if its type matches.
            const auto& list = go.components();
            const bool carries = std::any_of(list.begin(), list.end(), [&](const std::unique_ptr<Component>& c) {
                return !c->IsDestroyPending() && type->cast(c.get()) != nullptr;
            });
            if (!carries)
                throw ContentError(where + ": object '" + go.name() + "' has no '" + type->name + "' component");
            // Reached only when the check passes, so a failed one leaves the field unassigned.
            inner(go);
        };
    }
    ctx.DeferReference(ref->get<std::string>(), std::move(assign));
}

}  // namespace Engine
