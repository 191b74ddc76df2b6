#include "system/own_address.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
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

bool isIpv4(const IpAddress& address) {
  return std::equal(address.begin(), address.begin() + kIpv4Start, kUnspecifiedIpv4.begin());
}

}  // namespace

std::optional<IpAddress> ipAddress(std::string_view numeric) {
  const std::string text(numeric.substr(0, numeric.find('%')));
  if (in_addr v4{}; inet_pton(AF_INET, text.c_str(), &v4) == 1) return mapped(v4);
  if (in6_addr v6{}; inet_pton(AF_INET6, text.c_str(), &v6) == 1) return fromIpv6(v6);
  return std::nullopt;
}

std::vector<IpAddress> interfaceAddresses() {
  ifaddrs* first = nullptr;
  if (getifaddrs(&first) != 0) throw OsError(errno);
  const std::unique_ptr<ifaddrs, void (*)(ifaddrs*)> held(first, freeifaddrs);
  std::vector<IpAddress> addresses;
  for (const ifaddrs* each = first; each != nullptr; each = each->ifa_next) {
    if (each->ifa_addr == nullptr) continue;
    if (each->ifa_addr->sa_family == AF_INET) {
      addresses.push_back(mapped(reinterpret_cast<const sockaddr_in*>(each->ifa_addr)->sin_addr));
    } else if (each->ifa_addr->sa_family == AF_INET6) {
      addresses.push_back(
          fromIpv6(reinterpret_cast<const sockaddr_in6*>(each->ifa_addr)->sin6_addr));
    }
  }
  return addresses;
}

bool isOwnAddress(const IpAddress& address, const std::vector<IpAddress>& interfaces) {
  if (address == kUnspecified || address == kUnspecifiedIpv4 || address == kLoopback) return true;
  if (isIpv4(address) && address[kIpv4Start] == kIpv4Loopback) return true;
  return std::ranges::find(interfaces, address) != interfaces.end();
}

}  // namespace zek::sys
