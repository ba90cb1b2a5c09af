/*
 * Each late update recomputes the alpha from the value remembered in Awake, so the factor does not
 * compound: 0.8 under a parent at 0.5 gives 0.4.
 */
#include "game/ui/FadeWithParent.h"

#include "engine/core/GameObject.h"

namespace Vandrel::UI {

void FadeWithParent::Awake() {
    own.Reset(GetComponent<Engine::Graphic>());
    if (Engine::GameObject* up = gameObject().ParentObject()) parent.Reset(up->GetComponent<Engine::Graphic>());
    if (own) baseAlpha = own->color.a;
}

void FadeWithParent::LateUpdate() {
    if (own && parent) own->color.a = baseAlpha * parent->color.a;
}

}  // namespace Vandrel::UI
