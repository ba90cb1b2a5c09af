/*
 * Runs click entries and reads them from layout JSON. Reading checks the method name against the
 * shared handler table, so handlers must be registered before a layout that names them is read. On
 * a click, a function bound from code is called directly; otherwise the name is looked up in the
 * same table and its handler finds the component on the target.
 */
#include "framework/ui/UIAction.h"

#include <spdlog/spdlog.h>

namespace Korvask::UI {

void UIAction::Invoke() const {
    if (listener) {
        listener();
        return;
    }
    Engine::GameObject* go = target.Get();
    if (!go) {
        spdlog::error("Click action '{}' has no target object", method);
        return;
    }
    if (!UIActions::Invoke(method, *go)) {
        spdlog::error("Click action '{}': object '{}' has no component that handles it", method, go->name());
    }
}

bool UIActions::Has(const std::string& name) { return Table().contains(name); }

bool UIActions::Invoke(const std::string& name, Engine::GameObject& target) {
    auto it = Table().find(name);
    return it != Table().end() && it->second(target);
}

std::map<std::string, std::function<bool(Engine::GameObject&)>>& UIActions::Table() {
    // Built on the first call, so registration works whatever the initialisation order of other
    // static objects.
    static std::map<std::string, std::function<bool(Engine::GameObject&)>> table;
    return table;
}

}  // namespace Korvask::UI

namespace Engine {

void FieldCodec<Korvask::UI::UIAction>::Read(Korvask::UI::UIAction& out, const nlohmann::json& v, FieldContext& ctx) {
    if (!v.is_object()) ctx.Fail(std::string("expected a click action object, found ") + v.type_name());
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it.key() != "target" && it.key() != "method") {
            // Pushed before failing so that the reported path includes the offending key.
            ctx.Push(it.key());
            ctx.Fail("unknown key '" + it.key() + "' (a click action has \"target\" and \"method\")");
        }
    }
    auto method = v.find("method");
    // The iterator is dereferenced below, so this relies on Fail not returning.
    if (method == v.end()) ctx.Fail("a click action needs a \"method\"");
    ctx.Push("method");
    FieldCodec<std::string>::Read(out.method, *method, ctx);
    if (!Korvask::UI::UIActions::Has(out.method)) ctx.Fail("unknown click action '" + out.method + "'");
    ctx.Pop();
    auto target = v.find("target");
    if (target == v.end()) ctx.Fail("a click action needs a \"target\"");
    ctx.Push("target");
    FieldCodec<Ref<GameObject>>::Read(out.target, *target, ctx);
    ctx.Pop();
}

}  // namespace Engine
