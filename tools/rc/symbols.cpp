/*
 * Resolves symbolic names by searching two tables compiled in from generated entries, giving a
 * number for a value and a string for a window class. Both lookups match the exact spelling, case
 * included, and return nullopt for an unlisted name, which leaves the error to the caller.
 */
#include "symbols.h"

#include <os2/os2.h>

#include <string_view>
#include <unordered_map>

namespace korvex::rc {
namespace {

struct ValueName {
    const char* name;
    int64_t value;
};

struct ClassName {
    const char* name;
    const char* className;
};

// rc_names.inc and rc_classes.inc are generated from names.txt and
// classes.txt: one #ifdef'ed entry per name.
const ValueName kValues[] = {
#include "rc_names.inc"
    {nullptr, 0},
};

const ClassName kClasses[] = {
#include "rc_classes.inc"
    {nullptr, nullptr},
};

}  // namespace

std::optional<int64_t> lookupValue(const std::string& name) {
    // Built on the first call. The keys are views of the strings in kValues, not copies, and
    // emplace keeps the first of two equal names.
    static const std::unordered_map<std::string_view, int64_t> table = [] {
        std::unordered_map<std::string_view, int64_t> m;
        for (const ValueName& v : kValues)
            if (v.name) m.emplace(v.name, v.value);
        return m;
    }();
    auto it = table.find(name);
    if (it == table.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> lookupClass(const std::string& name) {
    for (const ClassName& c : kClasses)
        if (c.name && name == c.name) return std::string(c.className);
    return std::nullopt;
}

}  // namespace korvex::rc
