// The drive setting (drives.conf, KORVEX_DRIVES) and the disk entries of
// KORVEX_DISKS. Byte 0: bit 0 sets whether ';' separates entries too. What is
// read must keep the setting's rules: one mapping per letter, absolute
// directories, geometries in range, one line per error.
#include "dos/drive_settings.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

using os2::dos::DriveSettings;

namespace {

[[noreturn]] void fail(const char* what) {
    std::fputs(what, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

void checkGeometry(const std::optional<os2::dos::DiskGeometry>& g) {
    if (!g) return;
    if (g->cylinders == 0 || g->heads == 0 || g->heads > 0xFFFF || g->sectorsPerTrack == 0 ||
        g->sectorsPerTrack > 64)
        fail("a geometry out of range");
}

bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool semicolons = data[0] & 1;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    DriveSettings s = os2::dos::parseDriveSettings(text, semicolons);

    std::set<char> letters;
    for (const auto& d : s.drives) {
        if (!isLetter(d.letter)) fail("a drive that is no letter");
        if (!letters.insert(d.letter).second) fail("a letter mapped twice");
        if (d.directory.empty() || d.directory[0] != '/') fail("a directory that is not absolute");
        if (d.directory.size() > 1 && d.directory.back() == '/') fail("a directory ends in '/'");
        if (!d.device.empty() && d.device[0] != '/') fail("a device that is not absolute");
        if (text.find(d.directory) == std::string::npos) fail("a directory not in the text");
        checkGeometry(d.geometry);
    }
    for (const auto& d : s.disks) {
        if (d.name.empty() || (d.name[0] != '/' && d.name.find('/') != std::string::npos))
            fail("a disk that is neither a name nor a path");
        checkGeometry(d.geometry);
    }
    if (s.bootDrive && !isLetter(*s.bootDrive)) fail("a boot drive that is no letter");
    for (const std::string& e : s.errors) {
        if (e.empty()) fail("an empty error");
        if (e.find('\n') != std::string::npos) fail("an error of more than one line");
    }

    // The same text one entry per line reads the same.
    if (semicolons) {
        std::string lines = text;
        for (char& c : lines)
            if (c == ';') c = '\n';
        DriveSettings t = os2::dos::parseDriveSettings(lines, false);
        if (t.drives.size() != s.drives.size() || t.disks.size() != s.disks.size() ||
            t.bootDrive != s.bootDrive || t.errors.size() != s.errors.size())
            fail("';' and new lines read differently");
    }

    // A disk entry alone reads as it does in the setting.
    if (auto d = os2::dos::parseDiskSetting(text)) {
        if (d->name.empty()) fail("a disk without a name");
        checkGeometry(d->geometry);
    }
    return 0;
}
