/*
 * A drive's directory is matched to its mount, and the mount gives the file system type and, for
 * local ones, the block device. A device named by the drive itself then overrides what the mount
 * gave. The label lookup works on that result, comparing resolved device paths.
 */
#include "dos/volume.h"

#include "dos/disk_table.h"

#include <sys/stat.h>

#include <cctype>

namespace os2::dos {
namespace {

namespace fs = std::filesystem;

// udev writes bytes outside [A-Za-z0-9#+-.:=@_] of a label as "\xHH".
std::string unescapeLabel(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The bound leaves room for both hex digits, so an escape cut off at the end is copied as
        // it stands.
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x' &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 3]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

VolumeInfo volumeOf(const DriveTable& table, const Drive& drive) {
    VolumeInfo v;
    v.directory = drive.canonical;
    if (const MountEntry* m = mountOf(table.mounts(), v.directory)) {
        v.fsType = m->type;
        v.source = m->source;
        v.remote = isRemoteType(m->type);
        if (!v.remote) {
            // Major 0 marks a device number without a real block device behind it, so the mount's
            // source path is tried instead.
            if (m->major != 0) {
                if (auto node = deviceNode(m->device())) {
                    v.devicePath = *node;
                    v.blockDevice = m->device();
                }
            } else if (m->source.starts_with("/dev/")) {
                struct stat st {};
                if (::stat(m->source.c_str(), &st) == 0 && S_ISBLK(st.st_mode)) {
                    v.devicePath = m->source;
                    v.blockDevice = st.st_rdev;
                }
            }
        }
    }
    v.geometry = drive.geometry;
    if (!drive.device.empty()) {
        v.devicePath = drive.device;
        v.image = true;
        // The number found above belongs to the mount's device, not to the image.
        v.blockDevice.reset();
    }
    return v;
}

std::string volumeLabel(const VolumeInfo& volume, const fs::path& byLabel) {
    if (volume.devicePath.empty() || volume.image) return {};
    std::error_code ec;
    // Both sides are resolved, because either may be a symbolic link to the node.
    fs::path device = fs::canonical(volume.devicePath, ec);
    if (ec) return {};
    for (const auto& e : fs::directory_iterator(byLabel, ec)) {
        std::error_code linkError;
        fs::path target = fs::canonical(e.path(), linkError);
        if (!linkError && target == device) return unescapeLabel(e.path().filename().string());
    }
    return {};
}

}  // namespace os2::dos
