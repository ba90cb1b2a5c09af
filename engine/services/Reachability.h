#pragma once
// Whether the machine can reach the internet, as the "connection" value of reports needs
// it. Read from the machine (NetworkLink: on the desktop an interface that is up and
// running and is not the loopback, in a browser its online flag), unless overridden:
// first by SetOverride (tests, the --ads option "connection=online|offline"), then by the
// environment variable PLUNGER_CONNECTION ("online" or "offline"). Static service; main
// thread only.
#include <optional>
#include <string>

namespace Engine {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};

class Reachability {
public:
    /// Environment variable that overrides the machine's answer.
    static constexpr const char* EnvironmentVariable = "PLUNGER_CONNECTION";

    /// The reachability the game should assume now.
    static NetworkReachability internetReachability();
    /// Any reachability at all.
    static bool IsInternetReachable() { return internetReachability() != NetworkReachability::NotReachable; }

    /// Forces the answer (true online, false offline); nullopt goes back to the
    /// environment and the machine.
    static void SetOverride(std::optional<bool> reachable);
    static std::optional<bool> Override();

    /// Reads a setting: "online" -> true, "offline" -> false, "machine" or "" -> nullopt.
    /// InvalidArgumentError naming `what` for anything else.
    static std::optional<bool> ParseSetting(const std::string& text, const std::string& what);

    /// Whether the machine says it has a network link (NetworkLink::Up).
    static bool MachineHasNetwork();
};

}  // namespace Engine
