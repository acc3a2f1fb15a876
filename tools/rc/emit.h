// The generated C++ file: the resource bytes and a static initializer that
// registers them with the platform (os2::dos::registerResources).
#pragma once

#include "resource_list.h"

#include <string>

namespace korvex::rc {

std::string generateSource(const ResourceSet& set, const std::string& listName);

// A make-style dependency file: "<target>: <inputs...>".
std::string generateDepfile(const ResourceSet& set, const std::string& target);

}  // namespace korvex::rc
