// The ELF reader on images built here (both classes, both byte orders),
// damaged images of every kind, and the real files of this process.
#include "dos/elf_info.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace os2::dos::elf {
namespace {

// Address given to file offset 0 by the first PT_LOAD, so offset x of an image lies at kBase + x.
// DT_STRTAB holds such an address, not an offset.
constexpr std::uint64_t kBase = 0x400000;

// Left at its defaults it describes a 64-bit little-endian image with two PT_LOAD headers and a
// dynamic section that names nothing. An empty soname means that no DT_SONAME entry is written at
// all.
struct Blueprint {
    bool is64 = true;
    bool big = false;
    int extraLoads = 1;  // PT_LOAD headers besides the one over the whole file
    bool dynamic = true;
    std::vector<std::string> needed;
    std::string soname;
    bool phnumInSection = false;  // e_phnum is PN_XNUM, the count in section header 0
};

// An ELF image: header, program headers, string table, dynamic section, and
// where its fields are, so that tests can damage them.
struct Image {
    std::vector<std::uint8_t> bytes;
    bool is64 = true, big = false;
    // These are offsets of header fields within bytes, not the values of the fields; a damage
    // passes them to put().
    size_t phoffField = 0, phentsizeField = 0, phnumField = 0;
    size_t dynamicPhdr = 0;  // offset of the PT_DYNAMIC program header
    // Offsets of whole entries, pointing at the tag. The value follows one word later, which
    // setDynamicValue() adds. firstNeededEntry stays 0 when nothing is needed.
    size_t strtabEntry = 0, strszEntry = 0, firstNeededEntry = 0;

