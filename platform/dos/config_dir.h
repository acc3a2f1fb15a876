// Where the platform keeps the user's settings.
#pragma once

#include <filesystem>

namespace os2::dos {

// $KORVEX_CONFIG_DIR, else $XDG_CONFIG_HOME/korvex, else ~/.config/korvex.
// Read anew on every call.
std::filesystem::path configDirectory();

}  // namespace os2::dos
