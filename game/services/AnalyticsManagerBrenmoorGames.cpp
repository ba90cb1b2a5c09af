/*
 * Turns the game's start, win and lose events into analytics events. Awake subscribes the three
 * handlers, Update gathers play time between them, and both kinds of report begin with the same
 * block from GetBaseParameters. The start count lives in PlayerPrefs, so it carries over between
 * runs, while elapsedTime lives only in this object.
 */
#include "game/services/AnalyticsManagerBrenmoorGames.h"

#include <algorithm>
#include <climits>

#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Analytics.h"
#include "framework/events/Events.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelsManager.h"
#include "game/flow/ProgressManager.h"

namespace Vandrel {

using Korvask::Events;

int AnalyticsManagerBrenmoorGames::GetStartLevelCount() {
    // The game never saves a negative count; one read from a damaged file counts as none.
    return std::max(0, Engine::PlayerPrefs::GetInt(StartLevelCountKey, 0));
}

void AnalyticsManagerBrenmoorGames::IncreaseStartLevelCount() {
    // At the top of the int range the count stays there instead of wrapping negative.
    const int count = GetStartLevelCount();
    Engine::PlayerPrefs::SetInt(StartLevelCountKey, count == INT_MAX ? INT_MAX : count + 1);
}

nlohmann::ordered_json AnalyticsManagerBrenmoorGames::GetBaseParameters() {
    const int level = LevelsManager::GetLevel();
    // Expects levels counted from 1. Level 10 gives number 10 in loop 1; level 11 gives number 1
    // in loop 2.
    const int number = (level - 1) % LevelCount + 1;
    // An ordered_json keeps insertion order, so moving an assignment below changes the order of
    // the reported keys.
    nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
    parameters["level_number"] = number;
    parameters["level_name"] = "level_" + std::to_string(number);
    parameters["level_count"] = GetStartLevelCount();
    parameters["level_diff"] = "normal";
    parameters["level_loop"] = (level - 1) / LevelCount + 1;
    parameters["level_random"] = 0;
    parameters["level_type"] = "normal";
    return parameters;
}

void AnalyticsManagerBrenmoorGames::Awake() {
    subscriptions.Add(Events::GameStarted, this, &AnalyticsManagerBrenmoorGames::OnGameStarted);
    subscriptions.Add(Events::GameSucceed, this, &AnalyticsManagerBrenmoorGames::OnGameSuccess);
    subscriptions.Add(Events::GameLosed, this, &AnalyticsManagerBrenmoorGames::OnGameLose);
}

void AnalyticsManagerBrenmoorGames::Update() {
    if (GameManager::IsGameStarted() && !GameManager::IsGameSucceed() && !GameManager::IsGameLosed()) {
        elapsedTime += Engine::Time::deltaTime();
    }
}

void AnalyticsManagerBrenmoorGames::OnGameStarted() {
    // Counted before the parameters are built, so level_start already includes this start and the
    // matching level_finish carries the same count.
    IncreaseStartLevelCount();
    Engine::Analytics::LogEvent("level_start", GetBaseParameters());
    Engine::Analytics::Flush();
}

void AnalyticsManagerBrenmoorGames::ReportFinish(const char* result, int progress) {
    nlohmann::ordered_json parameters = GetBaseParameters();
    parameters["result"] = result;
    // The cast drops the fraction: 59.9 seconds are reported as 59.
    parameters["time"] = static_cast<int>(elapsedTime);
    parameters["progress"] = progress;
    parameters["continue"] = 0;
    Engine::Analytics::LogEvent("level_finish", parameters);
    Engine::Analytics::Flush();
}

void AnalyticsManagerBrenmoorGames::OnGameSuccess() { ReportFinish("win", 100); }

void AnalyticsManagerBrenmoorGames::OnGameLose() {
    // Progress is a fraction turned into whole percent, rounded down: 0.756 becomes 75.
    ReportFinish("lose", static_cast<int>(ProgressManager::GetProgress() * 100.0f));
}

}  // namespace Vandrel
