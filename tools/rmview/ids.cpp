/*
 * Parses the pci.ids and usb.ids text format into two maps and answers name lookups from them. The
 * parser goes line by line and remembers the current vendor, because a device line carries only
 * its own id and belongs to the vendor above it. Lookups lower the case of their ids as the parser
 * does, so both sides meet on the same keys.
 */
#include "ids.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

namespace rmview {
namespace {

bool isHex4(std::string_view s) {
    if (s.size() < 4) return false;
    for (size_t i = 0; i < 4; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// "8086  Intel Corporation": the id and the name after the blanks; false
// for a line of another shape.
bool idLine(std::string_view l, std::string& id, std::string& name) {
    // Seven characters are the least that fit: four digits, two blanks and one letter of a name.
    // Class lines such as "C 03" fail because a blank is no hexadecimal digit.
    if (!isHex4(l) || l.size() < 7 || l[4] != ' ') return false;
    size_t at = l.find_first_not_of(' ', 4);
    if (at == std::string_view::npos) return false;
    id = lower(l.substr(0, 4));
    name = std::string(l.substr(at));
    while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
    return true;
}

}  // namespace

IdNames IdNames::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) return {};
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str());
}

IdNames IdNames::parse(const std::string& text) {
    IdNames out;
    std::istringstream in(text);
    std::string l, vendor, id, name;
    while (std::getline(in, l)) {
        if (l.empty() || l[0] == '#') continue;
        if (l[0] != '\t') {
            // A vendor, or the start of another section (classes, languages).
            vendor.clear();
            // With the vendor cleared first, a section heading of another shape leaves it empty,
            // and the indented lines below it are not taken for devices of the last vendor.
            if (idLine(l, id, name)) {
                vendor = id;
                out.vendors_.emplace(id, name);
            }
            continue;
        }
        if (vendor.empty() || (l.size() > 1 && l[1] == '\t')) continue;  // subsystems
        // Skips the tab and stores the device under a joint key, such as "8086:1237", since device
        // ids repeat between vendors. emplace keeps the first name when a key comes twice.
        if (idLine(std::string_view(l).substr(1), id, name))
            out.devices_.emplace(vendor + ":" + id, name);
    }
    return out;
}

std::string IdNames::vendor(const std::string& vendorId) const {
    auto it = vendors_.find(lower(vendorId));
    return it == vendors_.end() ? std::string() : it->second;
}

std::string IdNames::device(const std::string& vendorId, const std::string& deviceId) const {
    auto it = devices_.find(lower(vendorId) + ":" + lower(deviceId));
    return it == devices_.end() ? std::string() : it->second;
}

// An unknown vendor ends the search, as device names are stored only below a vendor.
std::string IdNames::describe(const std::string& vendorId, const std::string& deviceId) const {
    std::string v = vendor(vendorId);
    if (v.empty()) return v;
    std::string d = device(vendorId, deviceId);
    return d.empty() ? v : v + " " + d;
}

std::string idsDirectory() {
    // A variable that is set but empty counts as unset.
    const char* dir = std::getenv("KORVEX_IDS_DIR");
    return dir && *dir ? dir : "/usr/share/misc";
}

}  // namespace rmview
