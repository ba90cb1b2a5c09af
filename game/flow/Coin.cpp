#include "game/flow/Coin.h"

#include "engine/physics/Collider.h"
#include "framework/events/Events.h"
#include "framework/pool/PoolsManager.h"
#include "game/player/Player.h"

namespace Vandrel {

using Korvask::Events;

void Coin::OnTriggerEnter(Engine::Collider& other) {
    // A second contact reported in the same physics step must not collect it twice.
    if (!gameObject().activeInHierarchy()) return;
    if (!other.gameObject().GetComponent<Player>()) return;
    Events::CoinPickUp.Call(this);
    Events::RequestContiniousRigidVibration.Call();
    Korvask::Pool::PoolsManager::ReturnElement(*this);
}

}  // namespace Vandrel
