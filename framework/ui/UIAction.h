#pragma once
// One entry of a button's click list: a named handler ("Start.OnPlayClick") of a
// component on a target object, as a layout binds it, or a function bound from code.
// A plain value owned by the button that lists it.
//
// Layouts write an entry as
//     {"target": {"ref": ""}, "method": "Start.OnPlayClick"}
// where "method" is a name registered with UIActions::Register. An unknown name is a load
// error naming the file and the JSON path.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Korvask::UI {

struct UIAction {
    /// The object whose component handles the action (layout form).
    Engine::Ref<Engine::GameObject> target;
    /// Registered handler name, "Type.Method" (layout form).
    std::string method;
    /// A handler bound from code; runs instead of `method` when set.
    std::function<void()> listener;

    /// Runs the handler. A missing target or component is logged, not thrown.
    void Invoke() const;
};

/// The handlers layouts may name. Filled once at start-up by the content registrations.
class UIActions {
public:
    UIActions() = delete;

    /// Makes `name` call `method` on the T component of an entry's target.
    template <class T>
    static void Register(const std::string& name, void (T::*method)()) {
        Table()[name] = [method](Engine::GameObject& target) {
            T* component = target.GetComponent<T>();
            if (!component) return false;
            (component->*method)();
            return true;
        };
    }
    /// Whether a handler is registered under `name`.
    static bool Has(const std::string& name);
    /// Calls the handler `name` on `target`; false when the target has no matching component
    /// or the name is unknown.
    static bool Invoke(const std::string& name, Engine::GameObject& target);

private:
    static std::map<std::string, std::function<bool(Engine::GameObject&)>>& Table();
};

}  // namespace Korvask::UI

namespace Engine {

template <>
struct FieldCodec<Korvask::UI::UIAction> {
    static void Read(Korvask::UI::UIAction& out, const nlohmann::json& v, FieldContext& ctx);
};

}  // namespace Engine
