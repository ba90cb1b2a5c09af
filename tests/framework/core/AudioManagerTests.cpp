// The catalogue heard through the sound table: a raised event plays its row, the music
// follows its start and stop events, sound pauses with the application, and a table
// naming an event the catalogue lacks stops start-up.
#include "framework/core/AudioManager.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Runtime.h"
#include "framework/core/FrameworkContext.h"
#include "framework/events/Events.h"

using Korvask::Events;
using Korvask::Core::AudioManager;

namespace {

// A small sound table and two short clips are set on a real audio system, AudioManager is
// initialised, and catalogue events are then raised by hand. What plays is read from an observer
// that appends "sound<-trigger" to a list, and from the state of the music and the mixer. Events
// and the framework context outlive a single test, so both are reset before and after each one. A
// table has to be set before Initialize, which ties its rows to the events.
struct AudioManagerTest : ::testing::Test {
    Engine::Runtime runtime;
    Engine::AudioSystem& audio = runtime.AddSubsystem<Engine::AudioSystem>();
    std::vector<std::string> heard;

    void SetUp() override {
        Korvask::Core::FrameworkContext::Reset();
        Events::ResetAllSubscribers();
        // Something must take the mix, or nothing is played at all.
        struct Discard : Engine::AudioSink {
            void Write(const std::int16_t*, int) override {}
        };
        audio.SetSink(std::make_unique<Discard>());
        audio.AddSound("Shot", std::make_shared<const Engine::SoundClip>("Shot", std::vector<float>(4800, 0.1f)));
        audio.AddSound("Loop", std::make_shared<const Engine::SoundClip>("Loop", std::vector<float>(4800, 0.1f)));
        audio.SetObserver(
            [this](const std::string& sound, const std::string& trigger) { heard.push_back(sound + "<-" + trigger); });
    }
    void TearDown() override {
        Events::ResetAllSubscribers();
        Korvask::Core::FrameworkContext::Reset();
    }
    // The path is only a label for the parsed text; it is the prefix of the error messages
    // expected below.
    void Table(const char* text) {
        audio.SetTable(Engine::SoundTable::Parse(nlohmann::json::parse(text), "audio/SoundTable.json"));
    }
};

TEST_F(AudioManagerTest, ARaisedEventPlaysItsRowAndOnlyThatEvent) {
    Table(R"({"events": {"PlungerShoot": {"sound": "Shot"}}, "moments": {"RopePull": {"sound": "Shot"}},
              "music": {"sound": "Loop", "startOn": ["GameStarted"], "stopOn": ["GameSucceed"]}})");
    AudioManager::Initialize();
    AudioManager::Initialize();  // once per run
    Events::PlungerShoot.Call();
    Events::PlayButtonPressed.Call();  // no row
    Events::GameStarted.Call();
    EXPECT_EQ(heard, (std::vector<std::string>{"Shot<-PlungerShoot", "Loop<-GameStarted"}));
    EXPECT_TRUE(audio.musicPlaying());
    Events::GameSucceed.Call();
    EXPECT_FALSE(audio.musicPlaying());
    // A second subscription from the repeated Initialize would show here as 2, and as a doubled
    // Shot in the list above.
    EXPECT_EQ(Events::PlungerShoot.SubscriberCount(), 1u);
}

TEST_F(AudioManagerTest, SoundPausesAndResumesWithTheApplication) {
    // No rows at all: pausing does not depend on what the table holds.
    Table(R"({})");
    AudioManager::Initialize();
    Events::ApplicationPaused.Call();
    EXPECT_TRUE(audio.paused());
    EXPECT_TRUE(audio.mixer().paused());
    Events::ApplicationResumed.Call();
    EXPECT_FALSE(audio.paused());
}

TEST_F(AudioManagerTest, ATableNamingAnEventTheCatalogueLacksStopsStartUp) {
    struct Case {
        const char* table;
        const char* message;
    };
    // Positions in the messages count from zero, so /music/stopOn/1 is the second name, GameWon,
    // after GameSucceed has been accepted.
    for (const Case& c :
         {Case{R"({"events": {"PlungerShot": {"sound": "Shot"}}})",
               "audio/SoundTable.json: /events/PlungerShot: 'PlungerShot' is not an event"},
          Case{R"({"music": {"sound": "Loop", "startOn": ["Reset"], "stopOn": ["GameSucceed", "GameWon"]}})",
               "audio/SoundTable.json: /music/stopOn/1: 'GameWon' is not an event"}}) {
        // Initialize acts once per run, so each case begins with a new context.
        Korvask::Core::FrameworkContext::Reset();
        // Outside the try block: an unknown event name gets through parsing and is expected to be
        // refused only by Initialize.
        Table(c.table);
        try {
            AudioManager::Initialize();
            ADD_FAILURE() << "accepted " << c.table;
        } catch (const Engine::ContentError& e) {
            const std::string what = e.what();
            // Searching backwards from position 0 can match only at the start, so this checks a
            // prefix and allows further text after it.
            EXPECT_EQ(what.rfind(c.message, 0), 0u) << what;
        }
    }
}

}  // namespace
