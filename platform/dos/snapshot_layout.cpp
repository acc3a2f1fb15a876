/*
 * Turns a Snapshot into one block of linked records and copies it into the caller's buffer.
 * layoutSnapshot checks the buffer, has build() assemble the complete image in a growing byte
 * vector, and copies it across if it fits. Records are handled by offset while the vector grows;
 * Image adds the buffer's address whenever a pointer field is written. The parts go in as header,
 * global counts, processes, semaphores, shared memory, modules. The header is reserved first and
 * written again last, because the put functions fill in its pointers as they go.
 */
#include "dos/snapshot_layout.h"

#include "text/codepage.h"

#include <os2/bseerr.h>
#include <os2/bseqps.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace os2::dos::snapshot {
namespace {

// Records are copied into the image byte for byte, and trailing data starts at sizeof the record.
// A change of packing or field width would alter the buffer's format, so it stops the build here.
static_assert(sizeof(QPSHEADER) == 24 && sizeof(QPSGLOBAL) == 16 && sizeof(QPSSEMSECTION) == 16);
static_assert(sizeof(QPSPROCESS) == 52 && offsetof(QPSPROCESS, hModule) == 28 &&
              offsetof(QPSPROCESS, cThreads) == 32);
static_assert(sizeof(QPSTHREAD) == 32 && offsetof(QPSTHREAD, bState) == 28);
static_assert(sizeof(QPSSEM) == 20 && offsetof(QPSSEM, ulIndex) == 16);
static_assert(sizeof(QPSSHRMEM) == 16);
static_assert(sizeof(QPSMODULE) == 24 && offsetof(QPSMODULE, pName) == 20);

constexpr std::uint64_t kAddressLimit = 1ULL << 32;

// Rounds up to a multiple of 4: 5 becomes 8, 8 stays 8.
size_t align4(size_t n) { return (n + 3) & ~size_t(3); }

// The buffer's bytes, built in order; offsets turn into addresses at base.
class Image {
public:
    // base is the address the image will have in the caller's buffer, not where bytes_ lies now.
    explicit Image(std::uint32_t base) : base_(base) {}

