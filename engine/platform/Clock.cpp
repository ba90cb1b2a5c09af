/*
 * Turns calendar dates into day numbers, from the machine's clock or from text. Both routes end in
 * DaysFromCivil, which validates the date and counts the days. A day set through SetDay takes
 * precedence in LocalDay until it is cleared, by SetDay or by the registered process-state reset.
 */
#include "engine/platform/Clock.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "engine/core/Exceptions.h"
#include "engine/core/ProcessState.h"

namespace Engine {

namespace {

std::optional<int>& SetDayValue() {
    static std::optional<int> day;
    return day;
}

const ProcessState::Registration registration{"Clock", ProcessState::Layer::Engine, [] { SetDayValue().reset(); },
                                              [] { return !SetDayValue(); }};

int DaysFromCivil(int year, unsigned month, unsigned day) {
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month},
                                           std::chrono::day{day}};
    // INT32_MIN marks a date that does not exist, such as 30 February; ParseDate turns it into an
    // exception.
    if (!date.ok()) return INT32_MIN;
    return static_cast<int>(std::chrono::sys_days{date}.time_since_epoch().count());
}

}  // namespace

int Clock::LocalDay() {
    if (SetDayValue()) return *SetDayValue();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0. Using the local date fields makes the day
    // change at local midnight, not at UTC midnight.
    return DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                         static_cast<unsigned>(local.tm_mday));
}

void Clock::SetDay(std::optional<int> day) { SetDayValue() = day; }

int Clock::ParseDate(const std::string& date) {
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    char rest = 0;
    // Exactly three conversions must succeed: "2027-01-5x" has the right length and dashes, but
    // its x fills the fourth and is refused.
    const bool shaped = date.size() == 10 && date[4] == '-' && date[7] == '-' &&
                        std::sscanf(date.c_str(), "%4d-%2u-%2u%c", &year, &month, &day, &rest) == 3;
    const int days = shaped ? DaysFromCivil(year, month, day) : INT32_MIN;
    if (days == INT32_MIN) throw InvalidArgumentError("not a date of the form YYYY-MM-DD: '" + date + "'");
    return days;
}

}  // namespace Engine
