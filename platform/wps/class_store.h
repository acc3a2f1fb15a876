// The Workplace Shell's class registry: each class name with the module
// that implements it, kept in "classes.ini" in the configuration directory
// (a profile file: application "PM_Workplace:ClassTable", one key per class,
// the module name as its NUL-ended data). The first use fills it with the
// shell's own classes. Saves are atomic; a damaged file is kept aside before
// it is written again, and a file that cannot be read is never written over.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace os2::wps {

struct ClassEntry {
    std::string className;
    std::string moduleName;
    bool operator==(const ClassEntry&) const = default;
};

// The classes the registry starts with, in table order.
const std::vector<ClassEntry>& seedClasses();

class ClassStore {
public:
    explicit ClassStore(std::filesystem::path file);

    // The classes in name order; nullopt when the store can be neither read
    // nor started.
    std::optional<std::vector<ClassEntry>> list();
    enum class Result { Done, NoSuchClass, Exists, NotSaved };
    Result add(const std::string& className, const std::string& moduleName);
    // Removes the class of exactly that name, and nothing else.
    Result remove(const std::string& className);

    const std::filesystem::path& file() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

// The store of the configuration directory as it is now.
ClassStore& currentClassStore();

}  // namespace os2::wps
