/*
 * Turns byte counts and the output of `du` into short texts for the screen.
 */
#include "main/logic/size_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "system/text.h"

namespace zek::files {
namespace {

// With "," between groups of three digits, whatever the locale.
std::string grouped(double number, int decimals) {
  // The largest double has 309 digits before its point; with a sign and the point, 5 decimals
  // still fit.
  std::array<char, std::numeric_limits<double>::max_exponent10 + 8> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number,
                                     std::chars_format::fixed, decimals);
  std::string text(buffer.data(), written.ptr);
  const std::size_t firstDigit = text.starts_with('-') ? 1 : 0;
  // Works leftwards from the point, so that an insertion never shifts the places still to come:
  // "1234567.5" becomes "1234,567.5", then "1,234,567.5". The strict comparison keeps "123" from
  // getting a leading comma.
  for (std::size_t at = std::min(text.find('.'), text.size()); at > firstDigit + 3; at -= 3) {
    text.insert(at - 3, ",");
  }
  return text;
}

}  // namespace

std::vector<std::string> binaryPrefixes() {
  return {"", "Ki", "Mi", "Gi", "Ti", "Pi", "Ei", "Zi", "Yi"};
}

std::string humanSize(double amount, double power, double base, const std::string& unit,
                      const std::vector<std::string>& prefixes) {
  // The cap on `rank` below would wrap around for an empty list.
  if (prefixes.empty()) throw std::out_of_range("no prefixes");
  const double units = amount * std::pow(base, power);
  const double exponent = std::log(std::max(units, 1.0)) / std::log(base);
  // Catches NaN and infinite amounts, and base 1, whose logarithm is zero.
  if (!std::isfinite(exponent) || exponent < 0) throw std::invalid_argument("math domain error");
  // Beyond the last prefix the number just grows: 5 MiB with only "" and "Ki" gives "5,120.0 KiB".
  const double rank = std::min(std::floor(exponent), static_cast<double>(prefixes.size() - 1));
  return grouped(units / std::pow(base, rank), rank > 0 ? 1 : 0) + " " +
         prefixes[static_cast<std::size_t>(rank)] + unit;
}

std::optional<std::string> diskUsageText(const std::string& duOutput) {
  const auto fields = sys::fields(duOutput);
  if (fields.empty()) return std::nullopt;
  std::string text = fields.front();
  // "4.0K" becomes "4.0 KB". No replacement brings in a letter that a later round looks for, and a
  // bare "0" stays as it is.
  for (const std::string_view unit : {" KB", " MB", " GB", " TB"}) {
    text = sys::replaced(text, unit.substr(1, 1), unit);
  }
  return text;
}

}  // namespace zek::files
