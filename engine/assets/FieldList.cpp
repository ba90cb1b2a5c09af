#include "engine/assets/FieldList.h"

#include <algorithm>
#include <set>

namespace Engine {

const FieldInfo* FindField(const std::vector<FieldInfo>& fields, const std::string& name) {
    for (const FieldInfo& f : fields) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

void ReadFields(const std::vector<FieldInfo>& fields, void* target, const nlohmann::json& object, FieldContext& ctx,
                const FieldReadRules& rules) {
    if (!object.is_object()) ctx.Fail(std::string("expected an object, found ") + Detail::KindOf(object));
    auto reserved = [&](const std::string& key) {
        return std::find(rules.reservedKeys.begin(), rules.reservedKeys.end(), key) != rules.reservedKeys.end();
    };
    // Unknown keys first: a misspelt field is the likeliest mistake and the clearest message.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (reserved(it.key()) || FindField(fields, it.key())) continue;
        ctx.Push(it.key());
        ctx.Fail("unknown field '" + it.key() + "'");
    }
    std::set<std::string> seen;
    for (const FieldInfo& f : fields) {
        if (!seen.insert(f.name).second) continue;  // shadowed by an earlier entry
        auto value = object.find(f.name);
        if (value == object.end()) {
            if (rules.requireAll) ctx.Fail("missing field '" + f.name + "'");
            continue;
        }
        ctx.Push(f.name);
        if (target) {
            try {
                f.read(target, *value, ctx);
            } catch (const ContentError&) {
                throw;
            } catch (const std::exception& e) {
                // A setter that refuses the value: still the content's fault, so say where.
                ctx.Fail(e.what());
            }
        } else if (f.check) {
            f.check(*value, ctx);
        }
        ctx.Pop();
    }
}

}  // namespace Engine
