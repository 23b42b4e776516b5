/*
 * Decides whether the machine has a network by looking for one interface that is up, running, not
 * loopback and holds an address beyond link-local, without sending anything.
 */
#include "platform/desktop/NetworkReachability.hpp"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>

namespace ff::desktop {

namespace {

bool Routable(const sockaddr* address) {
    if (address == nullptr) return false;
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        const std::uint32_t host = ntohl(v4->sin_addr.s_addr);
        return (host >> 16) != 0xA9FE; // 169.254.0.0/16
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        const unsigned char* bytes = v6->sin6_addr.s6_addr;
        // The mask keeps the second byte's top two bits, so fe80 through febf match and fec0 does
        // not.
        return !(bytes[0] == 0xFE && (bytes[1] & 0xC0) == 0x80); // fe80::/10
    }
    return false; // a link-layer entry (AF_PACKET) carries no address
}

} // namespace

bool HasNetwork(const ifaddrs* interfaces) {
    for (const ifaddrs* i = interfaces; i != nullptr; i = i->ifa_next) {
        const unsigned flags = i->ifa_flags;
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK) && Routable(i->ifa_addr)) return true;
    }
    return false;
}

bool NetworkReachable() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    const bool reachable = HasNetwork(list);
    freeifaddrs(list);
    return reachable;
}

} // namespace ff::desktop
