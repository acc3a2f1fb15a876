// korvex-rc: compiles a resource list file into a C++ source file.
//   korvex-rc <list.rc> -o <out.cpp> [--depfile <out.d>]
#include "emit.h"
#include "error.h"
#include "resource_list.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr const char* kUsage = "usage: korvex-rc <list.rc> -o <out.cpp> [--depfile <out.d>]\n";

// Status 2 marks a wrong command line; a failed compilation or write gives 1.
int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// Writes through a temporary file so a failed run leaves no half file.
bool writeFile(const std::string& path, const std::string& text) {
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        if (!out) return false;
    }
    std::error_code ec;
    // The temporary file lies beside the target, so the rename stays in one directory and replaces
    // an older output. With an error_code the failure comes back as false instead of an exception.
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    std::string list, output, depfile;
    // Recognised only as the sole argument; next to others it falls through to the loop and gets
    // the usage error.
    if (argc == 2 && !std::strcmp(argv[1], "--help")) {
        std::fputs(kUsage, stdout);
        std::fputs("Compiles a resource list (dialogs, texts, bitmaps) into a C++ source file.\n"
                   "  --depfile F  also write the files it read as a make rule\n"
                   "  --help       show this text and end\n"
                   "  --version    show the version and end\n",
                   stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc == 2 && !std::strcmp(argv[1], "--version")) {
        std::fputs("korvex-rc " KORVEX_TOOL_VERSION "\n", stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    for (int i = 1; i < argc; ++i) {
        // An -o at the very end has no value, fails this test and reaches the leading-dash branch,
        // which prints the usage. A second list name ends there too.
        if (!std::strcmp(argv[i], "-o") && i + 1 < argc)
            output = argv[++i];
        else if (!std::strcmp(argv[i], "--depfile") && i + 1 < argc)
            depfile = argv[++i];
        else if (argv[i][0] == '-' || !list.empty())
            return usage();
        else
            list = argv[i];
    }
    if (list.empty() || output.empty()) return usage();

    try {
        // The list is compiled completely before anything is written, so a source error leaves an
        // earlier output file untouched.
        korvex::rc::ResourceSet set = korvex::rc::compileList(list);
        if (!writeFile(output, korvex::rc::generateSource(set, list))) {
            std::fprintf(stderr, "korvex-rc: cannot write %s\n", output.c_str());
            return 1;
        }
        if (!depfile.empty() && !writeFile(depfile, korvex::rc::generateDepfile(set, output))) {
            std::fprintf(stderr, "korvex-rc: cannot write %s\n", depfile.c_str());
            return 1;
        }
    } catch (const korvex::rc::CompileError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvex-rc: %s: %s\n", list.c_str(), e.what());
        return 1;
    }
    return 0;
}
