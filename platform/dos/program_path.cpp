/*
 * Maps an OS/2 program name through a fixed table to a host file name, and accepts it only as a
 * regular executable file in one of two places derived from an absolute directory. Path and
 * options come from the same lookup, so a name outside the table has neither. executableDirectory
 * can supply the directory.
 */
#include "dos/program_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>

namespace os2::dos {
namespace {

struct PlatformProgram {
    std::string_view os2Name;  // without ".EXE"
    std::string_view hostName;
    std::string_view codePageOption;  // makes it write code page 850; empty: none
};

constexpr PlatformProgram kPrograms[] = {
    {"RMVIEW", "korvex-rmview", "--cp850"},  // the resource report
};

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // toupper is undefined for negative values, hence the casts for bytes above 127.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

const PlatformProgram* platformProgram(std::string_view os2Name) {
    constexpr std::string_view kExe = ".EXE";
    // The strict comparison leaves a bare ".EXE" as it is; "rmview.exe" becomes "rmview" and
    // matches.
    if (os2Name.size() > kExe.size() &&
        equalNoCase(os2Name.substr(os2Name.size() - kExe.size()), kExe))
        os2Name.remove_suffix(kExe.size());
    for (const PlatformProgram& p : kPrograms)
        if (equalNoCase(os2Name, p.os2Name)) return &p;
    return nullptr;
}

}  // namespace

std::optional<std::string_view> platformProgramName(std::string_view os2Name) {
    const PlatformProgram* p = platformProgram(os2Name);
    if (!p) return std::nullopt;
    // The view refers to a string literal in the table, so it outlives the argument.
    return p->hostName;
}

std::vector<std::string> platformProgramOptions(std::string_view os2Name) {
    const PlatformProgram* p = platformProgram(os2Name);
    if (!p || p->codePageOption.empty()) return {};
    return {std::string(p->codePageOption)};
}

std::string executableDirectory() {
    char path[PATH_MAX];
    // readlink adds no terminator; the returned length alone bounds the path.
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    std::string_view p(path, static_cast<size_t>(n));
    size_t slash = p.find_last_of('/');
    // "/opt/bin/korvex" gives "/opt/bin". A file directly under the root gives "/", the one result
    // that ends in a slash.
    if (slash == std::string_view::npos || slash == 0) return slash == 0 ? "/" : "";
    return std::string(p.substr(0, slash));
}

namespace {

bool isProgram(const std::string& path) {
    struct stat st {};
    // Directories can pass X_OK too, so the regular-file test is needed.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::string> programBeside(const std::string& directory, std::string_view os2Name) {
    std::optional<std::string_view> name = platformProgramName(os2Name);
    // A relative directory would be resolved against the current directory.
    if (!name || directory.empty() || directory.front() != '/') return std::nullopt;
    const std::string dir = directory == "/" ? "/" : directory + "/";
    // Beside the executable (a build directory), else in the installation's
    // helper directory: <prefix>/bin/korvex runs <prefix>/libexec/korvex/...
    for (const std::string& path :
         {dir + std::string(*name), dir + "../libexec/korvex/" + std::string(*name)})
        if (isProgram(path)) return path;
    return std::nullopt;
}

}  // namespace os2::dos
