/*
 * Brings IPv4 and IPv6 addresses from text, the resolver and the interface list into one 16-byte
 * form, so that a plain comparison of bytes tells whether two are the same. The two listing
 * functions walk a C list and pass each entry through one converter, which drops other families.
 * The final check is given the interface list by its caller, so one reading can serve many
 * addresses.
 */
#include "system/own_address.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "system/errors.h"

namespace zek::sys {
namespace {

constexpr IpAddress kUnspecified{};
constexpr IpAddress kUnspecifiedIpv4{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0, 0, 0, 0};
constexpr IpAddress kLoopback{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
constexpr std::size_t kIpv4Start = 12;       // after ::ffff:
constexpr std::uint8_t kIpv4Loopback = 127;  // the first byte of 127.0.0.0/8

IpAddress mapped(const in_addr& address) {
  IpAddress result = kUnspecifiedIpv4;
  std::memcpy(&result[kIpv4Start], &address, sizeof address);
  return result;
}

IpAddress fromIpv6(const in6_addr& address) {
  IpAddress result{};
  std::memcpy(result.data(), &address, result.size());
  return result;
}

// None for an address of another family.
std::optional<IpAddress> fromSocketAddress(const sockaddr* address) {
  // getifaddrs lists some interfaces without an address, and their pointer is null.
  if (address == nullptr) return std::nullopt;
  if (address->sa_family == AF_INET) {
    return mapped(reinterpret_cast<const sockaddr_in*>(address)->sin_addr);
  }
  if (address->sa_family == AF_INET6) {
    return fromIpv6(reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
  }
  return std::nullopt;
}

bool isIpv4(const IpAddress& address) {
  return std::equal(address.begin(), address.begin() + kIpv4Start, kUnspecifiedIpv4.begin());
}

}  // namespace

std::optional<IpAddress> ipAddress(std::string_view numeric) {
  // inet_pton takes no zone and needs a terminated string: "fe80::1%eth0" is parsed as "fe80::1".
  const std::string text(numeric.substr(0, numeric.find('%')));
  if (in_addr v4{}; inet_pton(AF_INET, text.c_str(), &v4) == 1) return mapped(v4);
  if (in6_addr v6{}; inet_pton(AF_INET6, text.c_str(), &v6) == 1) return fromIpv6(v6);
  return std::nullopt;
}

std::vector<IpAddress> resolvedAddresses(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type, getaddrinfo would repeat an address for each type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* first = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &first) != 0) return {};
  const std::unique_ptr<addrinfo, void (*)(addrinfo*)> held(first, freeaddrinfo);
  std::vector<IpAddress> addresses;
  for (const addrinfo* each = first; each != nullptr; each = each->ai_next) {
    if (const auto address = fromSocketAddress(each->ai_addr)) addresses.push_back(*address);
  }
  return addresses;
}

std::vector<IpAddress> interfaceAddresses() {
  ifaddrs* first = nullptr;
  if (getifaddrs(&first) != 0) throw OsError(errno);
  const std::unique_ptr<ifaddrs, void (*)(ifaddrs*)> held(first, freeifaddrs);
  std::vector<IpAddress> addresses;
  for (const ifaddrs* each = first; each != nullptr; each = each->ifa_next) {
    if (const auto address = fromSocketAddress(each->ifa_addr)) addresses.push_back(*address);
  }
  return addresses;
}

bool isOwnAddress(const IpAddress& address, const std::vector<IpAddress>& interfaces) {
  if (address == kUnspecified || address == kUnspecifiedIpv4 || address == kLoopback) return true;
  // The prefix must match first, as an IPv6 address may also have 127 in this byte.
  if (isIpv4(address) && address[kIpv4Start] == kIpv4Loopback) return true;
  return std::ranges::find(interfaces, address) != interfaces.end();
}

}  // namespace zek::sys
