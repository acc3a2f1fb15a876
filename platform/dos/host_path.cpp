/*
 * Turns an OS/2 name into a Linux path through the drive table. A name with a drive or a leading
 * slash is split into parts, cleaned of dots and appended to the drive's directory; any other name
 * only has its backslashes changed. hostPath is the same result reduced to the path.
 */
#include "dos/host_path.h"

#include "dos/drive_table.h"

#include <cctype>
#include <filesystem>
#include <string_view>
#include <vector>

namespace os2::dos {
namespace {

// The parts of a name below a drive's root, with "." and ".." applied.
std::string belowRoot(std::string_view rest) {
    // The views point into the caller's name, so no part is copied until the path is put together.
    std::vector<std::string_view> parts;
    while (!rest.empty()) {
        auto at = rest.find_first_of("\\/");
        std::string_view part = rest.substr(0, at);
        rest.remove_prefix(at == std::string_view::npos ? rest.size() : at + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // At the root, ".." is dropped: "\a\..\..\b" becomes "/b".
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (std::string_view p : parts) {
        out += '/';
        out += p;
    }
    return out;
}

std::string join(const std::string& directory, const std::string& below) {
    // Avoids a doubled slash for a drive mapped to "/", and a trailing one for the bare root.
    if (below.empty()) return directory;
    return directory == "/" ? below : directory + below;
}

}  // namespace

std::optional<HostName> resolveHostName(const char* os2Name) {
    if (!os2Name || !*os2Name) return std::nullopt;
    std::string_view name(os2Name);
    bool hasDrive =
        name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
    bool fromRoot = !hasDrive && (name[0] == '\\' || name[0] == '/');
    auto current = DriveTable::current();
    const DriveTable& table = *current;
    HostName out;
    if (hasDrive || fromRoot) {
        out.drive = hasDrive ? static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])))
                             : currentDrive(table);
        const Drive* d = table.find(out.drive);
        if (!d) return std::nullopt;
        out.readOnly = d->readOnly;
        // "C:dir" and "C:\dir" give the same path, as belowRoot skips empty parts.
        out.path = join(d->directory, belowRoot(name.substr(hasDrive ? 2 : 0)));
        return out;
    }
    out.path.assign(name);
    for (char& c : out.path)
        if (c == '\\') c = '/';
    out.drive = currentDrive(table);
    if (const Drive* d = table.find(out.drive)) out.readOnly = d->readOnly;
    return out;
}

std::optional<std::string> hostPath(const char* os2Name) {
    auto name = resolveHostName(os2Name);
    if (!name) return std::nullopt;
    return std::move(name->path);
}

}  // namespace os2::dos
