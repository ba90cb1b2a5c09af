/*
 * Gathers the faults of three settings assets into one list of ContentProblem. CheckAll runs
 * CheckAsset per type, which looks the asset up in the scriptable registry and splits the strings
 * its Validate returns. Require uses the same list but stops start-up on its first entry, so the
 * order of checks in CheckAll decides which fault is thrown.
 */
#include "game/meta/MetaContentCheck.h"

#include "engine/core/Exceptions.h"
#include "framework/scriptable/ScriptableManager.h"
#include "game/flow/LevelLoopSettings.h"
#include "game/meta/LookCatalog.h"
#include "game/meta/RewardSettings.h"

namespace Vandrel {

namespace {

template <class T>
void CheckAsset(const char* defaultFile, std::vector<ContentProblem>& problems) {
    // The map is keyed by concrete type, which is what lets the entry found be cast down to T.
    auto& map = Korvask::Scriptable::ScriptableManager::Scriptables();
    const auto it = map.find(std::type_index(typeid(T)));
    if (it == map.end()) {
        problems.push_back({defaultFile, "", "missing: no settings asset of this type is in the assets folder"});
        return;
    }
    const T& asset = static_cast<const T&>(*it->second);
    for (const std::string& fault : asset.Validate()) {
        // "/dailyLadder/2: a day gives at least one coin" becomes the pointer "/dailyLadder/2" and
        // the message after the separator. Without a separator, the whole text serves as both.
        const auto colon = fault.find(": ");
        problems.push_back({asset.assetPath(), fault.substr(0, colon),
                            colon == std::string::npos ? fault : fault.substr(colon + 2)});
    }
}

}  // namespace

std::vector<ContentProblem> MetaContentCheck::CheckAll() {
    std::vector<ContentProblem> problems;
    CheckAsset<LookCatalog>("settings/LookCatalog.json", problems);
    CheckAsset<RewardSettings>("settings/RewardSettings.json", problems);
    CheckAsset<LevelLoopSettings>("settings/LevelLoopSettings.json", problems);
    return problems;
}

void MetaContentCheck::Require() {
    const auto problems = CheckAll();
    if (!problems.empty()) throw Engine::ContentError(problems.front().ToString());
}

}  // namespace Vandrel
