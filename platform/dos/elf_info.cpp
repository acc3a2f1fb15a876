/*
 * Reads an ELF file's class, loadable segment count, needed library names and own name through a
 * ByteSource, without loading the file. readElf goes from the identification bytes to the file
 * header, the program headers and the dynamic section, each step finding the next. Reader checks
 * ranges against the file size before reading, and Fields decodes integers in the file's byte
 * order at the offsets Shape gives. Names are resolved last, because the string table's address
 * and size may follow the entries that use them. Failures after the magic go through damaged,
 * which empties the result.
 */
#include "dos/elf_info.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace os2::dos::elf {
namespace {

constexpr std::uint32_t kPtLoad = 1, kPtDynamic = 2;
constexpr std::uint64_t kDtNull = 0, kDtNeeded = 1, kDtStrtab = 5, kDtStrsz = 10, kDtSoname = 14;
constexpr std::uint16_t kPnXnum = 0xFFFF;
// These limits bound the work and memory that a file's own counts can demand.
constexpr std::uint64_t kMaxProgramHeaders = 1 << 16;
constexpr std::uint64_t kMaxDynamicBytes = 1 << 20;
constexpr std::size_t kMaxNames = 4096;
// The terminator must come within this many bytes, so the longest accepted name has 4095
// characters.
constexpr std::size_t kMaxNameLength = 4096;
constexpr std::size_t kNameChunk = 256;

// Field widths and offsets of the two classes.
struct Shape {
    // word is the width of addresses and file offsets, 4 or 8 bytes; the header's counts and entry
    // sizes take 2 bytes in both classes.
    std::size_t ehdrSize, phoff, phentsize, phnum, shoff, shentsize;
    std::size_t phdrSize, pOffset, pVaddr, pFilesz, word;
    std::size_t shdrSize, shInfo;
};
// The values follow the member order of Shape, so reordering its members would shift them without
// a compile error.
constexpr Shape kElf32{52, 28, 42, 44, 32, 46, 32, 4, 8, 16, 4, 40, 28};
constexpr Shape kElf64{64, 32, 54, 56, 40, 58, 56, 8, 16, 32, 8, 64, 44};

// Neither owns nor bounds-checks its bytes: the caller must have read enough for each field it
// asks for.
class Fields {
public:
    Fields(const std::uint8_t* p, bool bigEndian) : p_(p), big_(bigEndian) {}
    std::uint64_t get(std::size_t off, std::size_t width) const {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i) {
            // Takes the most significant byte first: the little-endian bytes 34 12 are read from
            // the end, 0x12 then 0x34, giving 0x1234. Going byte by byte makes alignment and the
            // host's byte order irrelevant.
            const std::size_t at = big_ ? off + i : off + width - 1 - i;
            v = (v << 8) | p_[at];
        }
        return v;
    }

private:
    const std::uint8_t* p_;
    bool big_;
};

struct Segment {
    std::uint64_t offset, vaddr, filesz;
};

struct Reader {
    const ByteSource& src;

    bool fits(std::uint64_t off, std::uint64_t n) const {
        // Subtracts because off + n could wrap. With a size of 100, off 90 and n 20, the test is
        // 20 <= 10 and fails.
        return off <= src.size() && n <= src.size() - off;
    }

    std::optional<std::vector<std::uint8_t>> bytes(std::uint64_t off, std::uint64_t n) const {
        // Checked before the allocation, so a huge size from a header does not reach the vector.
        if (!fits(off, n)) return std::nullopt;
        std::vector<std::uint8_t> out(static_cast<std::size_t>(n));
        if (n && !src.read(off, out.data(), out.size())) return std::nullopt;
        return out;
    }

    // A NUL-terminated string inside [tableOff, tableOff + tableSize).
    std::optional<std::string> string(std::uint64_t tableOff, std::uint64_t tableSize,
                                      std::uint64_t index) const {
        if (index >= tableSize) return std::nullopt;
        std::string out;
        // These sums cannot wrap, because readElf has checked that the whole table lies within the
        // file.
        std::uint64_t at = tableOff + index;
        const std::uint64_t end = tableOff + tableSize;
        char chunk[kNameChunk];
        while (at < end && out.size() < kMaxNameLength) {
            // Capped at the table's end, so a name whose terminator would lie beyond it is
            // refused.
            std::size_t n =
                static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, end - at));
            if (!fits(at, n) || !src.read(at, chunk, n)) return std::nullopt;
            const void* nul = std::memchr(chunk, '\0', n);
            if (nul) {
                out.append(chunk, static_cast<const char*>(nul) - chunk);
                return out;
            }
            out.append(chunk, n);
            at += n;
        }
        return std::nullopt;
    }
};

// The dynamic section gives the string table as a virtual address. With a segment at offset
// 0x1000, address 0x401000 and file size 0x500, 0x401020 maps to 0x1020. Comparing with filesz
// leaves out a segment's zero-filled tail, which has no bytes in the file.
std::optional<std::uint64_t> fileOffsetOf(const std::vector<Segment>& loads, std::uint64_t vaddr) {
    for (const Segment& s : loads)
        if (vaddr >= s.vaddr && vaddr - s.vaddr < s.filesz) return s.offset + (vaddr - s.vaddr);
    return std::nullopt;
}

// Clears what was already filled in, such as bits or the first names.
ElfResult damaged(ElfInfo& out) {
    out = ElfInfo{};
    return ElfResult::Damaged;
}

}  // namespace

