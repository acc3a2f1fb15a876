// The resource report's three listings against a small /sys and /proc tree
// made for the test, the interrupt line parser against real lines, and the
// tool's command line.
#include "report.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A root directory with a machine of two PCI devices, a USB receiver, a disk
// and a loop device, a network card and the loopback, in the layout of /sys
// and /proc.
class Fixture {
public:
    // Every Fixture gets a directory of its own, so tests running at the same time cannot see or
    // remove each other's files.
    Fixture() {
        // A writable array and not a pointer to a literal, because mkdtemp writes the name it
        // chose over the six X's in place.
        char templ[] = "/tmp/korvex-rmview-XXXXXX";
        root_ = mkdtemp(templ);
    }
    // remove_all deletes symbolic links themselves and does not follow them, so nothing outside
    // the root is touched.
    ~Fixture() { fs::remove_all(root_); }

    const std::string& root() const { return root_; }

    // Parents are made first because ofstream creates no directories. Opening truncates, so a
    // second call for the same path replaces the text, which the DMA test uses to empty proc/dma.
    // The temporary stream is closed at the end of the statement, so the text is on disk when the
    // call returns.
    void file(const std::string& path, const std::string& text) const {
        fs::create_directories(fs::path(root_ + "/" + path).parent_path());
        std::ofstream(root_ + "/" + path) << text;
    }
    // The target is stored as given and need not exist. The driver links here lead nowhere, and
    // the listings expect just the last part of the target, such as "e1000".
    void link(const std::string& path, const std::string& target) const {
        fs::create_directories(fs::path(root_ + "/" + path).parent_path());
        fs::create_symlink(target, root_ + "/" + path);
    }

