/*
 * Builds the settings path from the first usable environment variable, creating no directory.
 */
#include "dos/config_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace os2::dos {

std::filesystem::path configDirectory() {
    if (const char* dir = std::getenv("KORVEX_CONFIG_DIR"); dir && *dir) return dir;
    // A relative value is ignored, as the XDG rules ask.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / "korvex";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        // Without HOME the password database decides, and /tmp comes last.
        if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
    }
    return std::filesystem::path(home && *home ? home : "/tmp") / ".config" / "korvex";
}

}  // namespace os2::dos
