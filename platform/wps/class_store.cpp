/*
 * Keeps a table of class names and their modules in a profile file and fills it once from the seed
 * list. Reads work on a snapshot that is seeded first if the marker is missing. Changes run as
 * callbacks inside the profile's update and decide on the data handed to them, not on the earlier
 * snapshot, because another process may have written in between. A save that fails is reported
 * before any other outcome of the change.
 */
#include "wps/class_store.h"

#include "dos/config_dir.h"
#include "prf/profile_file.h"

#include <map>
#include <memory>
#include <mutex>

namespace os2::wps {

namespace {

constexpr const char* kClassApp = "PM_Workplace:ClassTable";
// Set once the seed classes are in, so that a store emptied by the user is
// not filled again; a damaged file reads without it and is started afresh.
constexpr const char* kStateApp = "KorvEX:ClassRegistry";
constexpr const char* kSeededKey = "Seeded";

prf::Bytes bytesOf(const std::string& s) {
    prf::Bytes b(s.begin(), s.end());
    b.push_back(0);
    return b;
}

// Undoes bytesOf by cutting at the first NUL: the five bytes of "PMWP\0" give "PMWP". Data without
// a NUL is taken whole.
std::string stringOf(const prf::Bytes& b) {
    std::string s(b.begin(), b.end());
    if (const size_t nul = s.find('\0'); nul != std::string::npos) s.resize(nul);
    return s;
}

// Only the presence of the key counts, not its value.
bool seeded(const prf::ProfileData& d) {
    auto app = d.find(kStateApp);
    return app != d.end() && app->second.count(kSeededKey);
}

// May run any number of times: with the marker present it changes nothing. Table and marker are
// set in the same update, and emplace leaves an entry already there as it is.
void seed(prf::ProfileData& d) {
    if (seeded(d)) return;  // another process was first
    auto& classes = d[kClassApp];
    for (const ClassEntry& e : seedClasses()) classes.emplace(e.className, bytesOf(e.moduleName));
    d[kStateApp][kSeededKey] = bytesOf("1");
}

}  // namespace

// file must stay declared before profile, which is constructed from it.
struct ClassStore::Impl {
    explicit Impl(std::filesystem::path f) : file(std::move(f)), profile(file) {}
    std::filesystem::path file;
    prf::ProfileFile profile;

    // The contents, seeded on first use; nullopt when that cannot be saved.
    std::optional<prf::ProfileData> contents() {
        prf::ProfileData d = profile.snapshot();
        if (seeded(d)) return d;
        if (!profile.update(seed)) return std::nullopt;
        // d was taken before the seeding, so a new snapshot is needed.
        return profile.snapshot();
    }
};

ClassStore::ClassStore(std::filesystem::path file)
    : impl_(std::make_shared<Impl>(std::move(file))) {}

const std::filesystem::path& ClassStore::file() const { return impl_->file; }

std::optional<std::vector<ClassEntry>> ClassStore::list() {
    auto d = impl_->contents();
    if (!d) return std::nullopt;
    std::vector<ClassEntry> out;
    if (auto app = d->find(kClassApp); app != d->end())
        for (const auto& [name, module] : app->second) out.push_back({name, stringOf(module)});
    return out;
}

ClassStore::Result ClassStore::add(const std::string& className, const std::string& moduleName) {
    if (!impl_->contents()) return Result::NotSaved;
    bool exists = false;
    const bool saved = impl_->profile.update([&](prf::ProfileData& d) {
        // Does nothing if the marker is still there; it matters when the file was replaced since
        // contents() looked.
        seed(d);
        auto& classes = d[kClassApp];
        // For a class already present the stored module name stays, even if moduleName differs.
        exists = classes.count(className) > 0;
        if (!exists) classes.emplace(className, bytesOf(moduleName));
    });
    if (!saved) return Result::NotSaved;
    return exists ? Result::Exists : Result::Done;
}

ClassStore::Result ClassStore::remove(const std::string& className) {
    auto d = impl_->contents();
    if (!d) return Result::NotSaved;
    auto app = d->find(kClassApp);
    // An unknown name ends here without an update of the file.
    if (app == d->end() || !app->second.count(className)) return Result::NoSuchClass;
    bool found = false;
    const bool saved = impl_->profile.update([&](prf::ProfileData& now) {
        seed(now);
        // The answer that counts: the class may have gone since the snapshot, and then erase gives
        // 0.
        found = now[kClassApp].erase(className) > 0;
    });
    if (!saved) return Result::NotSaved;
    return found ? Result::Done : Result::NoSuchClass;
}

ClassStore& currentClassStore() {
    // One store per file, kept for the life of the process.
    static std::mutex mutex;
    // Allocated and not deleted, so the references handed out stay valid even while static objects
    // are destroyed at exit.
    static auto* stores = new std::map<std::filesystem::path, std::unique_ptr<ClassStore>>;
    // Worked out on each call, so a changed configuration directory leads to another store.
    const std::filesystem::path file = dos::configDirectory() / "classes.ini";
    std::lock_guard lock(mutex);
    auto& slot = (*stores)[file];
    if (!slot) slot = std::make_unique<ClassStore>(file);
    return *slot;
}

}  // namespace os2::wps
