#include "game/ui/TextFace.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace Vandrel::UI {

void TextFace::Awake() {
    own.Reset(GetComponent<Engine::Text>());
    if (Engine::GameObject* up = gameObject().ParentObject()) shadow.Reset(up->GetComponent<Engine::Text>());
    if (own) baseAlpha = own->color.a;
    if (shadow) shadowAlpha = shadow->color.a;
}

void TextFace::OnEnable() { Follow(); }

void TextFace::LateUpdate() { Follow(); }

void TextFace::Follow() {
    if (!own || !shadow) return;
    if (own->text != shadow->text) own->text = shadow->text;
    // The shadow's own layout alpha is its opacity when fully shown, not a fade.
    own->color.a = shadowAlpha > 0.0f ? baseAlpha * std::min(1.0f, shadow->color.a / shadowAlpha) : 0.0f;
}

}  // namespace Vandrel::UI
