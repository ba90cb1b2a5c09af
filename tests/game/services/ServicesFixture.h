#pragma once
// Set-up of the services tests on top of the game fixture: the test-mode mediation with
// quick, deterministic timings, a monetisation settings asset in the registry, fresh
// haptics and analytics (written into the scratch folder, observed in memory), and
// frames of 1/8 s so summed waits are exact.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/services/AdsMediation.h"
#include "engine/services/Analytics.h"
#include "engine/services/Haptics.h"
#include "engine/services/Reachability.h"
#include "game/services/MonetizationManagerBrenmoorGames.h"
#include "game/services/MonetizationSettings.h"
#include "game/services/ReviveManager.h"
#include "tests/game/GameTestFixture.h"

namespace ServicesTest {

/// One reported analytics event.
struct Report {
    std::string name;
    nlohmann::ordered_json params;
    double time = 0;  ///< game time of the report
};

class ServicesFixture : public GameTest::GameFixture {
protected:
    static constexpr float kFrame = 0.125f;

    void SetUp() override {
        GameTest::GameFixture::SetUp();
        wasHeadless_ = Engine::Application::isHeadless();
        Engine::Application::SetHeadless(false);  // ads wait for the script or Close()
        Engine::Reachability::SetOverride(true);
        Engine::Haptics::Reset();
        Engine::Analytics::Reset();
        Engine::Analytics::Open(assets.root());
        reports.clear();
        Engine::Analytics::SetObserver([this](const std::string& name, const nlohmann::ordered_json& params) {
            reports.push_back({name, params, Engine::Time::state().time});
        });
        monetization.interstitialAdUnitId = "inter";
        monetization.bannerAdUnitId = "banner";
        monetization.rewardedAdUnitId = "reward";
        monetization.interstitialCoolDownTime = 60.0f;
        monetization.sdkKey = std::string(40, 'a') + std::string(46, 'Z');
        monetization.testAds = "latency=3";  // overridden below, as --ads does
        Korvask::Scriptable::ScriptableManager::Register(monetization);
        ads = &runtime->AddSubsystem<Engine::AdsMediation>(adsOptions);
    }

    void TearDown() override {
        GameTest::GameFixture::TearDown();
        Engine::Analytics::Reset();
        Engine::Haptics::Reset();
        Engine::Reachability::SetOverride(std::nullopt);
        Engine::Application::SetHeadless(wasHeadless_);
    }

    /// Creates the manager (and a ReviveManager) the way the scene does.
    Vandrel::MonetizationManagerBrenmoorGames& CreateManager() {
        Engine::GameObject& go = Engine::GameObject::Create("Monetization");
        go.AddComponent<Vandrel::ReviveManager>();
        return go.AddComponent<Vandrel::MonetizationManagerBrenmoorGames>();
    }

    void Step(float seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) runtime->Frame(kFrame);
    }
    void StepUntil(double gameTime) {
        while (Engine::Time::state().time + 1e-9 < gameTime) runtime->Frame(kFrame);
    }

    /// The "result" values of the "video_ads_available" reports of `adType`, as JSON text.
    std::vector<std::string> AdResults(const std::string& adType) const {
        std::vector<std::string> out;
        for (const Report& r : reports) {
            if (r.name == "video_ads_available" && r.params["ad_type"] == adType)
                out.push_back(r.params["result"].dump());
        }
        return out;
    }
    /// How many "video_ads_available" reports of `adType` had `result` (as JSON text).
    long CountResults(const std::string& adType, const std::string& result) const {
        const auto all = AdResults(adType);
        return std::count(all.begin(), all.end(), result);
    }
    /// How many calls of `operation` the mediation got.
    int CallCount(const std::string& operation) const {
        int n = 0;
        for (const auto& c : ads->Calls()) n += c.operation == operation;
        return n;
    }

    // Quick timings; each test queues the outcomes it wants.
    std::string adsOptions = "latency=0,init-delay=0,reward-time=2,close-delay=0";
    Vandrel::MonetizationSettings monetization;
    Engine::AdsMediation* ads = nullptr;
    std::vector<Report> reports;

private:
    bool wasHeadless_ = false;
};

}  // namespace ServicesTest