bool MemorySource::read(std::uint64_t offset, void* dst, std::size_t n) const {
    if (offset > bytes_.size() || n > bytes_.size() - offset) return false;
    std::memcpy(dst, bytes_.data() + offset, n);
    return true;
}

bool FileSource::read(std::uint64_t offset, void* dst, std::size_t n) const {
    auto* p = static_cast<std::uint8_t*>(dst);
    // pread may return fewer bytes than asked, so the loop continues; reaching the end of the file
    // before n bytes is a failure. The descriptor's own position does not move.
    while (n > 0) {
        ssize_t got = ::pread(fd_, p, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        n -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

ElfResult readElf(const ByteSource& src, ElfInfo& out) {
    out = ElfInfo{};
    std::uint8_t ident[16];
    // A file too short for the identification bytes counts as not ELF rather than damaged.
    if (src.size() < sizeof ident || !src.read(0, ident, sizeof ident)) return ElfResult::NotElf;
    if (std::memcmp(ident,
                    "\x7f"
                    "ELF",
                    4) != 0)
        return ElfResult::NotElf;
    if ((ident[4] != 1 && ident[4] != 2) || (ident[5] != 1 && ident[5] != 2)) return damaged(out);
    const Shape& shape = ident[4] == 2 ? kElf64 : kElf32;
    const bool big = ident[5] == 2;
    out.bits = ident[4] == 2 ? 64 : 32;
    Reader r{src};

    auto ehdr = r.bytes(0, shape.ehdrSize);
    if (!ehdr) return damaged(out);
    Fields eh(ehdr->data(), big);
    const std::uint64_t phoff = eh.get(shape.phoff, shape.word);
    const std::uint64_t phentsize = eh.get(shape.phentsize, 2);
    std::uint64_t phnum = eh.get(shape.phnum, 2);
    if (phnum == kPnXnum) {
        // the real count is in section header 0
        const std::uint64_t shoff = eh.get(shape.shoff, shape.word);
        auto sh0 = r.bytes(shoff, shape.shdrSize);
        if (!sh0 || eh.get(shape.shentsize, 2) < shape.shdrSize) return damaged(out);
        phnum = Fields(sh0->data(), big).get(shape.shInfo, 4);
    }
    // A file without program headers, such as a relocatable object, is valid; bits is set and the
    // rest stays empty.
    if (phnum == 0) return ElfResult::Ok;
    if (phentsize < shape.phdrSize || phnum > kMaxProgramHeaders) return damaged(out);
    auto phdrs = r.bytes(phoff, phnum * phentsize);
    if (!phdrs) return damaged(out);

    std::vector<Segment> loads;
    std::optional<Segment> dynamic;
    for (std::uint64_t i = 0; i < phnum; ++i) {
        // Steps by the file's own entry size, which may exceed the size known here; the extra
        // bytes are skipped.
        Fields ph(phdrs->data() + i * phentsize, big);
        const auto type = static_cast<std::uint32_t>(ph.get(0, 4));
        Segment s{ph.get(shape.pOffset, shape.word), ph.get(shape.pVaddr, shape.word),
                  ph.get(shape.pFilesz, shape.word)};
        if (type == kPtLoad)
            loads.push_back(s);
        else if (type == kPtDynamic && !dynamic)
            dynamic = s;
    }
    out.loadSegments = static_cast<std::uint32_t>(loads.size());
    if (!dynamic) return ElfResult::Ok;

    if (dynamic->filesz > kMaxDynamicBytes) return damaged(out);
    auto dyn = r.bytes(dynamic->offset, dynamic->filesz);
    if (!dyn) return damaged(out);
    const std::size_t entry = 2 * shape.word;
    std::vector<std::uint64_t> neededAt;
    // Optionals, because index 0 is a possible value and cannot stand for a missing tag.
    std::optional<std::uint64_t> strtab, strsz, sonameAt;
    // Ends at the null tag or after the last whole entry; a shorter tail is ignored.
    for (std::size_t at = 0; at + entry <= dyn->size(); at += entry) {
        Fields d(dyn->data() + at, big);
        const std::uint64_t tag = d.get(0, shape.word);
        const std::uint64_t val = d.get(shape.word, shape.word);
        if (tag == kDtNull) break;
        // Needed names beyond the limit are dropped without making the file damaged.
        if (tag == kDtNeeded && neededAt.size() < kMaxNames)
            neededAt.push_back(val);
        else if (tag == kDtStrtab)
            strtab = val;
        else if (tag == kDtStrsz)
            strsz = val;
        else if (tag == kDtSoname)
            sonameAt = val;
    }
    // The string table is required only when there is a name to look up in it.
    if (neededAt.empty() && !sonameAt) return ElfResult::Ok;
    if (!strtab || !strsz) return damaged(out);
    auto tableOff = fileOffsetOf(loads, *strtab);
    if (!tableOff || !r.fits(*tableOff, *strsz)) return damaged(out);
    for (std::uint64_t index : neededAt) {
        auto name = r.string(*tableOff, *strsz, index);
        if (!name) return damaged(out);
        out.needed.push_back(std::move(*name));
    }
    if (sonameAt) {
        auto name = r.string(*tableOff, *strsz, *sonameAt);
        if (!name) return damaged(out);
        out.soname = std::move(*name);
    }
    return ElfResult::Ok;
}

}  // namespace os2::dos::elf
