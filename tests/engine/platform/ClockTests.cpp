// The calendar day the game sees: dates parse to days since 1970-01-01 (leap days
// included), malformed or impossible dates are refused, and a set day wins over the
// machine's clock until it is cleared.
#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/platform/Clock.h"

using Engine::Clock;

TEST(ClockTests, DatesParseToDaysSinceTheEpoch) {
    EXPECT_EQ(Clock::ParseDate("1970-01-01"), 0);
    EXPECT_EQ(Clock::ParseDate("2000-02-29"), 11016);
    EXPECT_EQ(Clock::ParseDate("2027-01-05"), 20823);
    EXPECT_EQ(Clock::ParseDate("2027-01-06") - Clock::ParseDate("2026-12-31"), 6);
}

TEST(ClockTests, MalformedOrImpossibleDatesAreRefused) {
    for (const char* bad : {"2027-02-29", "2027-13-01", "2027-1-5", "20270105", "2027-01-05x", "", "tomorrow",
                            "2027-00-10"}) {
        EXPECT_THROW(Clock::ParseDate(bad), Engine::InvalidArgumentError) << bad;
    }
}

TEST(ClockTests, ASetDayWinsUntilCleared) {
    const int machine = Clock::LocalDay();
    Clock::SetDay(123);
    EXPECT_EQ(Clock::LocalDay(), 123);
    Clock::SetDay(std::nullopt);
    EXPECT_NEAR(Clock::LocalDay(), machine, 1) << "the machine's day again (midnight may pass)";
    EXPECT_GT(machine, Clock::ParseDate("2024-01-01"));
}
