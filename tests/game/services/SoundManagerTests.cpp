// The sound switch and the game's side of the sound table: the switch is on for a new
// player, flips, persists and reaches the audio; and every moment a game class names is
// a row of the shipped table, while every event row is a catalogue event.
#include "game/services/SoundManager.h"

#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/events/Events.h"
#include "framework/ui/BaseButton.h"
#include "game/enemies/EnemyBallPart.h"
#include "game/player/BarrelPlungerInteractable.h"
#include "game/player/PlungersMagazine.h"
#include "game/player/WallPlungerInteractable.h"
#include "support/ScratchDir.h"

using Vandrel::SoundManager;

namespace {

// Tests the stored sound switch and the shipped sound table. The switch tests share this fixture:
// GoogleTest builds a new one for each test, so the preferences open on a scratch folder of that
// test's own, and TearDown closes them before the folder member is destroyed. They set the switch
// through the manager or the stored integer and check it in the manager, the store or the audio.
// The table test needs no preferences and compares the parsed table with the names used in code.
struct SoundSwitchTest : ::testing::Test {
    Testing::ScratchDir dir;
    void SetUp() override { Engine::PlayerPrefs::Open(dir.path()); }
    void TearDown() override { Engine::PlayerPrefs::Close(); }
};

TEST_F(SoundSwitchTest, OnForANewPlayerAndFlippedAndStoredByEachToggle) {
    EXPECT_TRUE(SoundManager::IsSoundEnabled());
    SoundManager::ToggleSound();
    EXPECT_FALSE(SoundManager::IsSoundEnabled());
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("sound", -1), 0);
    SoundManager::ToggleSound();
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("sound", -1), 1);
}

TEST_F(SoundSwitchTest, AnyValueButOneReadsAsOffAndTogglesToOn) {
    // Two is non-zero yet reads as off, so only 1 means on, and toggling from here has to store
    // exactly 1.
    Engine::PlayerPrefs::SetInt("sound", 2);
    EXPECT_FALSE(SoundManager::IsSoundEnabled());
    SoundManager::ToggleSound();
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("sound", -1), 1);
}

TEST_F(SoundSwitchTest, TheStoredSwitchReachesTheRunsAudio) {
    Engine::Runtime runtime;
    auto& audio = runtime.AddSubsystem<Engine::AudioSystem>();
    // Stored before the manager is added, because the manager applies the stored value to the
    // audio as it wakes.
    Engine::PlayerPrefs::SetInt("sound", 0);
    Engine::GameObject::Create("Services").AddComponent<SoundManager>();
    EXPECT_FALSE(audio.enabled()) << "applied when the manager wakes";
    SoundManager::ToggleSound();
    EXPECT_TRUE(audio.enabled()) << "and at once on every toggle";
}

TEST(SoundTableContentTests, EveryMomentTheGameNamesIsAMomentRowAndEveryEventRowIsAnEvent) {
    Engine::Resources::SetRoot(PLUNGER_SOURCE_ASSETS);
    const auto table =
        Engine::SoundTable::Parse(Engine::Resources::ReadJson("audio/SoundTable.json"), "audio/SoundTable.json");
    // Done before the checks, so the ASSERT further down cannot return early and skip it.
    Engine::Resources::Clear();
    // These constants come from the classes themselves, so renaming one without its table row
    // fails here.
    for (const char* moment :
         {Korvask::UI::BaseButton::kPressedMoment, Vandrel::WallPlungerInteractable::kStuckMoment,
          Vandrel::BarrelPlungerInteractable::kStuckMoment, Vandrel::BarrelPlungerInteractable::kExplodedMoment,
          Vandrel::PlungersMagazine::kPullMoment, Vandrel::EnemyBallPart::kTornOffMoment}) {
        EXPECT_TRUE(table.moments.count(moment)) << moment;
        EXPECT_EQ(Korvask::Events::Find(moment), nullptr)
            << moment << " is an event: the table must answer it, not the code";
    }
    // The reverse direction: a misspelt event row has no catalogue entry, and Find gives null for
    // it.
    for (const std::string& name : table.EventNames()) EXPECT_NE(Korvask::Events::Find(name), nullptr) << name;
    // The effects the game is heard by, each from its event.
    for (const char* event : {"PlungerShoot", "PlungerSuckedToEnemy", "EnemyKilled", "CoinPickUp", "GameSucceed",
                              "PlayerWaitsForRevive", "PreReviveAccepted"})
        EXPECT_TRUE(table.events.count(event)) << event;
    ASSERT_FALSE(table.music.empty());
    EXPECT_TRUE(table.Find("CoinPickUp")->series) << "coins climb in pitch over a quick series";
}

}  // namespace