    // Writes the whole tree on request, not in the constructor, so that a test can start from an
    // empty root. Tests add further devices or replace files after this call.
    void machine() const {
        file("sys/bus/pci/devices/0000:00:00.0/vendor", "0x8086\n");
        file("sys/bus/pci/devices/0000:00:00.0/device", "0x1237\n");
        file("sys/bus/pci/devices/0000:00:00.0/class", "0x060000\n");
        file("sys/bus/pci/devices/0000:00:03.0/vendor", "0x8086\n");
        file("sys/bus/pci/devices/0000:00:03.0/device", "0x100e\n");
        file("sys/bus/pci/devices/0000:00:03.0/class", "0x020000\n");
        // The bridge above gets no driver link, and its row shows "-" for the driver.
        link("sys/bus/pci/devices/0000:00:03.0/driver", "../../../bus/pci/drivers/e1000");

        file("sys/bus/usb/devices/usb1/idVendor", "1d6b\n");
        file("sys/bus/usb/devices/usb1/idProduct", "0002\n");
        file("sys/bus/usb/devices/usb1/product", "xHCI Host Controller\n");
        link("sys/bus/usb/devices/usb1/driver", "../../../bus/usb/drivers/usb");
        // An interface entry with a driver but no idVendor. It must not become a row of its own,
        // and the expected row of usb1 lists "usb" without "hub".
        link("sys/bus/usb/devices/1-0:1.0/driver", "../../../bus/usb/drivers/hub");
        file("sys/bus/usb/devices/1-1/idVendor", "046d\n");
        file("sys/bus/usb/devices/1-1/idProduct", "c52b\n");
        file("sys/bus/usb/devices/1-1/manufacturer", "Logitech\n");
        file("sys/bus/usb/devices/1-1/product", "USB Receiver\n");
        link("sys/bus/usb/devices/1-1/driver", "../../../bus/usb/drivers/usb");
        // Both interfaces of 1-1 name the same driver, which the row must show once: "usb,
        // usbhid".
        link("sys/bus/usb/devices/1-1:1.0/driver", "../../../bus/usb/drivers/usbhid");
        link("sys/bus/usb/devices/1-1:1.1/driver", "../../../bus/usb/drivers/usbhid");

        // The kernel gives the size in sectors of 512 bytes: 1953525168 * 512 = 1000204886016, the
        // number the listing expects.
        file("sys/block/sda/size", "1953525168\n");
        file("sys/block/sda/device/model", "Samsung SSD 860 \n");
        link("sys/block/sda/device/driver", "../../../bus/scsi/drivers/sd");
        // No device directory here, so model and driver are both expected as "-".
        file("sys/block/loop0/size", "0\n");

        file("sys/class/net/eth0/address", "52:54:00:12:34:56\n");
        file("sys/class/net/eth0/operstate", "up\n");
        link("sys/class/net/eth0/device/driver", "../../../bus/pci/drivers/e1000");
        // The loopback has no device entry, and for a network interface that is expected as the
        // driver "virtual", not "-".
        file("sys/class/net/lo/address", "00:00:00:00:00:00\n");
        file("sys/class/net/lo/operstate", "unknown\n");

        // The header's two columns give the processor count for the lines below. The odd cases are
        // 25, which has no owner, and ERR, which has one count for two processors and no text.
        file("proc/interrupts",
             "           CPU0       CPU1       \n"
             "  0:         40          2   IO-APIC   2-edge      timer\n"
             "  9:          0          0   IO-APIC   9-fasteoi   acpi\n"
             " 24:        100        200   PCI-MSI 524288-edge      ahci[0000:00:1f.2], xhci_hcd\n"
             " 25:          0          0   PCI-MSI 1-edge\n"
             "NMI:          1          2   Non-maskable interrupts\n"
             "LOC:       5000       6000   Local timer interrupts\n"
             "ERR:          0\n");
        file("proc/dma", " 4: cascade\n");

        // Two cores of two threads each in one package, one core offline.
        std::string cpuinfo;
        // Each processor has another clock, 2400.123 to 2403.123 MHz. The listing expects 2400, so
        // an average over them or the highest would fail the test.
        for (int cpu = 0; cpu < 4; ++cpu)
            cpuinfo += "processor\t: " + std::to_string(cpu) +
                       "\nvendor_id\t: GenuineIntel\nmodel name\t: Test CPU @ 3.00GHz\n"
                       "cpu MHz\t\t: " + std::to_string(2400 + cpu) + ".123\n\n";
        file("proc/cpuinfo", cpuinfo);
        for (int cpu = 0; cpu < 4; ++cpu) {
            const std::string d = "sys/devices/system/cpu/cpu" + std::to_string(cpu);
            file(d + "/topology/physical_package_id", "0\n");
            // Integer division pairs the threads: processors 0 and 1 are core 0, processors 2 and
            // 3 are core 1. With the single package id that makes 2 cores and 4 threads.
            file(d + "/topology/core_id", std::to_string(cpu / 2) + "\n");
            const std::string core = cpu < 2 ? "0-1" : "2-3";
            // Level, type, size and the processors sharing the cache. The first three have no list
            // here because theirs depends on the core.
            const char* caches[][4] = {{"1", "Data", "48K", ""},
                                       {"1", "Instruction", "32K", ""},
                                       {"2", "Unified", "1280K", ""},
                                       {"3", "Unified", "24576K", "0-3"}};
            for (int i = 0; i < 4; ++i) {
                const std::string c = d + "/cache/index" + std::to_string(i);
                file(c + "/level", std::string(caches[i][0]) + "\n");
                file(c + "/type", std::string(caches[i][1]) + "\n");
                file(c + "/size", std::string(caches[i][2]) + "\n");
                // A cache without a list of its own is shared by the core's two threads. The lists
                // "0-1" and "2-3" are why the report expects two of each such cache, while "0-3",
                // repeated by all four processors, stands for one L3.
                file(c + "/shared_cpu_list", (*caches[i][3] ? caches[i][3] : core.c_str()) +
                                                 std::string("\n"));
            }
        }
        file("sys/devices/system/cpu/cpu4/online", "0\n");  // offline: no topology
        // In kHz: 4700000 is the "at most 4700 MHz" of the listing.
        file("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "4700000\n");
        file("sys/devices/system/cpu/cpufreq/policy0/scaling_driver", "intel_pstate\n");

        // The lists in their own format: comments, subsystems, classes after the vendors.
        file("ids/pci.ids",
             "# pci.ids\n"
             "8086  Intel Corporation\n"
             "\t1237  440FX - 82441FX PMC [Natoma]\n"
             "\t100e  82540EM Gigabit Ethernet Controller\n"
             "\t\t8086 001e  PRO/1000 MT Desktop Adapter\n"
             "1234  M\xc3\xbcller Ger\xc3\xa4tebau\n"
             "C 02  Network controller\n"
             "\t100e  not a device\n");
        file("ids/usb.ids",
             "046d  Logitech, Inc.\n"
             "\tc52b  Unifying Receiver\n"
             "1d6b  Linux Foundation\n");
    }

private:
    // Has no trailing slash; file() and link() put one between it and the relative path.
    std::string root_;
};

// Compares the whole listing, so column widths and row order count too. In pci.ids the 100e under
// "C 02" is a trap: a lookup that ran past the vendors into the classes could name 8086:100e "not
// a device".
TEST(RmviewReport, HardwareListsTheDevicesWithTheirDrivers) {
    Fixture f;
    f.machine();
    // Vendor 1234 is in pci.ids but has no devices there, so the line below the row holds the
    // vendor's name alone.
    f.file("sys/bus/pci/devices/0000:00:04.0/vendor", "0x1234\n");
    f.file("sys/bus/pci/devices/0000:00:04.0/device", "0x0001\n");
    f.file("sys/bus/pci/devices/0000:00:04.0/class", "0x030000\n");
    // Vendor abcd is not in the list at all, and the row is expected without a name line.
    f.file("sys/bus/pci/devices/0000:00:05.0/vendor", "0xabcd\n");
    f.file("sys/bus/pci/devices/0000:00:05.0/device", "0x0001\n");
    f.file("sys/bus/pci/devices/0000:00:05.0/class", "0x020000\n");
    EXPECT_EQ(rmview::hardwareReport(f.root(), f.root() + "/ids"),
              "Hardware devices\n"
              "Processors\n"
              "  Model        Test CPU @ 3.00GHz (4 threads)\n"
              "  Packages     1\n"
              "  Cores        2\n"
              "  Threads      4\n"
              "  Frequency    2400 MHz, at most 4700 MHz\n"
              "  L1d cache    48K x 2\n"
              "  L1i cache    32K x 2\n"
              "  L2 cache     1280K x 2\n"
              "  L3 cache     24576K x 1\n"
              "PCI devices\n"
              "  Slot           ID          Class                                Driver\n"
              "  0000:00:00.0   8086:1237   Bridge (060000)                      -\n"
              "                 Intel Corporation 440FX - 82441FX PMC [Natoma]\n"
              "  0000:00:03.0   8086:100e   Network controller (020000)          e1000\n"
              "                 Intel Corporation 82540EM Gigabit Ethernet Controller\n"
              "  0000:00:04.0   1234:0001   Display controller (030000)          -\n"
              "                 M\xc3\xbcller Ger\xc3\xa4tebau\n"
              "  0000:00:05.0   abcd:0001   Network controller (020000)          -\n"
              "USB devices\n"
              "  Port       ID          Product                              Drivers\n"
              "  1-1        046d:c52b   Logitech USB Receiver                usb, usbhid\n"
              "             Logitech, Inc. Unifying Receiver\n"
              "  usb1       1d6b:0002   xHCI Host Controller                 usb\n"
              "             Linux Foundation\n"
              "Block devices\n"
              "  Name               Size (bytes)  Model                    Driver\n"
              "  loop0                         0  -                        -\n"
              "  sda               1000204886016  Samsung SSD 860          sd\n"
              "Network devices\n"
              "  Name             Address            State    Driver\n"
              "  eth0             52:54:00:12:34:56  up       e1000\n"
              "  lo               00:00:00:00:00:00  unknown  virtual\n");
}

// Counts are added across the columns: 100 + 200 gives 300 for interrupt 24. Named interrupts
// leave controller and trigger blank, and rows without an owner keep their padding, so the
// trailing blanks in the expected text matter.
TEST(RmviewReport, InterruptsAreSummedOverTheProcessorsWithTheirOwners) {
    Fixture f;
    f.machine();
    EXPECT_EQ(
        rmview::interruptReport(f.root()),
        "Interrupts\n"
        "  IRQ             Count  Controller             Trigger        Owner\n"
        "  0                  42  IO-APIC                2-edge         timer\n"
        "  9                   0  IO-APIC                9-fasteoi      acpi\n"
        "  24                300  PCI-MSI                524288-edge    ahci[0000:00:1f.2], "
        "xhci_hcd\n"
        "  25                  0  PCI-MSI                1-edge         \n"
        "  NMI                 3                                        Non-maskable interrupts\n"
        "  LOC             11000                                        Local timer interrupts\n"
        "  ERR                 0                                        \n");
}

// Three cases with different output: a channel in use, an empty file, and no file. The column
// heading is expected just in the first.
TEST(RmviewReport, DmaChannelsMayBeNone) {
    Fixture f;
    f.machine();
    EXPECT_EQ(rmview::dmaReport(f.root()),
              "DMA channels\n"
              "  Channel  Owner\n"
              "  4        cascade\n");
    f.file("proc/dma", "");
    EXPECT_EQ(rmview::dmaReport(f.root()), "DMA channels\n  none\n");
    // A missing file must be told apart from the empty one above, so the expected message gives
    // the reason.
    fs::remove(f.root() + "/proc/dma");
    EXPECT_EQ(rmview::dmaReport(f.root()), "DMA channels\n  none (the system has no /proc/dma)\n");
}

TEST(RmviewReport, WithoutTheListsDevicesAreNumbers) {
    Fixture f;
    f.machine();
    // The directory no-lists is never created, which stands for a system without the lists.
    const std::string bare = rmview::hardwareReport(f.root(), f.root() + "/no-lists");
    // The text searched for spans two rows. It matches only if the second row follows the first
    // directly, with no name line between them.
    EXPECT_NE(bare.find("  0000:00:00.0   8086:1237   Bridge (060000)                      -\n"
                        "  0000:00:03.0   8086:100e"),
              std::string::npos)
        << bare;
    // cpuinfo holds "GenuineIntel", so this also requires that the processor's vendor_id stays out
    // of the report. Logitech is not checked, as that name comes from the device's own
    // manufacturer file.
    EXPECT_EQ(bare.find("Intel"), std::string::npos) << bare;
    EXPECT_EQ(bare.find("Linux Foundation"), std::string::npos) << bare;
}

// The root exists but holds nothing. Each section must still appear with its headings and "none",
// so a missing directory is not an error.
TEST(RmviewReport, AnEmptyTreeListsNothing) {
    Fixture f;
    EXPECT_EQ(rmview::hardwareReport(f.root(), f.root() + "/ids"),
              "Hardware devices\n"
              "Processors\n"
              "  none\n"
              "PCI devices\n"
              "  Slot           ID          Class                                Driver\n"
              "  none\n"
              "USB devices\n"
              "  Port       ID          Product                              Drivers\n"
              "  none\n"
              "Block devices\n"
              "  Name               Size (bytes)  Model                    Driver\n"
              "  none\n"
              "Network devices\n"
              "  Name             Address            State    Driver\n"
              "  none\n");
    EXPECT_EQ(rmview::interruptReport(f.root()), "Interrupts\n  /proc/interrupts cannot be read\n");
}

TEST(RmviewReport, InterruptLinesOfRealSystems) {
    struct Case {
        const char* line;
        // The number of count columns to expect at most; the MIS case has one count for four
        // processors.
        int cpus;
        const char *irq, *controller, *trigger, *owners;
        unsigned long long count;
    };
    // VPMI checks that text after the counts of a named interrupt goes to the owners and not to
    // the controller, with 4 + 5 + 6 = 15. The PCI-MSIX case has colons inside the controller, so
    // just the first colon of a line may end the interrupt's name.
    const Case cases[] = {
        {"  24:          0          0  IO-APIC    5-edge      ACPI:Ged", 2, "24", "IO-APIC",
         "5-edge", "ACPI:Ged", 0},
        {" 28:   7   3  PCI-MSIX-0000:00:01.0    0-edge      virtio0-config", 2, "28",
         "PCI-MSIX-0000:00:01.0", "0-edge", "virtio0-config", 10},
        {"  1:          9   IR-IO-APIC    1-edge      i8042", 1, "1", "IR-IO-APIC", "1-edge",
         "i8042", 9},
        {"VPMI:    4    5    6  Perf Guest Mediated PMI", 3, "VPMI", "", "",
         "Perf Guest Mediated PMI", 15},
        {"MIS:          7", 4, "MIS", "", "", "", 7},
        {" 16:  1 2 3 4  IO-APIC  16-fasteoi   ehci_hcd:usb1, snd_hda_intel:card0", 4, "16",
         "IO-APIC", "16-fasteoi", "ehci_hcd:usb1, snd_hda_intel:card0", 10},
    };
    for (const Case& c : cases) {
        // A new object for each case, so no field can pass with a value left from the line before.
        rmview::InterruptLine got;
        ASSERT_TRUE(rmview::parseInterruptLine(c.line, c.cpus, got)) << c.line;
        EXPECT_EQ(got.irq, c.irq);
        EXPECT_EQ(got.count, c.count) << c.line;
        EXPECT_EQ(got.controller, c.controller) << c.line;
        EXPECT_EQ(got.trigger, c.trigger) << c.line;
        EXPECT_EQ(got.owners, c.owners) << c.line;
    }
    rmview::InterruptLine got;
    // The header and an empty line have no interrupt name before a colon and must be refused.
    EXPECT_FALSE(rmview::parseInterruptLine("           CPU0       CPU1", 2, got));
    EXPECT_FALSE(rmview::parseInterruptLine("", 2, got));
}

// The class is the top byte of the 24-bit code: 0x010601 has 0x01 there, and the 06 and 01 below
// it must not change the name.
TEST(RmviewReport, PciClassNames) {
    EXPECT_EQ(rmview::pciClassName(0x010601), "Mass storage controller");
    EXPECT_EQ(rmview::pciClassName(0x030000), "Display controller");
    EXPECT_EQ(rmview::pciClassName(0x0c0330), "Serial bus controller");
    EXPECT_EQ(rmview::pciClassName(0xffff00), "Unassigned class");
}

struct ToolRun {
    // Stays -1 when the tool could not be started or did not exit normally, so it cannot be
    // mistaken for an exit status.
    int status = -1;
    std::string out;
};

// Runs the tool with the arguments (no shell) and reads its standard output.
ToolRun run(std::vector<std::string> args) {
    ToolRun r;
    // Must come before the pointers are taken below, since inserting moves the strings. The
    // arguments are passed by value, so the caller's list is unchanged.
    args.insert(args.begin(), RMVIEW_PATH);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return r;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    // Messages of the runs that are meant to fail stay out of the test's output, and out of r.out.
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // Passing environ is what lets a test set a variable with setenv and have the tool see it.
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The parent's copy of the write end must go before reading starts. While it is open, read
    // would never report the end and the loop below would hang. If the spawn failed, this makes
    // the loop end at once.
    close(fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) r.out.append(buf, size_t(n));
    close(fds[0]);
    int st = 0;
    // Waits after the output has been read to its end: a tool with more output than the pipe holds
    // would otherwise block while the test waits for it. rc is checked first because pid means
    // nothing after a failed spawn.
    if (rc == 0 && waitpid(pid, &st, 0) == pid && WIFEXITED(st)) r.status = WEXITSTATUS(st);
    return r;
}

// The output must equal the two reports joined in the order of the arguments, with nothing between
// them. "/irq" and "/DMA" also show that switches are taken in either case.
TEST(RmviewTool, PrintsTheListingsItIsAskedForInTheirOrder) {
    Fixture f;
    f.machine();
    ToolRun r = run({"--root", f.root(), "/irq", "/DMA"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, rmview::interruptReport(f.root()) + rmview::dmaReport(f.root()));
    r = run({"--root", f.root(), "/HW"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, rmview::hardwareReport(f.root()));
    // An unknown switch and no switch at all both end with status 2.
    EXPECT_EQ(run({"/XYZ"}).status, 2);
    EXPECT_EQ(run({}).status, 2);
}

// The root and the lists' directory from the platform's settings, and the
// report in the program's code page when the platform asks for it.
TEST(RmviewTool, TakesTheSettingsAndWritesTheCodePageAskedFor) {
    Fixture f;
    f.machine();
    // The fixture's other devices have plain ASCII names. This one brings in the vendor whose name
    // has umlauts, which the code page check needs.
    f.file("sys/bus/pci/devices/0000:00:04.0/vendor", "0x1234\n");
    f.file("sys/bus/pci/devices/0000:00:04.0/device", "0x0001\n");
    ASSERT_EQ(setenv("KORVEX_RMVIEW_ROOT", f.root().c_str(), 1), 0);
    ASSERT_EQ(setenv("KORVEX_IDS_DIR", (f.root() + "/ids").c_str(), 1), 0);
    ToolRun r = run({"/HW"});
    EXPECT_EQ(r.status, 0);
    // The expected report is made with both directories given explicitly, so it matches only if
    // the tool took both from its environment.
    EXPECT_EQ(r.out, rmview::hardwareReport(f.root(), f.root() + "/ids"));
    EXPECT_NE(r.out.find("M\xc3\xbcller Ger\xc3\xa4tebau\n"), std::string::npos) << r.out;
    r = run({"--cp850", "/HW"});
    EXPECT_EQ(r.status, 0);
    // In code page 850 the u and a with umlaut are the single bytes 0x81 and 0x84; in UTF-8 they
    // are the pairs C3 BC and C3 A4.
    EXPECT_NE(r.out.find("                 M\x81ller Ger\x84tebau\n"), std::string::npos) << r.out;
    // C3 is the first byte of both UTF-8 pairs, so finding none shows that no umlaut was left
    // unconverted.
    EXPECT_EQ(r.out.find('\xc3'), std::string::npos);
    // The variables belong to the whole test process. Left set, they would point later tests and
    // the tools they start at a directory that is removed with f.
    unsetenv("KORVEX_RMVIEW_ROOT");
    unsetenv("KORVEX_IDS_DIR");
}

}  // namespace
