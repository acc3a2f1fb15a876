// The parsers of /proc text. Byte 0 chooses the parser and whether the rest
// is taken as text as it is, or as values written out the way the kernel
// writes them, which the parser must then give back.
#include "dos/proc_parse.h"
#include "dos/proc_reader.h"
#include "dos/sysinfo.h"
#include "tools/rmview/report.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace proc = os2::dos::proc;

namespace {

[[noreturn]] void fail(const char* what) {
    std::fputs(what, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

// snprintf returns the length the whole text would have had, so the length is held to 511, what
// buf can carry besides its NUL. A longer text is cut.
std::string format(const char* fmt, auto... args) {
    char buf[512];
    int n = std::snprintf(buf, sizeof buf, fmt, args...);
    return std::string(buf, static_cast<std::size_t>(std::min<int>(n, sizeof buf - 1)));
}

// Bytes as the kernel may show them in a name: anything but NUL and new line.
std::string nameBytes(FuzzedDataProvider& in, std::size_t max) {
    std::string s = in.ConsumeRandomLengthString(max);
    // Replaced and not erased. Blanks and parentheses stay, so a name may look like part of the
    // line around it.
    for (char& c : s)
        if (c == '\0' || c == '\n') c = '?';
    return s;
}

// Fills the fields with values in range, writes them as one line of /proc/PID/stat and expects the
// parser to give back each of them.
void statLine(FuzzedDataProvider& in) {
    proc::StatFields f;
    f.pid = in.ConsumeIntegralInRange<std::int64_t>(1, 4194304);
    // 15 bytes is the longest command name the kernel keeps. It may itself hold ") R 1", so the
    // name has to be taken to end at the last parenthesis of the line.
    f.comm = nameBytes(in, 15);
    f.state = in.PickValueInArray({'R', 'S', 'D', 'Z', 'T', 't', 'W', 'X', 'I', 'P'});
    f.ppid = in.ConsumeIntegralInRange<std::int64_t>(0, 4194304);
    // Written to keep the later fields in place, but not among the values compared.
    const std::int64_t pgrp = in.ConsumeIntegral<std::int32_t>();
    f.session = in.ConsumeIntegral<std::int32_t>();
    f.ttyNr = in.ConsumeIntegral<std::int32_t>();
    f.flags = in.ConsumeIntegral<std::uint32_t>();
    f.utime = in.ConsumeIntegral<std::uint64_t>();
    f.stime = in.ConsumeIntegral<std::uint64_t>();
    f.nice = in.ConsumeIntegralInRange<std::int64_t>(-20, 19);
    f.numThreads = in.ConsumeIntegralInRange<std::int64_t>(1, 100000);
    f.rtPriority = in.ConsumeIntegralInRange<std::uint64_t>(0, 99);
    f.policy = in.ConsumeIntegralInRange<std::uint64_t>(0, 6);
    // The plain numbers fill fields that are not compared, and their count matters: flags must
    // come ninth, utime and stime 14th and 15th, nice and the thread count 19th and 20th.
    std::string line = format("%" PRId64 " (", f.pid) + f.comm +
                       format(") %c %" PRId64 " %" PRId64 " %" PRId64 " %" PRId64
                              " -1 %" PRIu64 " 1 2 3 4 %" PRIu64 " %" PRIu64 " 5 6 20 %" PRId64
                              " %" PRId64,
                              f.state, f.ppid, pgrp, f.session, f.ttyNr, f.flags, f.utime, f.stime,
                              f.nice, f.numThreads);
    // Nineteen fillers for fields 21 to 39, which puts rtPriority at field 40 and policy at 41.
    // The sevens differ from the zeros at the end of the line.
    for (int i = 21; i <= 39; ++i) line += " 7";
    line += format(" %" PRIu64 " %" PRIu64 " 0 0 0 0 0 0 0 0 0 0 0\n", f.rtPriority, f.policy);
    auto p = proc::parseStat(line);
    if (!p || p->pid != f.pid || p->comm != f.comm || p->state != f.state || p->ppid != f.ppid ||
        p->session != f.session || p->ttyNr != f.ttyNr || p->flags != f.flags ||
        p->utime != f.utime || p->stime != f.stime || p->nice != f.nice ||
        p->numThreads != f.numThreads || p->rtPriority != f.rtPriority || p->policy != f.policy)
        fail("a stat line does not read back");
}

void mapsLine(FuzzedDataProvider& in) {
    const std::uint64_t start = in.ConsumeIntegral<std::uint64_t>();
    const std::uint64_t end = in.ConsumeIntegral<std::uint64_t>();
    const bool exec = in.ConsumeBool(), shared = in.ConsumeBool();
    const std::uint64_t offset = in.ConsumeIntegral<std::uint64_t>();
    const std::uint32_t major = in.ConsumeIntegralInRange<std::uint32_t>(0, 0xFFF);
    const std::uint32_t minor = in.ConsumeIntegralInRange<std::uint32_t>(0, 0xFFFFF);
    const std::uint64_t inode = in.ConsumeIntegral<std::uint64_t>();
    // Either no path, as for anonymous memory, or one that begins with a slash and may hold
    // blanks.
    std::string path = in.ConsumeBool() ? "/" + nameBytes(in, 200) : std::string();
    // %08 is a least width: 0x1000 is written 00001000, while larger addresses run to 16 digits,
    // so the columns are not fixed. The offset and the write flag vary the line but are not
    // compared.
    std::string line = format("%08" PRIx64 "-%08" PRIx64 " r%c%c%c %08" PRIx64 " %02x:%02x %" PRIu64,
                              start, end, in.ConsumeBool() ? 'w' : '-', exec ? 'x' : '-',
                              shared ? 's' : 'p', offset, major, minor, inode);
    // The path is padded to column 73: a line of 40 characters gets 33 blanks. One already that
    // long still gets a single blank, without which the path would run into the inode.
    if (!path.empty()) line += std::string(line.size() < 73 ? 73 - line.size() : 1, ' ') + path;
    line += '\n';
    auto e = proc::parseMapsLine(line);
    if (!e || e->start != start || e->end != end || e->exec != exec || e->shared != shared ||
        e->devMajor != major || e->devMinor != minor || e->inode != inode || e->path != path)
        fail("a maps line does not read back");
}

// Checks what holds for any text: each file once, with a real path, and there for a reason.
void mapsText(std::string_view text, bool shared) {
    proc::ProcessSample p;
    proc::parseMaps(text, shared, p);
    // A file is known by device and inode, not by path, so two paths with one identity count as a
    // repeat.
    std::set<std::tuple<std::uint32_t, std::uint32_t, std::uint64_t>> ids;
    for (const proc::MappedFile& f : p.files) {
        if (!ids.insert({f.id.devMajor, f.id.devMinor, f.id.inode}).second)
            fail("a file is listed twice");
        if (f.path.empty() || f.path[0] != '/') fail("a mapped file without a path");
        if (!f.exec && !f.shared) fail("a file neither run nor shared");
        // Without shared, being executable is the one way into the list; a file that is just
        // mapped shared must be left out.
        if (!shared && !f.exec) fail("a shared file when none is asked for");
    }
}

void sysvLines(FuzzedDataProvider& in) {
    // The key is written signed but expected unsigned: -1 must come back as 4294967295.
    const std::int32_t key = in.ConsumeIntegral<std::int32_t>();
    const std::uint32_t id = in.ConsumeIntegralInRange<std::uint32_t>(0, 0x7FFFFFFF);
    const std::uint32_t count = in.ConsumeIntegral<std::uint32_t>();
    const std::uint64_t size = in.ConsumeIntegral<std::uint64_t>();
    auto sem = proc::parseSysvSemLine(
        format("%10d %10u  %4o %10u  1000  1000  1000  1000 0 1700000000\n", key, id, 0600u, count));
    if (!sem || sem->key != static_cast<std::uint32_t>(key) || sem->id != id || sem->nsems != count)
        fail("a semaphore line does not read back");
    auto shm = proc::parseSysvShmLine(
        format("%10d %10u  %4o %21" PRIu64 " %5d %5d  %5u  1000  1000  1000  1000 0 0 0 0 0\n",
               key, id, 0600u, size, 12, 34, count));
    if (!shm || shm->key != static_cast<std::uint32_t>(key) || shm->id != id ||
        shm->size != size || shm->nattch != count)
        fail("a shared memory line does not read back");
    // The name has the same length of 12 for any key, small or large.
    if (proc::sysvName(static_cast<std::uint32_t>(key)).size() != 12) fail("a System V name");
}

// Names may repeat or be empty. The map keeps the last value for a name, so the parser must let
// the later line win too.
void meminfoLines(FuzzedDataProvider& in) {
    std::map<std::string, std::uint64_t> want;
    std::string text;
    while (in.remaining_bytes() > 0) {
        std::string name = in.ConsumeRandomLengthString(20);
        // A colon would end the name early and a new line would end the line, so neither can be
        // part of a name that is to read back.
        std::erase_if(name, [](char c) { return c == ':' || c == '\n' || c == '\0'; });
        const bool kb = in.ConsumeBool();
        // The bound leaves room for the step to bytes: 2^50 times 1024 is 2^60, which still fits
        // 64 bits.
        const std::uint64_t v = in.ConsumeIntegralInRange<std::uint64_t>(0, 1ull << 50);
        text += name + ":" + format("%16" PRIu64, v) + (kb ? " kB\n" : "\n");
        want[name] = kb ? v * 1024 : v;
    }
    if (os2::dos::parseMeminfo(text) != want) fail("meminfo does not read back");
}

void kernelRelease(FuzzedDataProvider& in) {
    const unsigned a = in.ConsumeIntegralInRange(0u, 99999u);
    const unsigned b = in.ConsumeIntegralInRange(0u, 99999u);
    const unsigned c = in.ConsumeIntegralInRange(0u, 99999u);
    // The dash ends the patch number. Without it a suffix that starts with a digit would join on:
    // 3 and "12" would read as 312.
    auto v = os2::dos::parseKernelRelease(format("%u.%u.%u-", a, b, c) + nameBytes(in, 30));
    if (v.major != a || v.minor != b || v.patch != c) fail("a kernel release does not read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The whole byte is used twice, the remainder by 12 for the case and the high bits as an
    // argument to some cases. 4 and 148 both reach case 4, but just 148 has bit 0x80 set and asks
    // for shared files.
    const std::uint8_t mode = data[0];
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    // Covers the same bytes as text; a case reads one or the other.
    FuzzedDataProvider in(data + 1, size - 1);
    switch (mode % 12) {
    case 0:
        if (auto f = proc::parseStat(text); f && f->pid <= 0) fail("a stat line without a pid");
        break;
    case 1: statLine(in); break;
    // Where a result is dropped, the run itself is the test: a crash or a sanitizer report is the
    // failure.
    case 2: proc::parseMapsLine(text); break;
    case 3: mapsLine(in); break;
    case 4: mapsText(text, mode & 0x80); break;
    case 5: proc::parseSyscall(text); break;
    case 6: proc::parseSysvSemLine(text), proc::parseSysvShmLine(text); break;
    case 7: sysvLines(in); break;
    case 8:
        os2::dos::parseMeminfo(text);
        os2::dos::parseKernelRelease(text);
        break;
    case 9: meminfoLines(in); break;
    case 10: kernelRelease(in); break;
    case 11: {
        // The upper four bits give the second argument: byte 35 comes here, since 35 % 12 is 11,
        // and passes 2.
        rmview::InterruptLine irq;
        if (rmview::parseInterruptLine(text, mode >> 4, irq) && irq.irq.empty())
            fail("an interrupt line without its name");
        break;
    }
    }
    return 0;
}
