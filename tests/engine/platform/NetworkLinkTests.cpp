// The desktop's network link: which interfaces count.
#include <vector>

#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>

#include "engine/platform/NetworkLink.h"

using namespace Engine;

namespace {
// A chain of interfaces as getifaddrs returns them.
struct Interfaces {
    std::vector<ifaddrs> nodes;
    // The vector gets its full size before any linking, because each ifa_next points into it and a
    // later reallocation would leave those pointers dangling.
    explicit Interfaces(std::vector<unsigned> flags) : nodes(flags.size()) {
        for (std::size_t i = 0; i < flags.size(); ++i) {
            // Name and address stay null, so a case can differ only in its flags and chain length.
            nodes[i] = ifaddrs{};
            nodes[i].ifa_flags = flags[i];
            nodes[i].ifa_next = i + 1 < flags.size() ? &nodes[i + 1] : nullptr;
        }
    }
    // An empty flag list yields a null head, which the first case expects to count as unusable.
    const ifaddrs* head() const { return nodes.empty() ? nullptr : &nodes[0]; }
};
}  // namespace

TEST(NetworkLinkTests, OnlyANonLoopbackInterfaceThatIsUpAndRunningCounts) {
    struct Case {
        std::vector<unsigned> flags;
        bool usable;
    };
    const unsigned up = IFF_UP | IFF_RUNNING;
    // The last two cases put the usable interface at the end, so stopping at the first entry would
    // fail them.
    for (const Case& c :
         {Case{{}, false}, Case{{IFF_LOOPBACK | up}, false}, Case{{IFF_UP}, false},  // up but no carrier
          Case{{IFF_RUNNING}, false},                                                // administratively down
          Case{{IFF_LOOPBACK | up, up}, true}, Case{{IFF_UP, IFF_LOOPBACK | up, up | IFF_BROADCAST}, true}}) {
        Interfaces list(c.flags);
        EXPECT_EQ(NetworkLink::HasUsableInterface(list.head()), c.usable) << c.flags.size() << " interfaces";
    }
}
