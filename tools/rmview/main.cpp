// korvex-rmview: prints the machine's resource report, the listings named by
// its arguments in their order: /HW devices and drivers, /IRQ interrupts,
// /DMA DMA channels. "--root DIR" reads a copy of /sys and /proc below DIR.
#include "report.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

namespace {

int usage() {
    std::fputs("usage: korvex-rmview [--root DIR] /HW | /IRQ | /DMA ...\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string root;
    std::vector<std::string (*)(const std::string&)> listings;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--root") == 0 && i + 1 < argc) {
            root = argv[++i];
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
        const std::string text = listing(root);
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
