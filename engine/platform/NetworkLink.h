#pragma once
// Whether the machine has a link to a network at all, as the machine itself tells it: on
// the desktop a network interface that is up and running and is not the loopback; in a
// browser the browser's own online flag (a page cannot see the interfaces). Reachability
// builds the game's answer on it.
struct ifaddrs;

namespace Engine {

class NetworkLink {
public:
    NetworkLink() = delete;

    static bool Up();
    /// The desktop's test: an interface other than loopback that is up and running, over
    /// an interface list as getifaddrs returns it.
    static bool HasUsableInterface(const ifaddrs* interfaces);
};

}  // namespace Engine
