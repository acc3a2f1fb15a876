/*
 * Lays out linked OBJCLASS nodes and their strings in one block, so the size function must count
 * exactly what the writer puts there.
 */
#include "wps/class_list.h"

#include <cstring>

namespace os2::wps {

size_t classListSize(const std::vector<ClassEntry>& classes) {
    size_t n = classes.size() * sizeof(OBJCLASS);
    // Each + 1 is a NUL, so "AB" and "C" take 3 + 2 bytes.
    for (const ClassEntry& e : classes) n += e.className.size() + 1 + e.moduleName.size() + 1;
    return n;
}

void writeClassList(const std::vector<ClassEntry>& classes, void* buffer) {
    auto* nodes = static_cast<OBJCLASS*>(buffer);
    char* text = reinterpret_cast<char*>(nodes + classes.size());
    auto put = [&](const std::string& s) {
        char* at = text;
        std::memcpy(text, s.c_str(), s.size() + 1);
        text += s.size() + 1;
        return at;
    };
    for (size_t i = 0; i < classes.size(); ++i) {
        // An empty list never gets here and writes nothing.
        nodes[i].pNext = i + 1 < classes.size() ? &nodes[i + 1] : nullptr;
        nodes[i].pszClassName = put(classes[i].className);
        nodes[i].pszModName = put(classes[i].moduleName);
    }
}

}  // namespace os2::wps