    size_t word() const { return is64 ? 8 : 4; }
    // Writes the low width bytes of v in the image's byte order and grows the image if the field
    // ends past it. With big set, width 2 and v 0x0102, the shifts are 8 and then 0, so the bytes
    // are 01 02; little-endian uses 0 and then 8 and gives 02 01.
    void put(size_t at, std::uint64_t v, size_t width) {
        if (bytes.size() < at + width) bytes.resize(at + width);
        for (size_t i = 0; i < width; ++i) {
            const size_t shift = 8 * (big ? width - 1 - i : i);
            bytes[at + i] = static_cast<std::uint8_t>(v >> shift);
        }
    }
    // the value of a dynamic entry
    void setDynamicValue(size_t entry, std::uint64_t v) { put(entry + word(), v, word()); }
    // p_offset of a program header
    void setSegmentOffset(size_t phdr, std::uint64_t v) { put(phdr + (is64 ? 8 : 4), v, word()); }
};

// Computes the whole layout first, then fills it in, because the headers hold offsets of parts
// that come later. Nothing is padded: for 64 bits with libc.so.6 and libx.so the strings start at
// 64 + 3 * 56 = 232, take 19 bytes, section header 0 follows at 251 and the dynamic section at
// 315, and its five entries end the file at 395. The dynamic section has to stay last, since a
// damage below cuts it by shortening the file.
Image makeElf(const Blueprint& s) {
    Image img;
    img.is64 = s.is64;
    img.big = s.big;
    const size_t w = s.is64 ? 8 : 4;
    const size_t ehdr = s.is64 ? 64 : 52, phent = s.is64 ? 56 : 32, shent = s.is64 ? 64 : 40;
    const size_t phnum = 1 + s.extraLoads + (s.dynamic ? 1 : 0);
    // The table opens with a NUL, so offset 0 is the empty string and the first name is at offset
    // 1.
    std::string strtab(1, '\0');
    std::vector<size_t> neededAt;
    for (const auto& n : s.needed) {
        neededAt.push_back(strtab.size());
        strtab += n + '\0';
    }
    size_t sonameAt = strtab.size();
    if (!s.soname.empty()) strtab += s.soname + '\0';
    const size_t phoff = ehdr, strOff = phoff + phnum * phent;
    const size_t shoff = strOff + strtab.size();
    const size_t dynOff = shoff + shent;
    const size_t nEntries =
        s.needed.size() + (s.soname.empty() ? 0 : 1) + 3;  // + STRTAB STRSZ NULL
    const size_t end = dynOff + nEntries * 2 * w;

    // Fields that are not written below, such as e_entry and p_memsz, stay zero.
    img.bytes.assign(end, 0);
    std::memcpy(img.bytes.data(),
                "\x7f"
                "ELF",
                4);
    img.bytes[4] = s.is64 ? 2 : 1;
    img.bytes[5] = s.big ? 2 : 1;
    img.bytes[6] = 1;
    img.put(16, 3, 2);  // ET_DYN
    img.phoffField = s.is64 ? 32 : 28;
    img.phentsizeField = s.is64 ? 54 : 42;
    img.phnumField = s.is64 ? 56 : 44;
    img.put(img.phoffField, phoff, w);
    img.put(s.is64 ? 40 : 32, shoff, w);
    img.put(img.phentsizeField, phent, 2);
    // 0xFFFF is PN_XNUM. The true count is then in sh_info of section header 0, which is filled in
    // for both forms, so the flag changes this one field alone.
    img.put(img.phnumField, s.phnumInSection ? 0xFFFF : phnum, 2);
    img.put(s.is64 ? 58 : 46, shent, 2);
    img.put(shoff + (s.is64 ? 44 : 28), phnum, 4);  // sh_info of section 0

    // Fills program header i and returns its offset, which is how dynamicPhdr becomes known. The
    // size goes into p_filesz.
    auto phdr = [&](size_t i, std::uint32_t type, std::uint64_t off, std::uint64_t vaddr,
                    std::uint64_t size) {
        const size_t at = phoff + i * phent;
        img.put(at, type, 4);
        img.put(at + (s.is64 ? 8 : 4), off, w);
        img.put(at + (s.is64 ? 16 : 8), vaddr, w);
        img.put(at + (s.is64 ? 32 : 16), size, w);
        return at;
    };
    phdr(0, 1, 0, kBase, end);
    // The extra segments lie 1 MiB apart and cover 16 bytes each. They raise the count of PT_LOAD
    // headers without covering the addresses of the string table, which belong to the first
    // segment.
    for (int i = 0; i < s.extraLoads; ++i) phdr(1 + i, 1, 0, kBase + 0x100000 * (i + 1), 16);
    if (s.dynamic) img.dynamicPhdr = phdr(phnum - 1, 2, dynOff, kBase + dynOff, nEntries * 2 * w);
    std::memcpy(img.bytes.data() + strOff, strtab.data(), strtab.size());

    size_t at = dynOff;
    // Appends one tag and value pair at the running position and returns where the pair began.
    auto entry = [&](std::uint64_t tag, std::uint64_t val) {
        img.put(at, tag, w);
        img.put(at + w, val, w);
        at += 2 * w;
        return at - 2 * w;
    };
    for (size_t i = 0; i < neededAt.size(); ++i) {
        size_t e = entry(1, neededAt[i]);
        if (i == 0) img.firstNeededEntry = e;
    }
    if (!s.soname.empty()) entry(14, sonameAt);
    // The reader has to turn this address back into a file offset through a PT_LOAD header; strOff
    // itself would lie below kBase.
    img.strtabEntry = entry(5, kBase + strOff);
    img.strszEntry = entry(10, strtab.size());
    entry(0, 0);
    return img;
}

// The bytes may be a temporary, as in read(makeElf(s).bytes, info): it lives until the call has
// returned, and the source does not outlast the call.
ElfResult read(const std::vector<std::uint8_t>& bytes, ElfInfo& info) {
    MemorySource src(bytes);
    return readElf(src, info);
}

TEST(ElfInfo, ReadsBothClassesAndByteOrders) {
    struct Case {
        bool is64, big, xnum;
        int extraLoads;
    };
    const Case cases[] = {{true, false, false, 1},
                          {false, false, false, 0},
                          {true, true, false, 3},
                          {false, true, false, 2},
                          {true, false, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "64=" << c.is64 << " big=" << c.big << " xnum=" << c.xnum);
        Blueprint s;
        s.is64 = c.is64;
        s.big = c.big;
        s.phnumInSection = c.xnum;
        s.extraLoads = c.extraLoads;
        s.needed = {"libc.so.6", "libm.so.6"};
        s.soname = "libdemo.so.1";
        ElfInfo info;
        ASSERT_EQ(read(makeElf(s).bytes, info), ElfResult::Ok);
        // The segment over the whole file plus the extra ones; PT_DYNAMIC is not counted.
        EXPECT_EQ(info.loadSegments, static_cast<std::uint32_t>(1 + c.extraLoads));
        EXPECT_EQ(info.needed, (std::vector<std::string>{"libc.so.6", "libm.so.6"}));
        EXPECT_EQ(info.soname, "libdemo.so.1");
        EXPECT_EQ(info.bits, c.is64 ? 64u : 32u);
    }
}

TEST(ElfInfo, WithoutDynamicSectionOrNames) {
    Blueprint s;
    s.dynamic = false;
    ElfInfo info;
    ASSERT_EQ(read(makeElf(s).bytes, info), ElfResult::Ok);
    EXPECT_EQ(info.loadSegments, 2u);
    EXPECT_TRUE(info.needed.empty());

    // Here a dynamic section exists but holds just DT_STRTAB, DT_STRSZ and DT_NULL, with a string
    // table of one byte.
    Blueprint none;
    ASSERT_EQ(read(makeElf(none).bytes, info), ElfResult::Ok);
    EXPECT_TRUE(info.needed.empty());
    EXPECT_TRUE(info.soname.empty());
}

TEST(ElfInfo, NotElf) {
    ElfInfo info;
    EXPECT_EQ(read({}, info), ElfResult::NotElf);
    std::vector<std::uint8_t> text(100, 'a');
    EXPECT_EQ(read(text, info), ElfResult::NotElf);
    // The magic alone, without a class byte, is not yet an ELF file. A file cut at 40 bytes, past
    // the class and byte order, counts as damaged in the next test.
    std::vector<std::uint8_t> shortMagic = {0x7f, 'E', 'L', 'F'};
    EXPECT_EQ(read(shortMagic, info), ElfResult::NotElf);
}

TEST(ElfInfo, DamagedImagesGiveNothing) {
    Blueprint s;
    s.needed = {"libc.so.6"};
    s.soname = "libx.so";
    const Image good = makeElf(s);
    const size_t w = good.word();
    // The functions are lambdas without captures, so they fit a plain function pointer; that is
    // why the word size comes in as an argument.
    struct Damage {
        const char* what;
        void (*apply)(Image&, size_t w);
    };
    // Some numbers rest on the layout of this image. The name libc.so.6 starts at offset 1, so a
    // table size of 5 ends after "libc" with no NUL. Offset 4000 is beyond the 19-byte table, and
    // address 0x10 is below kBase. Cutting three words removes the DT_NULL entry and the value of
    // DT_STRSZ. The huge program header offset is all ones, so adding a size to it would wrap
    // around.
    const Damage damages[] = {
        {"class 3", [](Image& i, size_t) { i.bytes[4] = 3; }},
        {"byte order 0", [](Image& i, size_t) { i.bytes[5] = 0; }},
        {"header cut", [](Image& i, size_t) { i.bytes.resize(40); }},
        {"program headers past the end",
         [](Image& i, size_t w) { i.put(i.phoffField, i.bytes.size() - 8, w); }},
        {"program header offset huge",
         [](Image& i, size_t w) { i.put(i.phoffField, ~0ULL >> (w == 4 ? 32 : 0), w); }},
        {"entries too small", [](Image& i, size_t) { i.put(i.phentsizeField, 8, 2); }},
        {"dynamic section past the end",
         [](Image& i, size_t) { i.setSegmentOffset(i.dynamicPhdr, i.bytes.size()); }},
        {"string table outside every segment",
         [](Image& i, size_t) { i.setDynamicValue(i.strtabEntry, 0x10); }},
        {"string table past the end",
         [](Image& i, size_t) { i.setDynamicValue(i.strszEntry, 1 << 20); }},
        {"name outside the string table",
         [](Image& i, size_t) { i.setDynamicValue(i.firstNeededEntry, 4000); }},
        {"name without its NUL", [](Image& i, size_t) { i.setDynamicValue(i.strszEntry, 5); }},
        {"file cut inside the dynamic section",
         [](Image& i, size_t w) { i.bytes.resize(i.bytes.size() - 3 * w); }},
    };
    for (const Damage& d : damages) {
        Image img = good;
        d.apply(img, w);
        ElfInfo info;
        // A value no image here gives, so the zero expected below shows that the reader cleared
        // the result.
        info.loadSegments = 99;
        EXPECT_EQ(read(img.bytes, info), ElfResult::Damaged) << d.what;
        EXPECT_EQ(info.loadSegments, 0u) << d.what;
        EXPECT_TRUE(info.needed.empty()) << d.what;
        EXPECT_TRUE(info.soname.empty()) << d.what;
        EXPECT_EQ(info.bits, 0u) << d.what;
    }
}

// Every cut and a thousand random damages of a good image: an answer, never
// a read outside the bytes.
TEST(ElfInfo, CutsAndRandomDamageAreSafe) {
    Blueprint s;
    s.needed = {"liba.so.1", "libb.so.2", "libc.so.6"};
    s.soname = "libz.so.9";
    const Image good = makeElf(s);
    ElfInfo info;
    // The bound is inclusive: the run goes from an empty file to the whole image. Which result a
    // cut gives is left open; a result other than Ok must leave no segment count behind.
    for (size_t n = 0; n <= good.bytes.size(); ++n) {
        std::vector<std::uint8_t> cut(good.bytes.begin(),
                                      good.bytes.begin() + static_cast<long>(n));
        ElfResult r = read(cut, info);
        if (r != ElfResult::Ok) {
            EXPECT_EQ(info.loadSegments, 0u) << n;
        }
    }
    // The fixed seed gives the same damages on each run, so a failure can be repeated.
    std::mt19937 rng(12345);
    for (int i = 0; i < 1000; ++i) {
        std::vector<std::uint8_t> bytes = good.bytes;
        // The first 16 bytes are spared, so magic, class and byte order stay good and the damage
        // reaches the code behind those checks.
        for (int k = 0; k < 4; ++k)
            bytes[16 + rng() % (bytes.size() - 16)] = static_cast<std::uint8_t>(rng());
        ElfResult r = read(bytes, info);
        if (r == ElfResult::Damaged) {
            EXPECT_TRUE(info.needed.empty());
        }
    }
}

TEST(ElfInfo, TheFilesOfThisProcess) {
    char exe[4096] = {};
    // readlink() writes no NUL. The zeroed array and the one byte held back supply it.
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    int fd = open(exe, O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct stat sb {};
    ASSERT_EQ(fstat(fd, &sb), 0);
    FileSource src(fd, static_cast<std::uint64_t>(sb.st_size));
    ElfInfo info;
    ASSERT_EQ(readElf(src, info), ElfResult::Ok);
    // The source was built on this descriptor, so it is closed after the reading.
    close(fd);
    EXPECT_GE(info.loadSegments, 2u);
    EXPECT_NE(std::find(info.needed.begin(), info.needed.end(), "libc.so.6"), info.needed.end());
}

}  // namespace
}  // namespace os2::dos::elf
