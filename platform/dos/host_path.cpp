#include "dos/host_path.h"

#include "dos/drive_table.h"
#include "text/codepage.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <vector>

namespace os2::dos {
namespace {

// The parts of a name below a drive's root, with "." and ".." applied.
std::vector<std::string_view> belowRoot(std::string_view rest) {
    std::vector<std::string_view> parts;
    while (!rest.empty()) {
        auto at = rest.find_first_of("\\/");
        std::string_view part = rest.substr(0, at);
        rest.remove_prefix(at == std::string_view::npos ? rest.size() : at + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    return parts;
}

// The host's name of one part (code page 850) in `directory`: its UTF-8
// form, or, where no entry has that, the entry whose name reads as the part
// in code page 850: a name that is no UTF-8, or holds characters the code
// page lacks, so came to the program with stand-ins. Only such parts are
// looked for; an ASCII part without a stand-in is its own host name.
std::string hostPart(const std::string& directory, std::string_view part) {
    std::string utf8 = text::utf8FromCp850(part);
    const bool mayStandIn = std::any_of(part.begin(), part.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80 || c == text::kStandIn;
    });
    if (!mayStandIn || part == "." || part == "..") return utf8;
    const std::string where = directory.empty() ? "." : directory;
    std::error_code ec;
    if (std::filesystem::symlink_status(where + "/" + utf8, ec).type() !=
        std::filesystem::file_type::not_found)
        return utf8;
    DIR* d = ::opendir(where.c_str());
    if (!d) return utf8;
    std::string found = utf8;
    while (const dirent* e = ::readdir(d)) {
        if (text::cp850FromUtf8(e->d_name) == part) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

// directory (a host path, or empty for the current directory) and the parts.
std::string join(const std::string& directory, const std::vector<std::string_view>& parts) {
    std::string out = directory == "/" ? std::string() : directory;
    for (std::string_view p : parts) {
        const std::string host = hostPart(out.empty() ? "/" : out, p);
        out += '/';
        out += host;
    }
    return out.empty() ? directory : out;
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
        out.path = join(d->directory, belowRoot(name.substr(hasDrive ? 2 : 0)));
        return out;
    }
    // Relative names stay relative, ".." included.
    std::string relative;
    while (!name.empty()) {
        auto at = name.find_first_of("\\/");
        std::string_view part = name.substr(0, at);
        name.remove_prefix(at == std::string_view::npos ? name.size() : at + 1);
        relative += hostPart(relative, part);
        if (at != std::string_view::npos) relative += '/';
    }
    out.path = std::move(relative);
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
