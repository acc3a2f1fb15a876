#include "dos/host_path.h"

#include <cctype>
#include <mutex>

namespace os2::dos {
namespace {

std::mutex& resolverMutex() {
    static std::mutex m;
    return m;
}

DriveRootResolver& resolverSlot() {
    static DriveRootResolver r = [](char letter) -> std::optional<std::string> {
        if (letter == 'C') return std::string("/");
        return std::nullopt;
    };
    return r;
}

}  // namespace

void setDriveRootResolver(DriveRootResolver resolver) {
    std::lock_guard lock(resolverMutex());
    resolverSlot() = std::move(resolver);
}

std::optional<std::string> hostPath(const char* os2Name) {
    if (!os2Name || !*os2Name) return std::nullopt;
    std::string name(os2Name);
    std::string prefix;
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        std::optional<std::string> root;
        {
            std::lock_guard lock(resolverMutex());
            root = resolverSlot()(letter);
        }
        if (!root) return std::nullopt;
        prefix = *root;
        name.erase(0, 2);
        if (!prefix.empty() && prefix.back() != '/') prefix += '/';
        while (!name.empty() && (name.front() == '\\' || name.front() == '/')) name.erase(0, 1);
    }
    for (char& c : name)
        if (c == '\\') c = '/';
    return prefix + name;
}

}  // namespace os2::dos
