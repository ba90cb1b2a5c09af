/*
 * Turns option text of comma-separated key=value items into a config and back. Apply splits the
 * text, picks a field by key and checks each value before storing it; Parse does the same work on
 * a config of defaults. Changes collect in a copy that replaces the config only after the last
 * item is accepted, and each rejection is thrown as an InvalidArgumentError. ToString writes the
 * fields in the order of Keys, using key and value spellings that Apply accepts.
 */
#include "engine/services/AdsTestConfig.h"

#include <cmath>
#include <sstream>

#include "engine/core/Exceptions.h"

namespace Engine {

namespace {

// Strips spaces and tabs only. For " fill " first is 1 and last is 4, so 4 characters are kept; a
// text of nothing but blanks gives "", which Apply relies on to skip blank items.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

[[noreturn]] void Bad(const std::string& key, const std::string& value, const std::string& expected) {
    throw InvalidArgumentError("Advertising option '" + key + "': '" + value + "' is not " + expected);
}

// Both limits are inclusive. std::stof stops at the first character it cannot use, so the length
// check is what rejects trailing text: "0.5x" yields 0.5 with used 3 out of 4. The finite check is
// needed for "nan", which std::stof accepts and which passes both range comparisons.
float Number(const std::string& key, const std::string& value, float min, float max, const std::string& expected) {
    std::size_t used = 0;
    float number = 0;
    try {
        number = std::stof(value, &used);
    } catch (const std::exception&) {
        // std::stof throws both for text without a number and for one outside the float range.
        // Zero sends both cases to the check below, so they get the same message as a value out of
        // limits.
        used = 0;
    }
    if (used == 0 || used != value.size() || !std::isfinite(number) || number < min || number > max) {
        Bad(key, value, expected);
    }
    return number;
}

std::string Format(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

// Built on the first call and shared afterwards. A key added to Apply has to be added here as
// well, or the unknown-key message will not list it.
const std::vector<std::string>& AdsTestConfig::Keys() {
    static const std::vector<std::string> keys{"fill",        "fail-display", "latency",  "init-delay", "init",
                                               "reward-time", "close-delay",  "headless", "seed",       "connection"};
    return keys;
}

AdsTestConfig AdsTestConfig::Parse(const std::string& options) {
    AdsTestConfig config;
    config.Apply(options);
    return config;
}

void AdsTestConfig::Apply(const std::string& options) {
    // Parse into a copy so a bad key leaves this config as it was.
    AdsTestConfig next = *this;
    std::stringstream items(options);
    std::string item;
    // Items apply from left to right, so a repeated key keeps its last value: "fill=0.2,fill=0.8"
    // ends at 0.8.
    while (std::getline(items, item, ',')) {
        item = Trim(item);
        // Empty text, a trailing comma and doubled commas all end here and change nothing.
        if (item.empty()) continue;
        // Only the first '=' splits the item, so "seed=1=2" has the value "1=2", which the seed
        // check then rejects.
        const auto eq = item.find('=');
        if (eq == std::string::npos) {
            throw InvalidArgumentError("Advertising option '" + item + "' has no value (write key=value)");
        }
        const std::string key = Trim(item.substr(0, eq));
        const std::string value = Trim(item.substr(eq + 1));
        if (key == "fill") {
            next.fillRate = Number(key, value, 0, 1, "a rate from 0 to 1");
        } else if (key == "fail-display") {
            next.displayFailureRate = Number(key, value, 0, 1, "a rate from 0 to 1");
        } else if (key == "latency") {
            next.latency = Number(key, value, 0, 3600, "a number of seconds from 0 to 3600");
        } else if (key == "init-delay") {
            next.initDelay = Number(key, value, 0, 3600, "a number of seconds from 0 to 3600");
        } else if (key == "init") {
            if (value == "ok")
                next.initializes = true;
            else if (value == "never")
                next.initializes = false;
            else
                Bad(key, value, "ok or never");
        } else if (key == "reward-time") {
            next.rewardTime = Number(key, value, 0, 3600, "a number of seconds from 0 to 3600");
        } else if (key == "close-delay") {
            next.closeDelay = Number(key, value, 0, 3600, "a number of seconds from 0 to 3600");
        } else if (key == "headless") {
            if (value == "watch")
                next.headless = HeadlessOutcome::Watch;
            else if (value == "skip")
                next.headless = HeadlessOutcome::Skip;
            else
                Bad(key, value, "watch or skip");
        } else if (key == "seed") {
            std::size_t used = 0;
            unsigned long seed = 0;
            try {
                seed = std::stoul(value, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // The order matters: an empty value leaves used at 0, so value[0] is not evaluated for
            // it. The minus sign needs its own test because std::stoul accepts it and wraps
            // around: with a 64-bit unsigned long, "-18446744073709551615" becomes 1, which the
            // upper limit would let through.
            if (used == 0 || used != value.size() || value[0] == '-' || seed > 0xFFFFFFFFul) {
                Bad(key, value, "a whole number from 0 to 4294967295");
            }
            next.seed = static_cast<std::uint32_t>(seed);
        } else if (key == "connection") {
            if (value == "online")
                next.connection = true;
            else if (value == "offline")
                next.connection = false;
            else if (value == "machine")
                next.connection = std::nullopt;
            else
                Bad(key, value, "online, offline or machine");
        } else {
            std::string known;
            for (const std::string& k : Keys()) known += (known.empty() ? "" : ", ") + k;
            throw InvalidArgumentError("Unknown advertising option '" + key + "' (known: " + known + ")");
        }
    }
    *this = next;
}

std::string AdsTestConfig::ToString() const {
    std::string text;
    text += "fill=" + Format(fillRate);
    text += ",fail-display=" + Format(displayFailureRate);
    text += ",latency=" + Format(latency);
    text += ",init-delay=" + Format(initDelay);
    text += std::string(",init=") + (initializes ? "ok" : "never");
    text += ",reward-time=" + Format(rewardTime);
    text += ",close-delay=" + Format(closeDelay);
    text += std::string(",headless=") + (headless == HeadlessOutcome::Watch ? "watch" : "skip");
    text += ",seed=" + std::to_string(seed);
    // The optional itself is tested before its content, since unset and false mean different
    // things: unset writes "machine", false writes "offline".
    text += std::string(",connection=") + (!connection ? "machine" : *connection ? "online" : "offline");
    return text;
}

}  // namespace Engine
