// The dialog compiler of korvex-rc and the compiled template. Byte 0 even:
// the rest is a dialog file; each dialog it compiles must read back from its
// template as it was compiled. Odd: the rest is a compiled template; one that
// is read must be the start of the bytes, written again.
#include "dialog_parser.h"
#include "error.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using os2::controls::DialogTemplate;
using os2::controls::TemplateItem;

namespace {

[[noreturn]] void fail(const char* what) {
    std::fputs(what, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

bool same(const TemplateItem& a, const TemplateItem& b) {
    if (a.id != b.id || a.style != b.style || a.x != b.x || a.y != b.y || a.cx != b.cx ||
        a.cy != b.cy || a.className != b.className || a.text != b.text || a.ctlData != b.ctlData ||
        a.presParams.size() != b.presParams.size())
        return false;
    for (std::size_t i = 0; i < a.presParams.size(); ++i)
        if (a.presParams[i].id != b.presParams[i].id ||
            a.presParams[i].value != b.presParams[i].value)
            return false;
    return true;
}

void source(const std::uint8_t* data, std::size_t size) {
    std::vector<korvex::rc::ParsedDialog> dialogs;
    try {
        dialogs = korvex::rc::parseDialogs(
            "fuzz.dlg", std::string(reinterpret_cast<const char*>(data), size));
    } catch (const korvex::rc::CompileError& e) {
        if (e.line() < 0) fail("an error without its line");
        return;
    }
    if (dialogs.empty()) fail("a file without dialogs compiled");
    for (const auto& d : dialogs) {
        if (d.dialog.items.empty() || d.dialog.items[0].id != d.id) fail("a dialog without its frame");
        std::vector<std::uint8_t> bytes = os2::controls::encodeTemplate(d.dialog);
        auto back = os2::controls::decodeTemplate(bytes.data(), bytes.size());
        if (!back || back->items.size() != d.dialog.items.size())
            fail("a compiled dialog does not read back");
        for (std::size_t i = 0; i < back->items.size(); ++i)
            if (!same(back->items[i], d.dialog.items[i])) fail("a compiled item does not read back");
    }
}

void compiled(const std::uint8_t* data, std::size_t size) {
    auto t = os2::controls::decodeTemplate(data, size);
    if (!t) return;
    std::vector<std::uint8_t> bytes = os2::controls::encodeTemplate(*t);
    if (bytes.size() > size || !std::equal(bytes.begin(), bytes.end(), data))
        fail("a template read is not the bytes it was read from");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1)
        compiled(data + 1, size - 1);
    else
        source(data + 1, size - 1);
    return 0;
}
