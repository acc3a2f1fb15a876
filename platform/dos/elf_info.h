// What the process snapshot needs of an ELF file: its class, its count of
// loadable segments, its DT_NEEDED names and its DT_SONAME. Reads only headers and
// the dynamic section; every offset and size is checked against the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace os2::dos::elf {

struct ElfInfo {
    std::uint32_t loadSegments = 0;   // PT_LOAD program headers
    std::vector<std::string> needed;  // DT_NEEDED, in order
    std::string soname;               // DT_SONAME, or empty
    std::uint32_t bits = 0;           // its class: 32 or 64; 0 when damaged
};

// Random access to the bytes of a file.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Fills dst with n bytes from offset; false when they are not all there.
    virtual bool read(std::uint64_t offset, void* dst, std::size_t n) const = 0;
};

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    bool read(std::uint64_t offset, void* dst, std::size_t n) const override;

private:
    std::span<const std::uint8_t> bytes_;
};

class FileSource : public ByteSource {
public:
    FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    std::uint64_t size() const override { return size_; }
    bool read(std::uint64_t offset, void* dst, std::size_t n) const override;

private:
    int fd_;
    std::uint64_t size_;
};

enum class ElfResult { Ok, NotElf, Damaged };

// ELF32 and ELF64, either byte order. NotElf when the magic is missing;
// Damaged, with out left empty, for a file whose headers point outside it
// or are otherwise unusable.
ElfResult readElf(const ByteSource& src, ElfInfo& out);

}  // namespace os2::dos::elf
