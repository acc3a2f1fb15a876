// Profile services: the user and system profiles and profiles opened by name.
#include <os2/pmshl.h>

#include "dos/config_dir.h"
#include "dos/host_path.h"
#include "prf/profile_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace os2::prf {
namespace {

// Serves the Prf calls from shared ProfileFile objects. Profile data is read through lookup(),
// which takes a snapshot of each file behind a handle, and written through store(), which changes
// a single file inside ProfileFile::update. HINI_PROFILE joins two files: reads try the user
// profile and then the system one, while writes go to the user profile alone. The mutex in
// Profiles guards just the handle and file tables and is released before a file is read or saved.
constexpr HINI kFirstOpenedHandle = 0x1000;

class Profiles {
public:
    static Profiles& instance() {
        // Never deleted, so calls made while the process exits still find it.
        static Profiles* p = new Profiles;
        return *p;
    }

    // The files a handle reads, in search order; empty for a bad handle.
    std::vector<std::shared_ptr<ProfileFile>> readers(HINI hini) {
        std::lock_guard lock(mutex_);
        if (hini == HINI_PROFILE) return {fileLocked(userPath()), fileLocked(systemPath())};
        if (auto f = singleLocked(hini)) return {f};
        return {};
    }

    std::shared_ptr<ProfileFile> writer(HINI hini) {
        std::lock_guard lock(mutex_);
        if (hini == HINI_PROFILE) return fileLocked(userPath());
        return singleLocked(hini);
    }

    static std::filesystem::path userPath() { return os2::dos::configDirectory() / "user.ini"; }
    static std::filesystem::path systemPath() { return os2::dos::configDirectory() / "system.ini"; }

    HINI open(const std::filesystem::path& path) {
        std::lock_guard lock(mutex_);
        HINI h = next_++;
        // The path is made absolute and normalised because its text is the key in files_:
        // "a/../x.ini" and "x.ini" share one object. Symbolic links are not resolved here.
        opened_[h] = fileLocked(std::filesystem::absolute(path).lexically_normal());
        return h;
    }

    bool close(HINI hini) {
        std::lock_guard lock(mutex_);
        // Drops the handle only; files_ keeps the ProfileFile for a later open. The predefined
        // handles are not in opened_, so closing one returns false.
        return opened_.erase(hini) > 0;
    }

private:
    // Needs mutex_ held. HINI_PROFILE stands for two files, so callers deal with it first.
    std::shared_ptr<ProfileFile> singleLocked(HINI hini) {
        if (hini == HINI_USERPROFILE) return fileLocked(userPath());
        if (hini == HINI_SYSTEMPROFILE) return fileLocked(systemPath());
        auto it = opened_.find(hini);
        return it == opened_.end() ? nullptr : it->second;
    }

    // One object per file, so that handles to the same file agree.
    std::shared_ptr<ProfileFile> fileLocked(const std::filesystem::path& path) {
        auto& slot = files_[path.string()];
        if (!slot) slot = std::make_shared<ProfileFile>(path);
        return slot;
    }

    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<ProfileFile>> files_;
    std::map<HINI, std::shared_ptr<ProfileFile>> opened_;
    HINI next_ = kFirstOpenedHandle;
};

// Names, each NUL-ended, and a NUL at the end.
Bytes nameList(const std::vector<std::string>& names) {
    // "A" and "BC" give the six bytes A 0 B C 0 0; an empty list is a single NUL.
    Bytes out;
    for (const auto& n : names) {
        out.insert(out.end(), n.begin(), n.end());
        out.push_back(0);
    }
    out.push_back(0);
    return out;
}

void addUnique(std::vector<std::string>& names, const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

// What a query finds: the data of app/key, or the list that a NULL app or
// key asks for.
std::optional<Bytes> lookup(HINI hini, PCSZ app, PCSZ key) {
    auto files = Profiles::instance().readers(hini);
    if (files.empty()) return std::nullopt;
    // Without an app the key is ignored, and a profile with no apps still yields a list, one byte
    // long.
    if (!app) {
        std::vector<std::string> apps;
        for (auto& f : files)
            for (const auto& [name, keys] : f->snapshot()) addUnique(apps, name);
        return nameList(apps);
    }
    std::vector<std::string> keys;
    bool appFound = false;
    for (auto& f : files) {
        // A named copy, since the iterators below point into it until the value is returned.
        ProfileData data = f->snapshot();
        auto a = data.find(app);
        if (a == data.end()) continue;
        appFound = true;
        if (!key) {
            for (const auto& [name, value] : a->second) addUnique(keys, name);
            continue;
        }
        auto k = a->second.find(key);
        // The first file holding the key wins; a key missing from the user profile is still sought
        // in the system one.
        if (k != a->second.end()) return k->second;
    }
    // appFound tells an app without keys, which gives an empty list, from an app in none of the
    // files, which fails.
    if (!key && appFound) return nameList(keys);
    return std::nullopt;
}

bool store(HINI hini, PCSZ app, PCSZ key, const void* data, ULONG length) {
    if (!app || !*app || (key && !*key)) return FALSE;
    auto file = Profiles::instance().writer(hini);
    if (!file) return FALSE;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The change runs with the file's mutex held, so it must not call back into the same
    // ProfileFile. Deleting something absent still saves and succeeds.
    return file->update([&](ProfileData& profile) {
        if (!key) {
            profile.erase(app);
        } else if (!data) {
            auto a = profile.find(app);
            if (a != profile.end()) {
                a->second.erase(key);
                // An app leaves with its last key, so it no longer shows up in the list of apps.
                if (a->second.empty()) profile.erase(a);
            }
        } else {
            // Non-null data of length 0 stores an empty value; only null data deletes the key.
            profile[app][key] = Bytes(bytes, bytes + length);
        }
    })
               ? TRUE
               : FALSE;
}

}  // namespace
}  // namespace os2::prf

