#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zek::files {

constexpr double kBinaryBase = 1024;

// "", "Ki", "Mi" ... "Yi"
std::vector<std::string> binaryPrefixes();

// "1,023 B", "1.5 KiB". The amount is counted in units of `base` to the given power.
std::string humanSize(double amount, double power = 0, double base = kBinaryBase,
                      const std::string& unit = "B",
                      const std::vector<std::string>& prefixes = binaryPrefixes());

// "4.0 KB" for the output of `du -sh`; none when there is no output.
std::optional<std::string> diskUsageText(const std::string& duOutput);

}  // namespace zek::files
