// The list file of an executable's resources (docs/resources.md): which
// dialog files, bitmaps, pointers and raw data go into it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvex::rc {

struct Resource {
    uint32_t type = 0;
    uint32_t id = 0;
    std::vector<uint8_t> data;
    std::string origin;  // file:line of the statement that made it
};

struct ResourceSet {
    std::vector<Resource> resources;
    std::vector<std::string> inputs;  // every file read, for the build's dependencies
};

// Throws CompileError.
ResourceSet compileList(const std::string& listPath);

}  // namespace korvex::rc
