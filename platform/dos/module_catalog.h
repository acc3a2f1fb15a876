// The loaded modules of a snapshot: every ELF object that some process has
// mapped to run code, once, under a handle that stays the same from one
// snapshot to the next while the file stays loaded. References are the
// object's DT_NEEDED names resolved to modules mapped in the same process.
#pragma once

#include "dos/elf_info.h"
#include "dos/proc_reader.h"
#include "dos/snapshot_model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace os2::dos::snapshot {

// What a process's record says about its modules.
struct ProcessModules {
    std::uint16_t hModule = 0;  // its program, 0 when it has none
    std::uint32_t cLibs = 0;    // the other modules it has mapped
};

class ModuleCatalog {
public:
    // The modules of the samples in order of first appearance, and for each
    // sample (same order) its program and library count. Each file is read
    // at most once per call. false when no handle is left for a module.
    bool build(const std::vector<proc::ProcessSample>& samples, const std::string& procRoot,
               std::vector<ModuleRec>& modules, std::vector<ProcessModules>& perProcess);

    // The ELF facts of a mapped file: nullopt when it is readable and not
    // an ELF file; zero segments and no names when it cannot be read or is
    // damaged. A file is read again only when its size or time changed.
    std::optional<elf::ElfInfo> inspect(const proc::MappedFile& file, std::uint32_t pid,
                                        const std::string& procRoot);

    // Files read from disk so far (for tests of the cache).
    std::uint64_t filesRead() const { return filesRead_; }

private:
    struct Entry {
        std::uint16_t handle = 0;
        std::uint64_t seen = 0;  // the last build that met it
    };
    struct Inspected {
        std::int64_t size = 0, mtimeNs = 0, ctimeNs = 0;
        std::optional<elf::ElfInfo> info;
        std::uint64_t seen = 0;
    };
    std::optional<std::uint16_t> handleFor(const proc::FileId& id);
    void forgetUnseen();

    std::unordered_map<proc::FileId, Entry, proc::FileIdHash> handles_;
    std::unordered_map<proc::FileId, Inspected, proc::FileIdHash> inspected_;
    std::uint64_t filesRead_ = 0;
    std::vector<std::uint16_t> free_;
    std::uint32_t next_ = 1;
    std::uint64_t generation_ = 0;
};

}  // namespace os2::dos::snapshot