using namespace os2::prf;

BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer,
                         PULONG pulBufferLength) {
    if (!pulBufferLength) return FALSE;
    auto found = lookup(hini, pszApp, pszKey);
    if (!found) return FALSE;
    // Nothing is copied in part: a 10-byte value and a 4-byte buffer give FALSE with the length
    // set to 10. A null buffer asks for the size the same way.
    if (found->size() > *pulBufferLength || (!pBuffer && !found->empty())) {
        *pulBufferLength = static_cast<ULONG>(found->size());
        return FALSE;
    }
    if (!found->empty()) std::memcpy(pBuffer, found->data(), found->size());
    *pulBufferLength = static_cast<ULONG>(found->size());
    return TRUE;
}

BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen) {
    if (!pulReqLen) return FALSE;
    auto found = lookup(hini, pszApp, pszKey);
    if (!found) return FALSE;
    *pulReqLen = static_cast<ULONG>(found->size());
    return TRUE;
}

BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData, ULONG cchDataLen) {
    return store(hini, pszApp, pszKey, pData, cchDataLen);
}

ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer,
                            ULONG cchBufferMax) {
    if (!pBuffer || cchBufferMax == 0) return 0;
    auto* out = static_cast<char*>(pBuffer);
    auto found = lookup(hini, pszApp, pszKey);
    std::string text;
    // The default serves only when nothing is found; an empty value stays an empty string. Text
    // ends at the first NUL, so a name list yields just its first name.
    if (found)
        text.assign(found->begin(), std::find(found->begin(), found->end(), '\0'));
    else if (pszDefault)
        text = pszDefault;
    else
        return 0;
    // "HELLO" in a buffer of 4 becomes "HEL" plus NUL, and 4 is returned. The subtraction cannot
    // wrap, as a size of 0 was turned away above.
    ULONG n = std::min<ULONG>(static_cast<ULONG>(text.size()), cchBufferMax - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    // Counting the NUL makes an empty string return 1, which leaves 0 to mean no result.
    return n + 1;
}

BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData) {
    // The ending NUL is stored too, so "abc" takes 4 bytes; null data deletes the key.
    return store(hini, pszApp, pszKey, pszData,
                 pszData ? static_cast<ULONG>(std::strlen(pszData) + 1) : 0);
}

LONG PrfQueryProfileInt(HINI hini, PCSZ pszApp, PCSZ pszKey, LONG sDefault) {
    char text[32];
    if (!pszKey || PrfQueryProfileString(hini, pszApp, pszKey, nullptr, text, sizeof text) == 0)
        return sDefault;
    // Takes the leading number: "12abc" gives 12, and text without digits gives 0, not sDefault.
    return static_cast<LONG>(std::strtol(text, nullptr, 10));
}

HINI PrfOpenProfile(HAB /*hab*/, PCSZ pszFileName) {
    auto path = os2::dos::hostPath(pszFileName);
    if (!path) return NULLHANDLE;
    std::error_code ec;
    if (std::filesystem::is_directory(*path, ec)) return NULLHANDLE;
    // Made absolute first because a bare file name has no parent path to check.
    auto parent = std::filesystem::absolute(*path, ec).parent_path();
    // The file itself may be missing: it reads as empty until the first write creates it.
    if (ec || !std::filesystem::is_directory(parent, ec)) return NULLHANDLE;
    return Profiles::instance().open(*path);
}

BOOL PrfCloseProfile(HINI hini) { return Profiles::instance().close(hini) ? TRUE : FALSE; }

BOOL PrfQueryProfile(HAB /*hab*/, PPRFPROFILE pPrfProfile) {
    if (!pPrfProfile) return FALSE;
    const std::string user = Profiles::userPath().string(),
                      system = Profiles::systemPath().string();
    // Strictly greater leaves room for the NUL: a path of 20 characters needs 21. Either both
    // names are copied or neither.
    const bool fits = pPrfProfile->pszUserName && pPrfProfile->cchUserName > user.size() &&
                      pPrfProfile->pszSysName && pPrfProfile->cchSysName > system.size();
    if (fits) {
        std::memcpy(pPrfProfile->pszUserName, user.c_str(), user.size() + 1);
        std::memcpy(pPrfProfile->pszSysName, system.c_str(), system.size() + 1);
    }
    // Set on failure too, so a caller can learn the sizes, allocate and call again.
    pPrfProfile->cchUserName = static_cast<ULONG>(user.size() + 1);
    pPrfProfile->cchSysName = static_cast<ULONG>(system.size() + 1);
    return fits ? TRUE : FALSE;
}
