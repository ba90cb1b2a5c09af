/*
 * Decides whether the game counts as online by asking up to three sources in turn: the override
 * slot, the environment variable, then the machine's network link. Either of the first two may
 * hold no opinion, which passes the question on. Answers are not cached, so a changed link shows
 * at the next query that reaches it.
 */
#include "engine/services/Reachability.h"

#include <cstdlib>

#include <spdlog/spdlog.h>

#include "engine/core/Exceptions.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/NetworkLink.h"

namespace Engine {

namespace {
std::optional<bool>& OverrideSlot() {
    static std::optional<bool> value;
    return value;
}

// The slot is static and keeps its value until changed, so ProcessState gets one function that
// clears it and one that reports whether it is clear.
const ProcessState::Registration registration{"Reachability", ProcessState::Layer::Engine,
                                              [] { OverrideSlot().reset(); }, [] { return !OverrideSlot(); }};
}  // namespace

NetworkReachability Reachability::internetReachability() {
    std::optional<bool> forced = OverrideSlot();
    if (!forced) {
        if (const char* env = std::getenv(EnvironmentVariable)) {
            try {
                forced = ParseSetting(env, EnvironmentVariable);
            } catch (const InvalidArgumentError& e) {
                // A typo in the environment must not stop the game: fall back to the machine.
                spdlog::warn("{}", e.what());
            }
        }
    }
    // Tests whether a value is present, not what it is: a forced false gives NotReachable without
    // asking the machine.
    const bool reachable = forced ? *forced : MachineHasNetwork();
    return reachable ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void Reachability::SetOverride(std::optional<bool> reachable) { OverrideSlot() = reachable; }

std::optional<bool> Reachability::Override() { return OverrideSlot(); }

std::optional<bool> Reachability::ParseSetting(const std::string& text, const std::string& what) {
    if (text == "online") return true;
    if (text == "offline") return false;
    if (text.empty() || text == "machine") return std::nullopt;
    throw InvalidArgumentError(what + ": '" + text +
                               "' is not a connection setting (expected online, offline or machine)");
}

bool Reachability::MachineHasNetwork() { return NetworkLink::Up(); }

}  // namespace Engine
