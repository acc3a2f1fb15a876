// The OEMHLP$ device: the video memory from DRM's cards or from the frame
// buffer's size, never wrapped in the request's 32-bit field, through
// DosOpen and DosDevIOCtl.
#include "dos/oemhlp.h"

#include <os2/bsedev.h>
#include <os2/bsedos.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace os2::dos;

// A temporary directory laid out like the DRM class directory, with one subdirectory per entry; it
// is removed with the object.
class DrmTree {
public:
    DrmTree() {
        // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to
        // a literal.
        char templ[] = "/tmp/korvex-drm-XXXXXX";
        root_ = mkdtemp(templ);
    }
    ~DrmTree() { fs::remove_all(root_); }
    void card(const std::string& name, const std::string& vram) {
        fs::create_directories(root_ / name / "device");
        // An empty size makes the directory without the file. The stream is a temporary and closes
        // at the end of the statement, so the text is on disk for the next lookup.
        if (!vram.empty()) std::ofstream(root_ / name / "device" / "mem_info_vram_total") << vram;
    }
    std::string root() const { return root_.string(); }

private:
    fs::path root_;
};

TEST(OemHelp, VideoMemoryOfTheLargestDrmCard) {
    DrmTree t;
    EXPECT_EQ(oemhlp::drmVideoMemory(t.root()), std::nullopt);
    t.card("card0", "");                       // a card that does not tell (i915)
    t.card("card0-HDMI-A-1", "999999999999");  // a connector, not a card
    t.card("renderD128", "999999999999");
    // The connector and the render node hold huge sizes, so counting either one would show up here
    // as a value.
    EXPECT_EQ(oemhlp::drmVideoMemory(t.root()), std::nullopt);
    t.card("card1", "8573157376\n");
    t.card("card2", "536870912\n");
    t.card("card3", "garbage\n");
    // The result is the larger of two readable sizes and lies above 2^32, so it needs 64 bits. The
    // unreadable text of card3 is passed over without spoiling the others.
    EXPECT_EQ(oemhlp::drmVideoMemory(t.root()), 8573157376u);
    EXPECT_EQ(oemhlp::drmVideoMemory("/nonexistent/drm"), std::nullopt);
}

TEST(OemHelp, CardForAFrameBufferAndTheClamp) {
    constexpr std::uint64_t MiB = 1024 * 1024;
    struct Case {
        std::uint64_t frameBuffer, card;
    };
    // The size is rounded up to a power of two, with 1 MiB as the least. 656 * 4 * 480 is 1259520
    // bytes and gives 2 MiB; exactly 4 MiB stays, one byte more gives 8 MiB. 1936 * 4 * 1080 is
    // 8363520, just under 8388608.
    const Case cases[] = {
        {0, 1 * MiB},
        {1, 1 * MiB},
        {656u * 4 * 480, 2 * MiB},   // 640 x 480, scan lines of 656 pels: 1.2 MiB
        {1040u * 4 * 768, 4 * MiB},  // 1024 x 768: 3.05 MiB
        {4 * MiB, 4 * MiB},
        {4 * MiB + 1, 8 * MiB},
        {1936u * 4 * 1080, 8 * MiB},  // 1920 x 1080: 8.0 MiB
    };
    for (const Case& c : cases)
        EXPECT_EQ(oemhlp::cardForFrameBuffer(c.frameBuffer), c.card) << c.frameBuffer;
    EXPECT_EQ(oemhlp::reportedBytes(4194304), 4194304u);
    EXPECT_EQ(oemhlp::reportedBytes(0xFFFFFFFFu), 0xFFFFFFFFu);
    EXPECT_EQ(oemhlp::reportedBytes(0x100000000u), 0xFFFFFFFFu);  // 4 GiB: not 0
    // 24 GiB is a multiple of 4 GiB, so its low 32 bits are zero too. The ull suffix keeps the
    // shift from overflowing an int.
    EXPECT_EQ(oemhlp::reportedBytes(24ull << 30), 0xFFFFFFFFu);
}

