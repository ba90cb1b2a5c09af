/*
 * Matches the keys of a JSON object against a type's registered fields and runs each field's
 * reader or checker. ReadFields makes two passes, first over the JSON keys and then over the field
 * list, so an unknown key fails before anything is written to the target. File path fields go
 * through ReadAssetFilePath, which checks the file on disk.
 */
#include "engine/assets/FieldList.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>

#include "engine/assets/AssetFiles.h"
#include "engine/assets/Resources.h"

namespace Engine {

const FieldInfo* FindField(const std::vector<FieldInfo>& fields, const std::string& name) {
    for (const FieldInfo& f : fields) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

std::string ReadableTypeName(std::type_index type) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter. If it fails, the
    // mangled name is returned.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

void ReadAssetFilePath(std::string& out, const nlohmann::json& value, FieldContext& ctx) {
    FieldCodec<std::string>::Read(out, value, ctx);
    if (out.empty()) return;
    std::filesystem::path full;
    try {
        full = AssetFiles::Resolve(Resources::root(), out);
    } catch (const ContentError& e) {
        ctx.Fail(e.what());
    }
    std::error_code ec;
    // With the error_code overload a file system error counts as "not found" instead of throwing
    // past ctx.
    if (!std::filesystem::is_regular_file(full, ec)) ctx.Fail("'" + out + "': file not found in the assets folder");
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
        // FindField also returns the first entry of a name, so both agree on which one counts.
        if (!seen.insert(f.name).second) continue;  // shadowed by an earlier entry
        auto value = object.find(f.name);
        if (value == object.end()) {
            // Raised before Push, so the path names the object missing the field.
            if (rules.requireAll) ctx.Fail("missing field '" + f.name + "'");
            continue;
        }
        ctx.Push(f.name);
        if (target) {
            try {
                f.read(target, *value, ctx);
            } catch (const ContentError&) {
                // Rethrown as it is; the handler below would put file and path in front again.
                throw;
            } catch (const std::exception& e) {
                // A setter that refuses the value: still the content's fault, so say where.
                ctx.Fail(e.what());
            }
        } else if (f.check) {
            // `check` is empty for kinds that cannot be default-constructed, so without a target
            // their values go unchecked.
            f.check(*value, ctx);
        }
        ctx.Pop();
    }
}

}  // namespace Engine
