#pragma once

struct ifaddrs;

namespace ff::desktop {

/// Whether the interface list `interfaces` (as getifaddrs gives it) holds a
/// way off this machine: an interface that is up and running, not the
/// loopback, with an IPv4 or IPv6 address that is not link-local (169.254/16,
/// fe80::/10: what an interface gets when no network gave it an address).
/// Like a phone's reachability, this tells that a network is there, not that
/// a given server answers.
bool HasNetwork(const ifaddrs* interfaces);

/// HasNetwork for this machine's interfaces now; false when they cannot be listed.
bool NetworkReachable();

} // namespace ff::desktop
