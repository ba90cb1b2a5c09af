/*
 * Forwards both calls to the UISystem of the current runtime, which holds the labels.
 */
#include "engine/ui/GUI.h"

#include "engine/core/Runtime.h"
#include "engine/ui/UISystem.h"

namespace Engine {

void GUI::Label(const Rect& rect, const std::string& text, const GUIStyle& style) {
    if (!Runtime::HasCurrent()) return;
    if (UISystem* ui = Runtime::Current().TryGetSubsystem<UISystem>()) ui->AddLabel({rect, text, style});
}

const std::vector<GUILabel>& GUI::labels() {
    // Static, so the reference returned without a runtime or UISystem still refers to a live,
    // empty list.
    static const std::vector<GUILabel> none;
    if (!Runtime::HasCurrent()) return none;
    const UISystem* ui = Runtime::Current().TryGetSubsystem<UISystem>();
    return ui ? ui->labels() : none;
}

}  // namespace Engine
