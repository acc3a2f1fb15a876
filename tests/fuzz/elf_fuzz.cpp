// ELF files as the process snapshot reads them (any file a process maps):
// whatever the bytes, the result keeps to the file and to the limits.
#include "dos/elf_info.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace elf = os2::dos::elf;

namespace {

[[noreturn]] void fail(const char* what) {
    std::fputs(what, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

bool empty(const elf::ElfInfo& info) {
    return info.loadSegments == 0 && info.needed.empty() && info.soname.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    elf::MemorySource src({data, size});
    elf::ElfInfo info;
    info.soname = "left over";
    const elf::ElfResult result = elf::readElf(src, info);
    const bool magic = size >= 16 && std::memcmp(data, "\x7f" "ELF", 4) == 0;
    if ((result == elf::ElfResult::NotElf) == magic) fail("the magic decides whether it is ELF");
    if (result != elf::ElfResult::Ok && !empty(info)) fail("a file not read leaves something");
    if (info.needed.size() > 4096) fail("more names than the limit");
    for (const std::string& name : info.needed)
        if (name.size() >= 4096 || name.find('\0') != std::string::npos || name.size() > size)
            fail("a name past the limits or the file");
    if (info.soname.size() >= 4096 || info.soname.size() > size) fail("a soname past the limits");
    // The same bytes read the same.
    elf::ElfInfo again;
    if (elf::readElf(src, again) != result || again.needed != info.needed ||
        again.soname != info.soname || again.loadSegments != info.loadSegments)
        fail("the same bytes read differently");
    return 0;
}
