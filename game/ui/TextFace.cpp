#include "game/ui/TextFace.h"

#include "engine/core/GameObject.h"

namespace Vandrel::UI {

void TextFace::Awake() {
    own.Reset(GetComponent<Engine::Text>());
    if (Engine::GameObject* up = gameObject().ParentObject()) shadow.Reset(up->GetComponent<Engine::Text>());
    if (own) baseAlpha = own->color.a;
}

void TextFace::OnEnable() { Follow(); }

void TextFace::LateUpdate() { Follow(); }

void TextFace::Follow() {
    if (!own || !shadow) return;
    if (own->text != shadow->text) own->text = shadow->text;
    own->color.a = baseAlpha * shadow->color.a;
}

}  // namespace Vandrel::UI
