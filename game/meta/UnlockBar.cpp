/*
 * Keeps a saved target look and step count, and turns a full bar into a granted, worn look.
 * Winning a level and claiming both go through Target, which checks the saved place against the
 * catalogue and draws again when it no longer fits.
 */
#include "game/meta/UnlockBar.h"

#include <algorithm>
#include <vector>

#include "engine/core/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/meta/MetaAnalytics.h"
#include "game/meta/Wardrobe.h"

namespace Vandrel {

using Engine::PlayerPrefs;

const Look* UnlockBar::Target() {
    const LookCatalog* catalog = Wardrobe::Catalog();
    if (!catalog) return nullptr;
    const int stored = PlayerPrefs::GetInt(LookKey, 0);
    // Places are saved from 1, so the default 0 means none; with 10 looks, a saved 11 falls
    // through to a new draw.
    if (stored >= 1 && stored <= static_cast<int>(catalog->looks.size())) {
        const Look& look = catalog->looks[static_cast<size_t>(stored - 1)];
        if (!Wardrobe::IsOwned(look)) return &look;
    }
    std::vector<int> locked;
    for (size_t i = 0; i < catalog->looks.size(); ++i)
        if (!Wardrobe::IsOwned(catalog->looks[i])) locked.push_back(static_cast<int>(i));
    if (locked.empty()) return nullptr;
    const int pick = locked[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(locked.size())))];
    PlayerPrefs::SetInt(LookKey, pick + 1);
    return &catalog->looks[static_cast<size_t>(pick)];
}

// The cap is held at 0 or above because std::clamp needs ordered bounds; a saved 5 with 3 steps
// reads as 3.
int UnlockBar::Filled(int steps) { return std::clamp(PlayerPrefs::GetInt(ProgressKey, 0), 0, std::max(steps, 0)); }

void UnlockBar::OnLevelWon(int steps) {
    if (!Target()) return;
    const int filled = Filled(steps);
    if (filled < steps) PlayerPrefs::SetInt(ProgressKey, filled + 1);
}

const Look* UnlockBar::Claim(int steps) {
    const Look* look = Target();
    if (!look || Filled(steps) < steps) return nullptr;
    // The bar empties first: a run killed in between loses this claim rather than giving two.
    PlayerPrefs::SetInt(ProgressKey, 0);
    PlayerPrefs::DeleteKey(LookKey);
    // Wear refuses a look that is not owned, so the grant comes first; it also keeps this look out
    // of the draw below.
    Wardrobe::Grant(*look);
    Wardrobe::Wear(*look);
    MetaAnalytics::ReportUnlockClaim(*look);
    Target();  // the next one, drawn now so the bar shows it
    return look;
}

}  // namespace Vandrel
