#include "game/player/SmartInput.h"

#include "game/player/InputManager.h"

namespace Vandrel {

void SmartInput::Update() {
    // One statement each: the call order is part of the contract.
    InputManager::SetIsPointerDown(IsPointerDown());
    InputManager::SetHorizontal(GetHorizontal());
    InputManager::SetVertical(GetVertical());
}

}  // namespace Vandrel
