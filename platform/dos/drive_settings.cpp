/*
 * Turns the text of the drive setting, from an environment variable or drives.conf, into letter
 * mappings, extra disks and a boot drive. parseDriveSettings cuts the text into entries and sends
 * each to the branch its first characters select; an entry that its branch refuses lands in the
 * error list, and the others still count. The pieces passed between the helpers are views into the
 * caller's text, which must outlive them, while the results hold copies. The state kept between
 * calls is the set of lines already reported, guarded by a mutex.
 */
#include "dos/drive_settings.h"

#include "dos/config_dir.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>

namespace os2::dos {
namespace {

// A: and B: are the diskette letters: mapped, but the pages never list them.
constexpr char kFirstDriveLetter = 'C';

// The casts matter: std::isspace is undefined for a negative char, which a byte of UTF-8 text can
// be.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Empty parts are kept, so "a||b" gives "a", "" and "b", and empty text gives one empty part. The
// result thus has at least one element, which is why callers may read parts[0] unchecked.
std::vector<std::string_view> split(std::string_view s, std::string_view separators) {
    std::vector<std::string_view> parts;
    while (true) {
        auto at = s.find_first_of(separators);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return parts;
        s.remove_prefix(at + 1);
    }
}

template <class T>
bool parseNumber(std::string_view n, T& v) {
    // The number must fill the whole text: empty text, "12x", " 5" and a value too large for T all
    // fail.
    auto r = std::from_chars(n.data(), n.data() + n.size(), v);
    return r.ec == std::errc() && r.ptr == n.data() + n.size();
}

// "geometry=C/H/S": cylinders, heads, sectors per track (at most 64, what one request carries).
bool parseGeometry(std::string_view option, std::optional<DiskGeometry>& out) {
    if (!option.starts_with("geometry=")) return false;
    auto parts = split(option.substr(9), "/");
    DiskGeometry g;
    if (parts.size() != 3 || !parseNumber(parts[0], g.cylinders) ||
        !parseNumber(parts[1], g.heads) || !parseNumber(parts[2], g.sectorsPerTrack))
        return false;
    if (g.cylinders == 0 || g.heads == 0 || g.heads > 0xFFFF || g.sectorsPerTrack == 0 ||
        g.sectorsPerTrack > 64)
        return false;
    // Written only after all the checks, so a refused option leaves the caller's value as it was.
    out = g;
    return true;
}

bool applyOption(DriveMapping& d, std::string_view option) {
    if (option == "readonly") {
        d.readOnly = true;
        return true;
    }
    // free=0 is a limit of zero bytes, which differs from having no limit, hence the optional.
    if (option.starts_with("free=")) {
        std::uint64_t v = 0;
        if (!parseNumber(option.substr(5), v)) return false;
        d.freeLimit = v;
        return true;
    }
    if (option.starts_with("geometry=")) return parseGeometry(option, d.geometry);
    if (option.starts_with("device=")) {
        d.device = std::string(trim(option.substr(7)));
        return d.device.starts_with("/");
    }
    return false;
}

// "X: /dir | option | option"
std::optional<DriveMapping> parseMapping(std::string_view entry) {
    DriveMapping d;
    // entry[0] and substr(2) rely on the caller having checked for a letter and a colon.
    d.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(entry[0])));
    auto parts = split(entry.substr(2), "|");
    d.directory = std::string(trim(parts[0]));
    // Only absolute directories pass. Trailing slashes go, so "/srv/data//" becomes "/srv/data"
    // while "/" stays; the drive table compares this text with mount points.
    if (d.directory.empty() || d.directory[0] != '/') return std::nullopt;
    while (d.directory.size() > 1 && d.directory.back() == '/') d.directory.pop_back();
    // One unknown or empty option refuses the whole line, so a misspelt "readonly" does not leave
    // the drive mapped as writable.
    for (std::size_t i = 1; i < parts.size(); ++i)
        if (!applyOption(d, trim(parts[i]))) return std::nullopt;
    return d;
}

// A file that cannot be opened reads as empty text, which parses to no settings and no errors.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each bad or unlisted line once per run, not at every lookup.
void reportOnce(const std::vector<std::string>& errors,
                const std::vector<std::string>& unlisted = {}) {
    // Both lists share one set for the life of the process. The lock covers the printing too, so
    // threads that look up drives together still print a line once.
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard lock(mutex);
    for (const std::string& e : errors)
        if (reported.insert(e).second)
            std::fprintf(stderr, "korvex: drive setting not understood: %s\n", e.c_str());
    for (const std::string& e : unlisted)
        if (reported.insert(e).second)
            std::fprintf(stderr,
                         "korvex: drive setting %s: mapped, but the pages list drives C: to Z: "
                         "only\n",
                         e.c_str());
}

}  // namespace