// DosOpen of the device, the request, the size at offset 4.
APIRET query(const char* name, ULONG& bytes) {
    HFILE hf = 0;
    ULONG action = 0;
    APIRET rc = DosOpen(name, &hf, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS,
                        OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr);
    if (rc != NO_ERROR) return rc;
    BYTE param = 0, data[8];
    // The filler makes bytes the device leaves alone visible: the zero check on the first four
    // would fail if they were not written.
    std::memset(data, 0xEE, sizeof data);
    ULONG cbParam = 1, cbData = sizeof data;
    rc = DosDevIOCtl(hf, IOCTL_OEMHLP, OEMHLP_QUERYVIDEOMEMORY, &param, 1, &cbParam, data,
                     sizeof data, &cbData);
    // Closing comes before rc is looked at, so a refused request does not leak the handle, and rc
    // keeps the request's own result.
    EXPECT_EQ(DosClose(hf), NO_ERROR);
    if (rc == NO_ERROR) {
        EXPECT_EQ(cbData, 8u);
        EXPECT_EQ(std::memcmp(data, "\0\0\0\0", 4), 0);
        std::memcpy(&bytes, data + 4, 4);
    }
    return rc;
}

TEST(OemHelp, TheDeviceThroughDosOpenAndDosDevIOCtl) {
    DrmTree t;
    // The variable and the frame buffer size are process-wide state, so the end of the test sets
    // the size to 0 and unsets the variable.
    setenv("KORVEX_DRM_ROOT", t.root().c_str(), 1);
    oemhlp::setFrameBufferBytes(1040u * 4 * 768);
    ULONG bytes = 0;
    EXPECT_EQ(query("OEMHLP$", bytes), NO_ERROR);
    // The tree has no card yet, so the frame buffer decides: 1040 * 4 * 768 is 3194880 bytes,
    // rounded up to 4 MiB.
    EXPECT_EQ(bytes, 4u << 20);
    EXPECT_EQ(query("\\dev\\oemhlp$", bytes), NO_ERROR);
    // The card counts from the next query on, so the tree is read anew each time, and a card's
    // size goes before the frame buffer's.
    t.card("card0", "17179869184");  // a card of 16 GiB
    EXPECT_EQ(query("oemhlp$", bytes), NO_ERROR);
    EXPECT_EQ(bytes, 0xFFFFFFFFu);
    fs::remove_all(fs::path(t.root()) / "card0");
    t.card("card1", "4194303");
    EXPECT_EQ(query("OEMHLP$", bytes), NO_ERROR);
    // A card's size is passed on as it is, one byte short of 4 MiB here; only the frame buffer's
    // is rounded.
    EXPECT_EQ(bytes, 4194303u);

    fs::remove_all(fs::path(t.root()) / "card1");
    oemhlp::setFrameBufferBytes(0);  // no desktop: nothing to tell
    // The rounding alone would turn 0 into 1 MiB, but the device reports an error instead of that
    // least size.
    EXPECT_EQ(query("OEMHLP$", bytes), ERROR_NOT_READY);
    unsetenv("KORVEX_DRM_ROOT");
}

TEST(OemHelp, RequestsItDoesNotKnow) {
    HFILE hf = 0;
    ULONG action = 0;
    // The device already exists, so an open that only allows creating is denied.
    EXPECT_EQ(DosOpen("OEMHLP$", &hf, &action, 0, 0, OPEN_ACTION_CREATE_IF_NEW,
                      OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr),
              ERROR_ACCESS_DENIED);
    ASSERT_EQ(DosOpen("OEMHLP$", &hf, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS,
                      OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr),
              NO_ERROR);
    EXPECT_EQ(action, ULONG(FILE_EXISTED));
    BYTE param = 0, data[8];
    ULONG cbParam = 1, cbData = 8;
    EXPECT_EQ(DosDevIOCtl(hf, IOCTL_OEMHLP, 7, &param, 1, &cbParam, data, 8, &cbData),
              ERROR_INVALID_FUNCTION);
    // The answer takes 8 bytes, and a buffer of 7 is refused.
    EXPECT_EQ(DosDevIOCtl(hf, IOCTL_OEMHLP, OEMHLP_QUERYVIDEOMEMORY, &param, 1, &cbParam, data, 7,
                          &cbData),
              ERROR_BUFFER_OVERFLOW);
    // The parameter byte selects nothing but 0 for this request. It stays 1 below, where the
    // foreign category is what gets reported.
    param = 1;
    EXPECT_EQ(DosDevIOCtl(hf, IOCTL_OEMHLP, OEMHLP_QUERYVIDEOMEMORY, &param, 1, &cbParam, data, 8,
                          &cbData),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosDevIOCtl(hf, IOCTL_DISK, 0x63, &param, 1, &cbParam, data, 8, &cbData),
              ERROR_INVALID_CATEGORY);
    ULONG got = 0;
    EXPECT_EQ(DosRead(hf, data, 8, &got), ERROR_INVALID_FUNCTION);
    EXPECT_EQ(DosClose(hf), NO_ERROR);
}

}  // namespace
