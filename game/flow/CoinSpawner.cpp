/*
 * Takes a coin from the pool on wake-up and, in the retrieval callback, gives it the pose read
 * from the spawner beforehand.
 */
#include "game/flow/CoinSpawner.h"

#include "framework/pool/PoolsManager.h"
#include "game/flow/Coin.h"

namespace Vandrel {

void CoinSpawner::Awake() {
    const glm::vec3 position = transform().position();
    const glm::quat rotation = transform().rotation();
    Korvask::Pool::PoolsManager::RetrieveElement<Coin>([&](Coin& coin) {
        coin.transform().SetPosition(position);
        coin.transform().SetRotation(rotation);
    });
}

}  // namespace Vandrel
