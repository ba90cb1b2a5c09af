/*
 * Flow events show and hide the layer, while AnimatePickUp borrows an InfoText from the pool,
 * parents it here and leaves it to return itself when its animation ends.
 */
#include "game/ui/Game.h"

#include "engine/core/GameObject.h"
#include "framework/events/Events.h"
#include "framework/pool/PoolsManager.h"
#include "framework/ui/CanvasManager.h"
#include "game/ui/InfoText.h"

namespace Vandrel::UI {

using Korvask::Bind;
using Korvask::Events;

void Game::Subscribe() {
    Listen(Events::GameStarted, Bind(this, &CanvasElement::Show));
    Listen(Events::GameLosed, Bind(this, &CanvasElement::Hide));
    Listen(Events::GameSucceed, Bind(this, &CanvasElement::Hide));
    Listen(Events::PreReset, Bind(this, &CanvasElement::Hide));
}

void Game::AnimatePickUp(const glm::vec3& position) {
    InfoText& info = Korvask::Pool::PoolsManager::RetrieveElement<InfoText>();
    info.SetText("+1");
    info.SetParent(&transform());
    auto* manager = GetComponentInParent<Korvask::UI::CanvasManager>(true);
    Engine::Camera* camera = MainCamera();
    // If the canvas manager or the camera is missing, the text still plays, from wherever it
    // stands.
    if (manager && camera) info.SetPosition(manager->GetRectWorldSpacePositionFromWorldSpacePoint(*camera, position));
    // Has to follow the positioning, because the rise is measured from the anchored position at
    // this moment.
    info.AnimateTranslateFade();
}

}  // namespace Vandrel::UI
