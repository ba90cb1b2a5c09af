/*
 * Exercises the static PlayerPrefs calls, which share one current store: in memory until Open
 * points it at a directory, and in memory again after Close. That store outlives a single test, so
 * the fixture closes it before and after each one. Persistence is checked by reopening a directory
 * and reading the values back.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include "support/ScratchDir.h"

namespace fs = std::filesystem;
using Engine::PlayerPrefs;

namespace {

class PlayerPrefsTests : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::Close(); }
    // Runs before dir_ is destroyed, so no store is still open inside the scratch directory by
    // then.
    void TearDown() override { PlayerPrefs::Close(); }

    Testing::ScratchDir dir_;
};

TEST_F(PlayerPrefsTests, WorksInMemoryWhenNothingIsOpen) {
    EXPECT_FALSE(PlayerPrefs::Current().IsPersistent());
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 3), 3);
    PlayerPrefs::SetInt("coins", 10);
    EXPECT_TRUE(PlayerPrefs::HasKey("coins"));
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 10);
    PlayerPrefs::DeleteKey("coins");
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));

    PlayerPrefs::SetInt("level", 2);
    PlayerPrefs::Close();  // a fresh in-memory store afterwards, nothing carried over
    EXPECT_FALSE(PlayerPrefs::HasKey("level"));
}

TEST_F(PlayerPrefsTests, OpenCreatesTheDirectoryAndPersists) {
    const fs::path dataDir = dir_.path() / "nested" / "data";
    PlayerPrefs::Open(dataDir);
    EXPECT_TRUE(PlayerPrefs::Current().IsPersistent());
    EXPECT_TRUE(fs::exists(dataDir / "prefs.sqlite3"));
    PlayerPrefs::SetInt("brenmoorLevelStartCount", 7);
    PlayerPrefs::SetInt("vibro", 0);
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::HasKey("vibro"));  // closed: back on a blank in-memory store

    PlayerPrefs::Open(dataDir);
    EXPECT_EQ(PlayerPrefs::GetInt("brenmoorLevelStartCount"), 7);
    // The default 1 differs from the stored 0, so a lost key would fail here.
    EXPECT_EQ(PlayerPrefs::GetInt("vibro", 1), 0);
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Open(dataDir);  // reopening while open replaces the connection
    // Read through the new connection, so the deletion must have reached the file.
    EXPECT_FALSE(PlayerPrefs::HasKey("brenmoorLevelStartCount"));
}

TEST_F(PlayerPrefsTests, OpeningAnotherDirectorySwitchesStores) {
    PlayerPrefs::Open(dir_.path() / "a");
    PlayerPrefs::SetInt("level", 1);
    PlayerPrefs::Open(dir_.path() / "b");
    EXPECT_FALSE(PlayerPrefs::HasKey("level"));
    PlayerPrefs::SetInt("level", 2);
    PlayerPrefs::Open(dir_.path() / "a");
    // Still 1, not 2: the write made under b stayed there.
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 1);
}

}  // namespace
