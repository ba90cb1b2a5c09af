#include "framework/core/AutoLoader.h"

#include "framework/core/ApplicationManager.h"
#include "framework/core/AudioManager.h"
#include "framework/core/TweenManager.h"
#include "framework/pool/PoolsManager.h"
#include "framework/scriptable/ScriptableManager.h"

namespace Korvask::Core {

void AutoLoader::LoadAutoLoadableObjects() {
    // A fixed list: C++ has no type scan, and the order is part of the contract.
    Scriptable::ScriptableManager::Initialize();
    Pool::PoolsManager::CreatePools();
    ApplicationManagerLoader::Initialize();
    TweenManager::Initialize();
    // Sound follows the same pause as tweening and hears the events the table names.
    AudioManager::Initialize();
}

}  // namespace Korvask::Core