    // Appends a record with room for extra bytes behind it and returns its offset; a pointer would
    // dangle once bytes_ grows. The end is rounded up, so the next record starts aligned: a
    // 20-byte QPSSEM with 6 extra bytes takes 28.
    template <typename T>
    size_t put(const T& record, size_t extra = 0) {
        size_t at = bytes_.size();
        bytes_.resize(align4(at + sizeof(T) + extra));
        std::memcpy(bytes_.data() + at, &record, sizeof(T));
        return at;
    }
    void putBytes(size_t at, const void* p, size_t n) { std::memcpy(bytes_.data() + at, p, n); }
    size_t putString(const std::string& s) {
        size_t at = bytes_.size();
        bytes_.resize(align4(at + s.size() + 1));
        std::memcpy(bytes_.data() + at, s.c_str(), s.size() + 1);
        return at;
    }
    // Sets the 32-bit field at offset field of the record at `at`.
    void link(size_t at, size_t field, size_t target) {
        ULONG address = addressOf(target);
        std::memcpy(bytes_.data() + at + field, &address, sizeof address);
    }
    // Cannot wrap for an offset inside the buffer, since checkSnapshotBuffer keeps base + cbBuffer
    // within 2^32. An image too large for that is dropped by layoutSnapshot.
    ULONG addressOf(size_t at) const { return base_ + static_cast<ULONG>(at); }
    size_t end() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::uint32_t base_;
    std::vector<std::uint8_t> bytes_;
};

// Processes and threads form one unbroken run: a process at offset 40 with two threads has them at
// 92 and 124, and the next process at 156. Names must stay out of this run, so they are linked in
// a second pass. An empty name leaves pName zero.
void putProcesses(Image& img, const Snapshot& s, QPSHEADER& header) {
    header.pProcess = img.addressOf(img.end());
    std::vector<size_t> records;  // where each process record lies
    records.reserve(s.processes.size());
    for (const ProcessRec& p : s.processes) {
        QPSPROCESS r{};
        r.ulRecType = QPS_PROCESS;
        r.pid = p.pid;
        r.ppid = p.ppid;
        r.ulType = p.type;
        r.ulStatus = p.status;
        r.sessionId = p.session;
        r.hModule = p.hModule;
        r.cThreads = static_cast<ULONG>(p.threads.size());
        r.c16Sem = p.c16Sem;
        r.cLibs = p.cLibs;
        r.cShrMem = p.cShrMem;
        size_t at = img.put(r);
        records.push_back(at);
        // the threads follow; so does the next process when there are none
        img.link(at, offsetof(QPSPROCESS, pThreads), img.end());
        for (const ThreadRec& t : p.threads) {
            QPSTHREAD tr{};
            tr.ulRecType = QPS_THREAD;
            tr.tid = t.tid;
            tr.ulSlot = t.slot;
            tr.ulBlockId = t.blockId;
            tr.ulPriority = t.priority;
            tr.ulSysTime = t.sysTime;
            tr.ulUserTime = t.userTime;
            tr.bState = t.state;
            img.put(tr);
        }
    }
    // The run ends with a full-size process record of type QPS_END. Without processes,
    // header.pProcess points straight at it.
    QPSPROCESS end{};
    end.ulRecType = QPS_END;
    size_t at = img.put(end);
    img.link(at, offsetof(QPSPROCESS, pThreads), img.end());
    // the names after the list: each process record is followed by its threads
    for (size_t i = 0; i < records.size(); ++i)
        if (!s.processes[i].name.empty())
            img.link(records[i], offsetof(QPSPROCESS, pName),
                     img.putString(text::cp850FromUtf8(s.processes[i].name)));
}

void putSems(Image& img, const Snapshot& s, QPSHEADER& header) {
    QPSSEMSECTION section{};
    section.cSems = static_cast<ULONG>(s.sems.size());
    header.pSemSection = img.addressOf(img.put(section));
    size_t previous = 0;
    bool first = true;
    for (const SemRec& sem : s.sems) {
        QPSSEM r{};
        r.cRequests = sem.requests;
        r.cRefs = sem.refs;
        r.bFlags = sem.flags;
        r.ulIndex = sem.index;
        // Converted before the record is put, because the room behind the record depends on the
        // converted length.
        const std::string name = text::cp850FromUtf8(sem.name);
        size_t at = img.put(r, name.size() + 1);
        img.putBytes(at + sizeof(QPSSEM), name.c_str(), name.size() + 1);
        // A record's successor has no known offset until it is put, so each link is set one step
        // late. The last pNext stays zero.
        if (!first) img.link(previous, offsetof(QPSSEM, pNext), at);
        previous = at;
        first = false;
    }
    // the walk starts right after the section: without semaphores it finds
    // a record with an empty name there
    if (first) img.put(QPSSEM{}, 1);
}

// Without shared memory header.pShrMem stays zero; no empty record is put, unlike in putSems.
void putShrMems(Image& img, const Snapshot& s, QPSHEADER& header) {
    size_t previous = 0;
    for (size_t i = 0; i < s.shrMems.size(); ++i) {
        const ShrMemRec& m = s.shrMems[i];
        QPSSHRMEM r{};
        r.ulHandle = m.handle;
        r.ulSelector = m.selector;
        r.cRefs = m.refs;
        const std::string name = text::cp850FromUtf8(m.name);
        size_t at = img.put(r, name.size() + 1);
        img.putBytes(at + sizeof(QPSSHRMEM), name.c_str(), name.size() + 1);
        if (i == 0)
            header.pShrMem = img.addressOf(at);
        else
            img.link(previous, offsetof(QPSSHRMEM, pNext), at);
        previous = at;
    }
}

void putModules(Image& img, const Snapshot& s, QPSHEADER& header) {
    size_t previous = 0;
    for (size_t i = 0; i < s.modules.size(); ++i) {
        const ModuleRec& m = s.modules[i];
        QPSMODULE r{};
        r.hModule = m.handle;
        r.usType = m.type;
        r.cRefs = static_cast<ULONG>(m.refs.size());
        r.cSegs = m.segments;
        const size_t cbRefs = m.refs.size() * sizeof(USHORT);
        // The reference handles lie directly behind the record and the name after them: three
        // handles take 6 bytes, so the name starts 32 bytes after the record.
        size_t at = img.put(r, cbRefs);
        // An empty vector's data() may be null, which memcpy does not accept even for zero bytes.
        if (cbRefs) img.putBytes(at + sizeof(QPSMODULE), m.refs.data(), cbRefs);
        img.link(at, offsetof(QPSMODULE, pName), img.putString(text::cp850FromUtf8(m.name)));
        if (i == 0)
            header.pModule = img.addressOf(at);
        else
            img.link(previous, offsetof(QPSMODULE, pNext), at);
        previous = at;
    }
}

Image build(const Snapshot& s, std::uint32_t base) {
    Image img(base);
    QPSHEADER header{};
    size_t headerAt = img.put(header);
    QPSGLOBAL global{};
    for (const ProcessRec& p : s.processes) global.cThreads += static_cast<ULONG>(p.threads.size());
    global.cProcesses = static_cast<ULONG>(s.processes.size());
    global.cModules = static_cast<ULONG>(s.modules.size());
    // put copies the record, so the counts must be complete before this call.
    header.pGlobal = img.addressOf(img.put(global));
    putProcesses(img, s, header);
    putSems(img, s, header);
    putShrMems(img, s, header);
    putModules(img, s, header);
    img.putBytes(headerAt, &header, sizeof header);
    return img;
}

}  // namespace

APIRET checkSnapshotBuffer(const void* buffer, ULONG cbBuffer) {
    const auto base = reinterpret_cast<std::uintptr_t>(buffer);
    // Offsets in the image are multiples of 4, so addresses are aligned only if the buffer is.
    if (!buffer || base % 4 != 0) return ERROR_INVALID_PARAMETER;
    // Subtracting avoids an overflow in base + cbBuffer; the first test keeps the difference
    // positive. At base 0xFFFFF000 a size of 0x1000 passes and 0x1001 fails.
    if (base >= kAddressLimit || cbBuffer > kAddressLimit - base) return ERROR_INVALID_ADDRESS;
    return NO_ERROR;
}

APIRET layoutSnapshot(const Snapshot& snapshot, void* buffer, ULONG cbBuffer) {
    if (APIRET rc = checkSnapshotBuffer(buffer, cbBuffer)) return rc;
    const auto base = reinterpret_cast<std::uintptr_t>(buffer);
    Image img = build(snapshot, static_cast<std::uint32_t>(base));
    if (img.end() > cbBuffer) {
        // A buffer smaller than the header is cleared only as far as it reaches.
        std::memset(buffer, 0, std::min<size_t>(cbBuffer, sizeof(QPSHEADER)));
        return ERROR_BUFFER_OVERFLOW;
    }
    std::memcpy(buffer, img.bytes().data(), img.end());
    return NO_ERROR;
}

}  // namespace os2::dos::snapshot
