// korvex-prf: reads or writes one entry of the user profile (KORVEX_CONFIG_DIR)
// for the end-to-end tests.
//   korvex-prf put APP KEY FILE   the file's bytes become the entry
//   korvex-prf get APP KEY FILE   the entry's bytes go into the file (status 1: none)
#include <os2/os2.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 5 || (std::strcmp(argv[1], "put") && std::strcmp(argv[1], "get"))) {
        std::fputs("usage: korvex-prf put|get APP KEY FILE\n", stderr);
        return 2;
    }
    if (!std::strcmp(argv[1], "put")) {
        std::ifstream in(argv[4], std::ios::binary);
        std::vector<char> data((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        if (!in.eof() && !in) return 2;
        return PrfWriteProfileData(HINI_USERPROFILE, argv[2], argv[3], data.data(),
                                   ULONG(data.size()))
                   ? 0
                   : 1;
    }
    ULONG cb = 0;
    if (!PrfQueryProfileSize(HINI_USERPROFILE, argv[2], argv[3], &cb)) return 1;
    std::vector<char> data(cb ? cb : 1);
    if (!PrfQueryProfileData(HINI_USERPROFILE, argv[2], argv[3], data.data(), &cb)) return 1;
    std::ofstream out(argv[4], std::ios::binary | std::ios::trunc);
    out.write(data.data(), std::streamsize(cb));
    return out ? 0 : 2;
}