DriveSettings parseDriveSettings(std::string_view text, bool semicolons) {
    DriveSettings s;
    std::map<char, std::string> lineOf;  // the entry each mapped letter came from
    for (std::string_view raw : split(text, semicolons ? "\n;" : "\n")) {
        std::string_view entry = trim(raw);
        if (entry.empty() || entry[0] == '#') continue;
        // A letter entry whose mapping is refused skips the other branches and reaches the error
        // list at the end of the loop.
        bool isLetter = entry.size() >= 2 && entry[1] == ':' &&
                        std::isalpha(static_cast<unsigned char>(entry[0]));
        if (isLetter) {
            if (auto d = parseMapping(entry)) {
                const std::string letter = std::string(1, d->letter) + ":";
                if (d->letter < kFirstDriveLetter) s.unlisted.emplace_back(entry);
                // With "D: /a" and then "D: /b", the first line goes to the errors with the reason
                // added and its mapping is erased, so drives holds one entry per letter.
                if (auto old = lineOf.find(d->letter); old != lineOf.end()) {
                    s.errors.push_back(old->second + " (a later line gives " + letter + " again)");
                    std::erase_if(s.drives,
                                  [&](const DriveMapping& m) { return m.letter == d->letter; });
                }
                lineOf[d->letter] = std::string(entry);
                s.drives.push_back(std::move(*d));
                continue;
            }
        } else if (entry.starts_with("boot") && entry.size() > 4 &&
                   std::isspace(static_cast<unsigned char>(entry[4]))) {
            std::string_view drive = trim(entry.substr(4));
            if (drive.size() == 2 && drive[1] == ':' &&
                std::isalpha(static_cast<unsigned char>(drive[0]))) {
                // Overwrites an earlier boot line without an error, unlike a repeated drive
                // letter.
                s.bootDrive = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
                continue;
            }
        } else if (entry.starts_with("disk") && entry.size() > 4 &&
                   std::isspace(static_cast<unsigned char>(entry[4]))) {
            if (auto disk = parseDiskSetting(entry.substr(4))) {
                s.disks.push_back(std::move(*disk));
                continue;
            }
        }
        s.errors.emplace_back(entry);
    }
    return s;
}

DriveSettings currentDriveSettings() {
    DriveSettings s;
    // A variable that is set but empty still replaces the file and gives no mappings.
    if (const char* env = std::getenv("KORVEX_DRIVES"))
        s = parseDriveSettings(env, true);
    else
        s = parseDriveSettings(readFile(os2::dos::configDirectory() / "drives.conf"), false);
    reportOnce(s.errors, s.unlisted);
    return s;
}

// Accepts "loop0" and "/tmp/d.img" but not "dev/sda", a relative path. Geometry is the one option
// known here; if it is given twice, the last one holds.
std::optional<DiskSetting> parseDiskSetting(std::string_view entry) {
    auto parts = split(entry, "|");
    DiskSetting d;
    d.name = std::string(trim(parts[0]));
    // A /sys/block name or an absolute path.
    if (d.name.empty() || (d.name[0] != '/' && d.name.find('/') != std::string::npos))
        return std::nullopt;
    for (std::size_t i = 1; i < parts.size(); ++i)
        if (!parseGeometry(trim(parts[i]), d.geometry)) return std::nullopt;
    return d;
}

// Unset gives no value, while set but blank gives an empty list, so a caller can tell the two
// apart.
std::optional<std::vector<DiskSetting>> diskOverride() {
    const char* env = std::getenv("KORVEX_DISKS");
    if (!env) return std::nullopt;
    std::vector<DiskSetting> disks;
    std::vector<std::string> errors;
    // New lines do not separate entries here. Blank entries, such as the one after a final ';',
    // are skipped without an error.
    for (std::string_view part : split(env, ";")) {
        if (trim(part).empty()) continue;
        if (auto d = parseDiskSetting(part))
            disks.push_back(std::move(*d));
        else
            errors.emplace_back(trim(part));
    }
    reportOnce(errors);
    return disks;
}

}  // namespace os2::dos
