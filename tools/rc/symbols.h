// Symbolic names of the resource files, with the values the platform's public
// headers give them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace korvex::rc {

std::optional<int64_t> lookupValue(const std::string& name);
std::optional<std::string> lookupClass(const std::string& name);

}  // namespace korvex::rc
