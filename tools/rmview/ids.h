// Vendor and device names from pci.ids and usb.ids (the hwdata lists).
#pragma once

#include <string>
#include <unordered_map>

namespace rmview {

class IdNames {
public:
    // Reads a list ("pci.ids", "usb.ids"); an empty list when it cannot.
    static IdNames load(const std::string& path);
    // Parses the text of a list.
    static IdNames parse(const std::string& text);

    // "" when unknown. Ids are the four hexadecimal digits in lower case.
    std::string vendor(const std::string& vendorId) const;
    std::string device(const std::string& vendorId, const std::string& deviceId) const;
    // "Vendor Device", the vendor alone, or "" when the vendor is unknown.
    std::string describe(const std::string& vendorId, const std::string& deviceId) const;

private:
    std::unordered_map<std::string, std::string> vendors_;
    std::unordered_map<std::string, std::string> devices_;  // "vvvv:dddd"
};

// The directory of the lists: KORVEX_IDS_DIR, else /usr/share/misc.
std::string idsDirectory();

}  // namespace rmview
