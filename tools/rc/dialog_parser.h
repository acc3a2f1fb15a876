// Dialog files: one or more DIALOG ... BEGIN ... END blocks (docs/resources.md).
#pragma once

#include "pm/controls/dlg_template.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvex::rc {

struct ParsedDialog {
    uint32_t id = 0;
    int line = 0;
    os2::controls::DialogTemplate dialog;
};

// Throws CompileError.
std::vector<ParsedDialog> parseDialogs(const std::string& file, const std::string& source);

}  // namespace korvex::rc
