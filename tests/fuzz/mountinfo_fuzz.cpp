// /proc/self/mountinfo. Byte 0 even: the rest is the text as it is; odd: the
// rest describes mounts, written out with the kernel's escapes, which must
// read back whole. Then the mount of a path is looked up in what was read.
#include "dos/mount_table.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using os2::dos::MountEntry;

namespace {

// Ending by abort makes the fuzzer count the input as a crash and keep it.
[[noreturn]] void fail(const char* what) {
    std::fputs(what, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

// The kernel shows blank, tab, new line and backslash as octal escapes.
std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
            char buf[5];
            // Three octal digits: a blank becomes \040 and a backslash \134. With the backslash
            // and the closing NUL that is five characters, the size of buf.
            std::snprintf(buf, sizeof buf, "\\%03o", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

// Text for one field. NULs are dropped first and emptiness is tested after, so a string of nothing
// but NULs also takes the stand-by text. A field left empty would put two blanks side by side and
// shift the fields behind it.
std::string text(FuzzedDataProvider& in, std::size_t max, const char* empty) {
    std::string s = in.ConsumeRandomLengthString(max);
    std::erase(s, '\0');
    return s.empty() ? empty : s;
}

// "/a" holds "/a" and "/a/b" but not "/ab". The root needs its own case, since the character after
// it in "/home" is 'h' and not a slash.
bool holds(const std::string& mountPoint, const std::string& path) {
    return mountPoint == "/" ||
           (path.starts_with(mountPoint) &&
            (path.size() == mountPoint.size() || path[mountPoint.size()] == '/'));
}

// The longest mount point that holds the path, the last mounted of equals.
void checkLookup(const std::vector<MountEntry>& mounts, const std::string& path) {
    // The result has to point into the vector itself: the loops below walk from it to both ends.
    const MountEntry* found = os2::dos::mountOf(mounts, path);
    bool any = false;
    for (const MountEntry& m : mounts) any = any || holds(m.mountPoint, path);
    if (!found) {
        if (any) fail("no mount found for a path that one holds");
        return;
    }
    if (!holds(found->mountPoint, path)) fail("a mount that does not hold the path");
    // Equal length counts against the result here but not in the loop over earlier mounts. With
    // "/mnt" at places 3 and 5, the answer for "/mnt/x" must be 5.
    for (const MountEntry* m = found + 1; m < mounts.data() + mounts.size(); ++m)
        if (holds(m->mountPoint, path) && m->mountPoint.size() >= found->mountPoint.size())
            fail("a later mount holds the path as well or better");
    for (const MountEntry* m = mounts.data(); m < found; ++m)
        if (holds(m->mountPoint, path) && m->mountPoint.size() > found->mountPoint.size())
            fail("an earlier mount holds the path better");
}

// Builds the expected entries and their text side by side, then compares field by field, in the
// same order.
void described(FuzzedDataProvider& in) {
    std::vector<MountEntry> want;
    std::string info;
    const unsigned n = in.ConsumeIntegralInRange(0u, 12u);
    for (unsigned i = 0; i < n; ++i) {
        MountEntry m;
        m.major = in.ConsumeIntegralInRange(0u, 4095u);
        m.minor = in.ConsumeIntegralInRange(0u, 1048575u);
        // The leading slash keeps root and mount point from being empty, so text() needs no
        // stand-by word for them.
        m.root = "/" + text(in, 40, "");
        m.mountPoint = "/" + text(in, 40, "");
        m.readOnly = in.ConsumeBool();
        m.type = text(in, 16, "ext4");
        m.source = text(in, 40, "none");
        const unsigned optional = in.ConsumeIntegralInRange(0u, 3u);
        // The options are chosen to mislead: "ro2" begins like "ro" on a writable mount, and the
        // last field says "rw" and "remount-ro" whatever the mount is. Just the whole option "ro"
        // in the sixth field makes a mount read-only.
        info += std::to_string(20 + i) + " 1 " + std::to_string(m.major) + ":" +
                std::to_string(m.minor) + " " + escape(m.root) + " " + escape(m.mountPoint) +
                (m.readOnly ? " ro,relatime" : " rw,noatime,ro2");
        // None to three optional fields, so the type can be found by the lone "-" and not by a
        // fixed position.
        for (unsigned k = 0; k < optional; ++k) info += " shared:" + std::to_string(k + 1);
        info += " - " + escape(m.type) + " " + escape(m.source) + " rw,errors=remount-ro\n";
        want.push_back(std::move(m));
    }
    std::vector<MountEntry> got = os2::dos::parseMountInfo(info);
    if (got.size() != want.size()) fail("a mount is lost");
    for (std::size_t i = 0; i < got.size(); ++i) {
        const MountEntry &g = got[i], &w = want[i];
        if (g.major != w.major || g.minor != w.minor || g.root != w.root ||
            g.mountPoint != w.mountPoint || g.readOnly != w.readOnly || g.type != w.type ||
            g.source != w.source)
            fail("a mount does not read back");
        // The answers are dropped: these calls run just to see that they survive odd types and
        // sources.
        os2::dos::isRealFileSystem(g);
        os2::dos::isOnLoopDevice(g);
    }
    checkLookup(got, "/" + text(in, 60, ""));
    // A path equal to a mount point is sure to be held by one, so this lookup must find something.
    // The test for empty comes first because size() - 1 would wrap.
    if (!got.empty()) checkLookup(got, got[in.ConsumeIntegralInRange<std::size_t>(0, got.size() - 1)].mountPoint);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1) {
        FuzzedDataProvider in(data + 1, size - 1);
        described(in);
        return 0;
    }
    // A view of the fuzzer's own bytes, with no closing NUL.
    std::string_view raw(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<MountEntry> mounts = os2::dos::parseMountInfo(raw);
    for (const MountEntry& m : mounts)
        if (m.mountPoint.empty() || m.mountPoint[0] != '/') fail("a mount point that is no path");
    checkLookup(mounts, "/home/user/file");
    // "/" is held by a mount at "/" alone, so without one the lookup must return null.
    checkLookup(mounts, "/");
    return 0;
}
