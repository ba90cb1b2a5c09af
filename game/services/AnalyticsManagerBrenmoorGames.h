#pragma once
// Reports the start and the end of every level to analytics ("level_start",
// "level_finish"), numbering the endless level sequence as loops of ten, and keeps the
// persistent count of level starts ("brenmoorLevelStartCount"). A plain component in the
// main scene, alive for the whole run; its subscriptions go with it.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "framework/events/Subscription.h"

namespace Vandrel {

class AnalyticsManagerBrenmoorGames : public Engine::Component {
public:
    /// Levels per loop in the reported numbering.
    static constexpr int LevelCount = 10;
    /// Prefs key of the start count; absent reads as 0.
    static constexpr const char* StartLevelCountKey = "brenmoorLevelStartCount";

    /// Play time summed over every level of the run (only while a level is being played).
    float elapsedTime = 0.0f;

    std::string TypeName() const override { return "AnalyticsManagerBrenmoorGames"; }

    // Start count
    static int GetStartLevelCount();
    static void IncreaseStartLevelCount();

    /// The level parameters every level report starts with, in their reported order.
    nlohmann::ordered_json GetBaseParameters();

    // Lifecycle
    void Awake() override;
    /// Adds the frame's game time while a level is started and neither won nor lost.
    void Update() override;

    // Handlers
    void OnGameStarted();
    void OnGameSuccess();
    void OnGameLose();

private:
    void ReportFinish(const char* result, int progress);
    Korvask::Subscriptions subscriptions;
};

}  // namespace Vandrel
