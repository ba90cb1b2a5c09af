/*
 * Walks the linked interface list and stops at the first non-loopback entry that is both up and
 * running; a null list gives false.
 */
#include "engine/platform/NetworkLink.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace Engine {

bool NetworkLink::HasUsableInterface(const ifaddrs* interfaces) {
    for (const ifaddrs* it = interfaces; it; it = it->ifa_next) {
        const unsigned flags = it->ifa_flags;
        if ((flags & IFF_LOOPBACK) != 0) continue;
        if ((flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0) return true;
    }
    return false;
}

}  // namespace Engine
