// The classes a new registry starts with: the Workplace Shell's own, all
// implemented by its module PMWP.
#include "wps/class_store.h"

namespace os2::wps {

// The list lives until the process ends, so callers may keep the reference. The order of the names
// has no effect on the registry, because the store puts them into a map sorted by name.
const std::vector<ClassEntry>& seedClasses() {
    static const char* const kNames[] = {
        "WPObject",       "WPAbstract",     "WPFileSystem",  "WPDataFile",      "WPFolder",
        "WPDesktop",      "WPDrives",       "WPDisk",        "WPRootFolder",    "WPStartup",
        "WPTemplates",    "WPShadow",       "WPTransient",   "WPProgram",       "WPProgramFile",
        "WPCommandFile",  "WPPif",          "WPBitmap",      "WPIcon",          "WPPointer",
        "WPMet",          "WPClock",        "WPCountry",     "WPKeyboard",      "WPMouse",
        "WPSound",        "WPSystem",       "WPPower",       "WPSpecialNeeds",  "WPWinConfig",
        "WPPalette",      "WPColorPalette", "WPFontPalette", "WPSchemePalette", "WPLaunchPad",
        "WPMinWinViewer", "WPShredder",     "WPSpool",       "WPPrinter",       "WPRPrinter",
        "WPJob",          "WPPort",         "WPPdr",         "WPQdr",           "WPNetwork",
        "WPNetgrp",       "WPNetLink",      "WPServer",      "WPSharedDir",
    };
    // Built once, on the first call, even if several threads arrive together. A name added above
    // reaches only registries that are not yet seeded, as the store marks a finished seeding and
    // does not repeat it.
    static const std::vector<ClassEntry> classes = [] {
        std::vector<ClassEntry> out;
        for (const char* name : kNames) out.push_back({name, "PMWP"});
        return out;
    }();
    return classes;
}

}  // namespace os2::wps
