// korvex-rmview: prints the machine's resource report, the listings named by
// its arguments in their order: /HW devices and drivers, /IRQ interrupts,
// /DMA DMA channels. "--root DIR" reads a copy of /sys and /proc below DIR
// (KORVEX_RMVIEW_ROOT without it); vendor and device names come from the
// pci.ids and usb.ids of KORVEX_IDS_DIR (/usr/share/misc without it).
// "--cp850" writes the report in code page 850 instead of UTF-8: the
// platform starts it so for the program.
#include "report.h"
#include "text/codepage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage = "usage: korvex-rmview [--root DIR] [--cp850] /HW | /IRQ | /DMA ...\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

void help() {
    std::fputs(kUsage, stdout);
    std::fputs(
        "Prints the machine's resource report, the listings named in their order:\n"
        "  /HW         devices with their drivers (PCI, USB, block, network)\n"
        "  /IRQ        interrupts with their counts and owners\n"
        "  /DMA        DMA channels\n"
        "  --root DIR  read a copy of /sys and /proc below DIR\n"
        "  --help      show this text and end\n"
        "  --version   show the version and end\n",
        stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const char* rootSetting = std::getenv("KORVEX_RMVIEW_ROOT");
    std::string root = rootSetting ? rootSetting : "";
    bool cp850 = false;
    std::vector<std::string (*)(const std::string&)> listings;
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        help();
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("korvex-rmview " KORVEX_TOOL_VERSION "\n", stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--root") == 0 && i + 1 < argc) {
            root = argv[++i];
        } else if (std::strcmp(a, "--cp850") == 0) {
            cp850 = true;
        } else if (strcasecmp(a, "/HW") == 0) {
            listings.push_back(rmview::hardwareReport);
        } else if (strcasecmp(a, "/IRQ") == 0) {
            listings.push_back(rmview::interruptReport);
        } else if (strcasecmp(a, "/DMA") == 0) {
            listings.push_back(rmview::dmaReport);
        } else {
            return usage();
        }
    }
    if (listings.empty()) return usage();
    for (auto listing : listings) {
        const std::string text =
            cp850 ? os2::text::cp850FromUtf8(listing(root)) : listing(root);
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
