#pragma once
// The calendar day as the player's machine sees it (local time). Game code that rewards
// coming back on a new day reads the day here and nowhere else, so tests and scripted
// runs can set a day of their own and replay any sequence of dates.
#include <optional>
#include <string>

namespace Engine {

class Clock {
public:
    Clock() = delete;

    /// Days since 1970-01-01 in the machine's local time zone, or the day set below.
    static int LocalDay();
    /// Makes LocalDay() answer `day` (tests, the `date` script command); nullopt goes
    /// back to the machine's clock.
    static void SetDay(std::optional<int> day);
    /// "2027-01-05" as days since 1970-01-01; InvalidArgumentError for anything else.
    static int ParseDate(const std::string& date);
};

}  // namespace Engine
