/*
 * Builds three plain-text reports, on hardware, interrupts and DMA channels, from files below a
 * given root. For the hardware report one function after another appends its section to the same
 * string, so their call order is the order of the text. They read attribute files and links
 * through shared helpers that turn missing entries into placeholders, so one absent file does not
 * stop a report. The other two read a single /proc file and cut its lines into fields. Nothing is
 * kept between calls.
 */
#include "report.h"

#include "ids.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <optional>
#include <sstream>
#include <vector>

namespace rmview {
namespace {

// The first line of a small attribute file, without its line feed.
std::optional<std::string> attribute(const std::string& path) {
    // A file that cannot be opened gives nullopt, while an empty one gives "". attributeOr
    // therefore uses its placeholder only in the first case, and callers test for empty text
    // themselves where it matters.
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::string line;
    std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

std::string attributeOr(const std::string& path, const char* missing) {
    return attribute(path).value_or(missing);
}

std::string wholeFile(const std::string& path, bool* found) {
    std::ifstream in(path);
    *found = static_cast<bool>(in);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Names in a directory, sorted, without "." and "..".
std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> out;
    DIR* d = opendir(dir.c_str());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") out.push_back(std::move(name));
    }
    closedir(d);
    // readdir promises no order, so sorting keeps the report stable. The order is by character:
    // "cpu10" comes before "cpu2".
    std::sort(out.begin(), out.end());
    return out;
}

// The last part of the link a device's "driver" entry is, or "-".
std::string driverOf(const std::string& deviceDir) {
    char target[4096];
    // readlink adds no terminating zero, so the text is built from the returned length. A missing
    // link gives -1 and ends up as "-".
    ssize_t n = readlink((deviceDir + "/driver").c_str(), target, sizeof target - 1);
    if (n <= 0) return "-";
    std::string_view t(target, static_cast<size_t>(n));
    size_t slash = t.find_last_of('/');
    return std::string(slash == std::string_view::npos ? t : t.substr(slash + 1));
}

bool exists(const std::string& path) {
    // stat follows links, so a link whose target is gone counts as absent.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::string hex4(const std::string& value) {
    // "0x8086" -> "8086"
    return value.rfind("0x", 0) == 0 ? value.substr(2) : value;
}

std::string line(const char* format, auto... args) {
    // Text beyond 511 characters is cut off, and the line feed is added afterwards, so even a cut
    // line ends properly. The arguments go to snprintf as they are: strings must be passed as
    // c_str() and numbers must match their format.
    char buf[512];
    std::snprintf(buf, sizeof buf, format, args...);
    return std::string(buf) + "\n";
}

// A second line under a device's numbers: its vendor's and its own name.
void nameLine(const IdNames& ids, const std::string& vendor, const std::string& device,
              int indent, std::string& out) {
    const std::string name = ids.describe(vendor, device);
    // "%*s" with an empty string prints as many blanks as indent says. Together with the two in
    // front, an indent of 15 starts the name in column 17, right under the ID of the PCI table (2
    // + 14 + 1).
    if (!name.empty()) out += line("  %*s%s", indent, "", name.c_str());
}

void pciDevices(const std::string& root, const IdNames& ids, std::string& out) {
    const std::string dir = root + "/sys/bus/pci/devices";
    out += "PCI devices\n";
    out += line("  %-14s %-11s %-36s %s", "Slot", "ID", "Class", "Driver");
    const auto slots = entries(dir);
    for (const std::string& slot : slots) {
        const std::string dev = dir + "/" + slot;
        const std::string vendor = hex4(attributeOr(dev + "/vendor", "????"));
        const std::string device = hex4(attributeOr(dev + "/device", "????"));
        const std::string id = vendor + ":" + device;
        unsigned code = 0;
        const std::string cls = hex4(attributeOr(dev + "/class", ""));
        // from_chars takes no "0x", which is why hex4 comes first. When the class is missing or
        // unreadable, code stays 0 and the line reads "Unclassified device", with "?" in
        // parentheses if there was no text.
        std::from_chars(cls.data(), cls.data() + cls.size(), code, 16);
        const std::string klass =
            std::string(pciClassName(code)) + " (" + (cls.empty() ? "?" : cls) + ")";
        out += line("  %-14s %-11s %-36s %s", slot.c_str(), id.c_str(), klass.c_str(),
                    driverOf(dev).c_str());
        nameLine(ids, vendor, device, 15, out);
    }
    if (slots.empty()) out += "  none\n";
}

void usbDevices(const std::string& root, const IdNames& ids, std::string& out) {
    const std::string dir = root + "/sys/bus/usb/devices";
    out += "USB devices\n";
    out += line("  %-10s %-11s %-36s %s", "Port", "ID", "Product", "Drivers");
    const auto names = entries(dir);
    bool any = false;
    for (const std::string& name : names) {
        if (name.find(':') != std::string::npos) continue;  // an interface, listed with its device
        const std::string dev = dir + "/" + name;
        const std::string vendor = attributeOr(dev + "/idVendor", "????");
        const std::string device = attributeOr(dev + "/idProduct", "????");
        const std::string id = vendor + ":" + device;
        std::string product = attributeOr(dev + "/manufacturer", "");
        // Maker and product are joined with a blank only if both are there; either alone stands by
        // itself.
        if (auto p = attribute(dev + "/product")) product += (product.empty() ? "" : " ") + *p;
        if (product.empty()) product = "-";
        // The device's own driver and those of its interfaces ("1-1:1.0").
        std::vector<std::string> drivers{driverOf(dev)};
        // The colon in the prefix matters: for "1-1" it accepts "1-1:1.0" but neither "1-10:1.0"
        // nor "1-1.2:1.0", which belong to other devices.
        for (const std::string& other : names)
            if (other.rfind(name + ":", 0) == 0) {
                std::string d = driverOf(dir + "/" + other);
                // Several interfaces often share one driver, so each name is listed once, in order
                // of first appearance.
                if (std::find(drivers.begin(), drivers.end(), d) == drivers.end())
                    drivers.push_back(d);
            }
        std::string list;
        for (const std::string& d : drivers) list += (list.empty() ? "" : ", ") + d;
        out +=
            line("  %-10s %-11s %-36s %s", name.c_str(), id.c_str(), product.c_str(), list.c_str());
        nameLine(ids, vendor, device, 11, out);
        any = true;
    }
    // The directory may hold nothing but interfaces, which are skipped, so "none" depends on any
    // rather than on an empty directory.
    if (!any) out += "  none\n";
}

void blockDevices(const std::string& root, std::string& out) {
    const std::string dir = root + "/sys/block";
    out += "Block devices\n";
    out += line("  %-10s %20s  %-24s %s", "Name", "Size (bytes)", "Model", "Driver");
    const auto names = entries(dir);
    for (const std::string& name : names) {
        const std::string dev = dir + "/" + name;
        unsigned long long sectors = 0;
        const std::string size = attributeOr(dev + "/size", "0");
        // sysfs counts a disk's size in units of 512 bytes whatever its own block size, hence the
        // fixed factor below: 2048 units print as 1048576. Unreadable text leaves 0.
        std::from_chars(size.data(), size.data() + size.size(), sectors);
        std::string model = attributeOr(dev + "/device/model", "");
        // Falls back to the vendor when the model is missing or blank, then to "-".
        if (model.empty()) model = attributeOr(dev + "/device/vendor", "-");
        const std::string driver = exists(dev + "/device") ? driverOf(dev + "/device") : "-";
        out += line("  %-10s %20llu  %-24s %s", name.c_str(), sectors * 512ULL, model.c_str(),
                    driver.c_str());
    }
    if (names.empty()) out += "  none\n";
}

void networkDevices(const std::string& root, std::string& out) {
    const std::string dir = root + "/sys/class/net";
    out += "Network devices\n";
    out += line("  %-16s %-18s %-8s %s", "Name", "Address", "State", "Driver");
    const auto names = entries(dir);
    for (const std::string& name : names) {
        const std::string dev = dir + "/" + name;
        // A device without hardware behind it has no "device" entry.
        const std::string driver = exists(dev + "/device") ? driverOf(dev + "/device") : "virtual";
        out +=
            line("  %-16s %-18s %-8s %s", name.c_str(), attributeOr(dev + "/address", "-").c_str(),
                 attributeOr(dev + "/operstate", "-").c_str(), driver.c_str());
    }
    if (names.empty()) out += "  none\n";
}

bool isCpuName(const std::string& name) {
    // The directory also holds entries such as "cpufreq" and "cpuidle", which the digit test
    // rejects. The length test is needed because all_of is true for an empty range and would
    // accept a bare "cpu".
    return name.size() > 3 && name.rfind("cpu", 0) == 0 &&
           std::all_of(name.begin() + 3, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string trimmedCopy(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

// The processors: models and speed from /proc/cpuinfo, packages, cores,
// threads, caches and the highest frequency from /sys/devices/system/cpu.
void processors(const std::string& root, std::string& out) {
    out += "Processors\n";
    bool found = false;
    // The found flag is not used here: a missing file gives empty text, the loop below does
    // nothing, and the counts from /sys can still fill the section.
    std::istringstream info(wholeFile(root + "/proc/cpuinfo", &found));
    std::vector<std::pair<std::string, int>> models;  // in order of first appearance
    std::string mhz;
    int logical = 0;
    for (std::string l; std::getline(info, l);) {
        const size_t colon = l.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = trimmedCopy(std::string_view(l).substr(0, colon));
        const std::string value = trimmedCopy(std::string_view(l).substr(colon + 1));
        if (key == "processor") ++logical;
        if (key == "cpu MHz" && mhz.empty()) mhz = value;
        if (key == "model name" && !value.empty()) {
            // A linear search over a vector keeps the models in the order of the file, which a map
            // would not.
            auto it = std::find_if(models.begin(), models.end(),
                                   [&](const auto& m) { return m.first == value; });
            if (it == models.end())
                models.emplace_back(value, 1);
            else
                ++it->second;
        }
    }
    const std::string cpuDir = root + "/sys/devices/system/cpu";
    std::set<std::string> packages;
    // Core ids start again in each package, so a core is known only by the pair: core 0 of
    // packages 0 and 1 makes two entries. Two threads of one core give the same pair and count
    // once.
    std::set<std::pair<std::string, std::string>> cores;
    int threads = 0;
    // "L2" -> its size and the processor sets that share one.
    std::map<std::string, std::pair<std::string, std::set<std::string>>> caches;
    for (const std::string& cpu : entries(cpuDir)) {
        if (!isCpuName(cpu)) continue;
        const std::string dir = cpuDir + "/" + cpu;
        const auto package = attribute(dir + "/topology/physical_package_id");
        if (!package) continue;  // offline
        ++threads;
        packages.insert(*package);
        // Without a core_id the processor's own name stands in, so it counts as a core of its own.
        cores.emplace(*package, attributeOr(dir + "/topology/core_id", cpu.c_str()));
        for (const std::string& index : entries(dir + "/cache")) {
            if (index.rfind("index", 0) != 0) continue;
            const std::string c = dir + "/cache/" + index;
            const std::string type = attributeOr(c + "/type", "");
            std::string name = "L" + attributeOr(c + "/level", "?");
            if (type == "Data") name += "d";
            if (type == "Instruction") name += "i";
            // Processors sharing a cache report the same shared_cpu_list, so the set holds one
            // entry per physical cache. Four processors with the lists "0-1", "0-1", "2-3" and
            // "2-3" give two, printed as "x 2" after the size. Data and instruction caches of one
            // level stay apart through their "d" and "i".
            auto& entry = caches[name];
            entry.first = attributeOr(c + "/size", "?");
            entry.second.insert(attributeOr(c + "/shared_cpu_list", cpu.c_str()));
        }
    }
    if (models.empty() && logical == 0 && threads == 0) {
        out += "  none\n";
        return;
    }
    for (const auto& [model, count] : models)
        out += line("  %-12s %s (%d threads)", "Model", model.c_str(), count);
    if (threads > 0) {
        out += line("  %-12s %zu", "Packages", packages.size());
        out += line("  %-12s %zu", "Cores", cores.size());
    }
    // The count from /sys comes first; the "processor" lines of cpuinfo serve only when no
    // topology could be read.
    out += line("  %-12s %d", "Threads", threads > 0 ? threads : logical);
    // Cuts the fraction, so "2400.000" becomes "2400 MHz". Without a point, find gives npos and
    // substr keeps the whole text.
    std::string speed = mhz.empty() ? "" : mhz.substr(0, mhz.find('.')) + " MHz";
    unsigned long long maxKhz = 0;
    const std::string maxText = attributeOr(cpuDir + "/cpu0/cpufreq/cpuinfo_max_freq", "");
    // The file gives kHz: 4800000 is printed as "at most 4800 MHz". Missing or unreadable text
    // leaves 0, and the part is dropped.
    std::from_chars(maxText.data(), maxText.data() + maxText.size(), maxKhz);
    if (maxKhz > 0)
        speed += (speed.empty() ? "" : ", ") + std::string("at most ") +
                 std::to_string(maxKhz / 1000) + " MHz";
    if (!speed.empty()) out += line("  %-12s %s", "Frequency", speed.c_str());
    for (const auto& [name, entry] : caches)
        out += line("  %-12s %s x %zu", (name + " cache").c_str(), entry.first.c_str(),
                    entry.second.size());
}

bool allDigits(std::string_view s) {
    // Empty text is no number. parseInterruptLine relies on this to stop counting at the end of a
    // line, where nextWord returns an empty view.
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Takes the next word off the front of s and leaves the rest, including the blanks before the
// following word. At the end both the result and s are empty, so it can be called again without
// harm. The word points into the caller's text and is valid only as long as that text.
std::string_view nextWord(std::string_view& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) {
        s = {};
        return {};
    }
    size_t e = s.find_first_of(" \t", b);
    std::string_view w = s.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b);
    s = e == std::string_view::npos ? std::string_view{} : s.substr(e);
    return w;
}

std::string_view trimmed(std::string_view s) {
    // The result is a view into the argument's text, not a copy, so that text must outlive it.
    size_t b = s.find_first_not_of(" \t\n");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

std::string_view pciClassName(unsigned classCode) {
    // The code has three bytes, and only the top one, the base class, chooses the name: 0x010601
    // >> 16 is 0x01, a mass storage controller. The lower two are ignored here, though pciDevices
    // prints the full code beside the name.
    switch (classCode >> 16) {
    case 0x00: return "Unclassified device";
    case 0x01: return "Mass storage controller";
    case 0x02: return "Network controller";
    case 0x03: return "Display controller";
    case 0x04: return "Multimedia controller";
    case 0x05: return "Memory controller";
    case 0x06: return "Bridge";
    case 0x07: return "Communication controller";
    case 0x08: return "Generic system peripheral";
    case 0x09: return "Input device controller";
    case 0x0a: return "Docking station";
    case 0x0b: return "Processor";
    case 0x0c: return "Serial bus controller";
    case 0x0d: return "Wireless controller";
    case 0x0e: return "Intelligent controller";
    case 0x0f: return "Satellite communications controller";
    case 0x10: return "Encryption controller";
    case 0x11: return "Signal processing controller";
    case 0x12: return "Processing accelerator";
    case 0x13: return "Non-essential instrumentation";
    case 0x40: return "Coprocessor";
    default: return "Unassigned class";
    }
}

// For two processors, "24: 10 5 PCI-MSI 1-edge eth0" gives irq "24", count 15, controller
// "PCI-MSI", trigger "1-edge" and owners "eth0". A line whose first word lacks the closing colon
// is refused before out is touched.
bool parseInterruptLine(std::string_view l, int cpus, InterruptLine& out) {
    std::string_view rest = l;
    std::string_view first = nextWord(rest);
    if (first.size() < 2 || first.back() != ':') return false;
    out = InterruptLine{};
    out.irq = std::string(first.substr(0, first.size() - 1));
    // Up to one count per processor; some lines (ERR, MIS) have a single one.
    for (int i = 0; i < cpus; ++i) {
        // nextWord has already taken the word off when it turns out not to be a count, so the
        // saved view puts it back for the fields below. The bound of cpus keeps a later word made
        // of digits from being added to the sum.
        std::string_view save = rest;
        std::string_view w = nextWord(rest);
        if (!allDigits(w)) {
            rest = save;
            break;
        }
        unsigned long long n = 0;
        std::from_chars(w.data(), w.data() + w.size(), n);
        out.count += n;
    }
    // Only numbered interrupts have controller and trigger columns. For a named line such as "NMI"
    // the remaining text is a description, so it goes to owners whole and the other two stay
    // empty.
    if (allDigits(out.irq)) {
        out.controller = std::string(nextWord(rest));
        out.trigger = std::string(nextWord(rest));
    }
    out.owners = std::string(trimmed(rest));
    return true;
}

std::string hardwareReport(const std::string& root) { return hardwareReport(root, idsDirectory()); }

// Taking the directory of the name lists as an argument makes the result independent of the
// environment. Lists that cannot be read only cost the name lines; the ids are still printed.
std::string hardwareReport(const std::string& root, const std::string& idsDir) {
    std::string out = "Hardware devices\n";
    processors(root, out);
    pciDevices(root, IdNames::load(idsDir + "/pci.ids"), out);
    usbDevices(root, IdNames::load(idsDir + "/usb.ids"), out);
    blockDevices(root, out);
    networkDevices(root, out);
    return out;
}

std::string interruptReport(const std::string& root) {
    bool found = false;
    const std::string text = wholeFile(root + "/proc/interrupts", &found);
    std::string out = "Interrupts\n";
    if (!found) return out + "  /proc/interrupts cannot be read\n";
    out += line("  %-6s %14s  %-22s %-14s %s", "IRQ", "Count", "Controller", "Trigger", "Owner");
    std::istringstream in(text);
    std::string l;
    std::getline(in, l);  // the processors' header
    int cpus = 0;
    // Counts the words of the header, "CPU0 CPU1" giving 2, which is the most counts an interrupt
    // line may have. The header has to be read first, since each later line is parsed with this
    // number.
    for (std::string_view h = l, w = nextWord(h); !w.empty(); w = nextWord(h)) ++cpus;
    while (std::getline(in, l)) {
        InterruptLine irq;
        if (!parseInterruptLine(l, cpus, irq)) continue;
        out += line("  %-6s %14llu  %-22s %-14s %s", irq.irq.c_str(), irq.count,
                    irq.controller.c_str(), irq.trigger.c_str(), irq.owners.c_str());
    }
    return out;
}

std::string dmaReport(const std::string& root) {
    bool found = false;
    const std::string text = wholeFile(root + "/proc/dma", &found);
    std::string out = "DMA channels\n";
    std::istringstream in(text);
    std::string l;
    bool any = false;
    while (std::getline(in, l)) {
        // v points into l, which the next getline overwrites, so channel and owner are copied out
        // as strings.
        std::string_view v = trimmed(l);
        size_t colon = v.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string channel(trimmed(v.substr(0, colon)));
        const std::string owner(trimmed(v.substr(colon + 1)));
        // The column heading waits for the first channel, so a report without channels has just
        // the title and the "none" line.
        if (!any) out += line("  %-8s %s", "Channel", "Owner");
        out += line("  %-8s %s", channel.c_str(), owner.c_str());
        any = true;
    }
    // An unreadable file gave empty text and no channels, so the found flag is what tells the two
    // messages apart.
    if (!any) out += found ? "  none\n" : "  none (the system has no /proc/dma)\n";
    return out;
}

}  // namespace rmview
