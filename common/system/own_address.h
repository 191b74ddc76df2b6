// Which network addresses lead back to this machine: a receiver's own web interface answers there.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zek::sys {

// An IP address as IPv6 writes each, with an IPv4 address mapped into it (::ffff:a.b.c.d), so that
// both forms of one address are equal.
using IpAddress = std::array<std::uint8_t, 16>;

// A numeric address, as libcurl or getifaddrs gives it; a zone after "%" is left out. None for
// anything else, a name included.
std::optional<IpAddress> ipAddress(std::string_view numeric);

// The addresses that a host name leads to now, as a connection would find them; a numeric address
// (an IPv6 one without brackets) gives itself. None for a name that the resolver cannot find.
std::vector<IpAddress> resolvedAddresses(const std::string& host);

// The addresses of the machine's own interfaces, as they are now. An OsError if they cannot be
// read, so that nothing is taken for another machine's for want of them.
std::vector<IpAddress> interfaceAddresses();

// Whether a connection to the address reaches the machine itself: any loopback address, an
// unspecified one (0.0.0.0, ::), or one of `interfaces`.
bool isOwnAddress(const IpAddress& address, const std::vector<IpAddress>& interfaces);

}  // namespace zek::sys
