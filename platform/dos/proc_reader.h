// Reads the processes of a /proc tree: each process's stat, its threads
// from task/, the files it has mapped and the identity of its program. The
// tree and each process directory are opened once and read relative to
// their descriptors. A process that ends while it is read is left out whole.
#pragma once

#include "dos/proc_parse.h"
#include "dos/unique_fd.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace os2::dos::proc {

// A file by the device and inode the kernel names it with.
struct FileId {
    std::uint32_t devMajor = 0, devMinor = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileId&) const = default;
};

struct FileIdHash {
    size_t operator()(const FileId& f) const {
        return std::hash<std::uint64_t>()(f.inode * 1000003u ^
                                          (std::uint64_t(f.devMajor) << 32 | f.devMinor));
    }
};

struct ThreadSample {
    StatFields stat;
    std::uint32_t blockId = 0;  // the system call a blocked thread is in
};

// One file mapped by a process (all its mappings together).
struct MappedFile {
    FileId id;
    std::string path;   // as the kernel shows it
    bool exec = false;  // some mapping of it may run code
    bool shared = false;
    std::uint64_t start = 0, end = 0;  // its first mapping
};

struct ProcessSample {
    StatFields stat;
    std::vector<ThreadSample> threads;  // the leader first, then by thread id
    std::vector<MappedFile> files;      // mapped to run code (or shared), by address
    std::optional<FileId> exe;          // the program file
};

// The files of a maps text: those mapped to run code (and, with shared,
// those mapped shared), each once, in the order of their first mapping.
void parseMaps(std::string_view text, bool shared, ProcessSample& p);

class ProcReader {
public:
    explicit ProcReader(std::string root = "/proc");

    // false when the tree cannot be opened at all
    bool open();
    const std::string& root() const { return root_; }
    int fd() const { return rootFd_.get(); }

    // The pids listed now, ascending.
    std::vector<std::uint32_t> listPids();
    // One process read whole, or nullopt when it ended meanwhile.
    std::optional<ProcessSample> readProcess(std::uint32_t pid);
    // listPids and readProcess of each.
    std::vector<ProcessSample> readAll();
    // Read maps as text only (the query of single mappings is not used).
    void useMapsText() { useQuery_ = false; }
    // Files mapped shared are of use only when there are named objects.
    void wantShared(bool on) { wantShared_ = on; }

private:
    std::optional<ThreadSample> readThread(int dirFd, std::uint32_t tid, const char* prefix);
    bool readOtherThreads(int pidFd, std::uint32_t pid, ProcessSample& p);
    bool readMaps(int pidFd, ProcessSample& p);

    std::string root_;
    UniqueFd rootFd_;
    bool useQuery_ = true;  // the kernel answers queries of single mappings
    bool wantShared_ = true;
    std::string text_;  // scratch for file contents
    std::vector<std::string> names_;
};

}  // namespace os2::dos::proc
