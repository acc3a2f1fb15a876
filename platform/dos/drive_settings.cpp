#include "dos/drive_settings.h"

#include "prf/config_dir.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>

namespace os2::dos {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> split(std::string_view s, std::string_view separators) {
    std::vector<std::string_view> parts;
    while (true) {
        auto at = s.find_first_of(separators);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return parts;
        s.remove_prefix(at + 1);
    }
}

bool applyOption(DriveMapping& d, std::string_view option) {
    if (option == "readonly") {
        d.readOnly = true;
        return true;
    }
    if (option.starts_with("free=")) {
        std::string_view n = option.substr(5);
        std::uint64_t v = 0;
        auto r = std::from_chars(n.data(), n.data() + n.size(), v);
        if (r.ec != std::errc() || r.ptr != n.data() + n.size()) return false;
        d.freeLimit = v;
        return true;
    }
    if (option.starts_with("device=")) {
        d.device = std::string(trim(option.substr(7)));
        return d.device.starts_with("/");
    }
    return false;
}

// "X: /dir | option | option"
std::optional<DriveMapping> parseMapping(std::string_view entry) {
    DriveMapping d;
    d.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(entry[0])));
    auto parts = split(entry.substr(2), "|");
    d.directory = std::string(trim(parts[0]));
    if (d.directory.empty() || d.directory[0] != '/') return std::nullopt;
    while (d.directory.size() > 1 && d.directory.back() == '/') d.directory.pop_back();
    for (std::size_t i = 1; i < parts.size(); ++i)
        if (!applyOption(d, trim(parts[i]))) return std::nullopt;
    return d;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each bad line once per run, not at every lookup.
void reportOnce(const std::vector<std::string>& errors) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard lock(mutex);
    for (const std::string& e : errors)
        if (reported.insert(e).second) std::fprintf(stderr, "korvex: drive setting not understood: %s\n", e.c_str());
}

}  // namespace

DriveSettings parseDriveSettings(std::string_view text, bool semicolons) {
    DriveSettings s;
    for (std::string_view raw : split(text, semicolons ? "\n;" : "\n")) {
        std::string_view entry = trim(raw);
        if (entry.empty() || entry[0] == '#') continue;
        bool isLetter = entry.size() >= 2 && entry[1] == ':' && std::isalpha(static_cast<unsigned char>(entry[0]));
        if (isLetter) {
            if (auto d = parseMapping(entry)) {
                std::erase_if(s.drives, [&](const DriveMapping& old) { return old.letter == d->letter; });
                s.drives.push_back(std::move(*d));
                continue;
            }
        } else if (entry.starts_with("disk") && entry.size() > 4 && std::isspace(static_cast<unsigned char>(entry[4]))) {
            std::string_view name = trim(entry.substr(4));
            if (!name.empty()) {
                s.disks.emplace_back(name);
                continue;
            }
        }
        s.errors.emplace_back(entry);
    }
    return s;
}

DriveSettings currentDriveSettings() {
    DriveSettings s;
    if (const char* env = std::getenv("KORVEX_DRIVES"))
        s = parseDriveSettings(env, true);
    else
        s = parseDriveSettings(readFile(os2::prf::configDirectory() / "drives.conf"), false);
    reportOnce(s.errors);
    return s;
}

std::optional<std::vector<std::string>> diskOverride() {
    const char* env = std::getenv("KORVEX_DISKS");
    if (!env) return std::nullopt;
    std::vector<std::string> disks;
    for (std::string_view part : split(env, ";"))
        if (!trim(part).empty()) disks.emplace_back(trim(part));
    return disks;
}

}  // namespace os2::dos
