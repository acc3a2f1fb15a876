// The compiled form of a dialog template (resource type RT_DIALOG), shared by
// the resource compiler, which writes it, and WinLoadDlg, which reads it.
//
// Little endian throughout:
//   "KDLG"  u16 version (1)  u16 item count
//   per item (item 0 is the dialog frame, the others its controls):
//     u32 id, u32 style, i16 x, y, cx, cy (dialog units, origin lower left),
//     str class, str text, u16 presparam count { u32 id, u16 len, bytes },
//     u16 control data length, bytes
//   str = u16 length followed by the bytes (no terminating zero).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace os2::controls {

struct TemplatePresParam {
    uint32_t id = 0;
    std::vector<uint8_t> value;
};

struct TemplateItem {
    uint32_t id = 0;
    uint32_t style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::string className;  // "#1" style names of the system classes, or a registered name
    std::string text;
    std::vector<TemplatePresParam> presParams;
    std::vector<uint8_t> ctlData;  // the dialog frame: its FCF_* flags as u32
};

struct DialogTemplate {
    std::vector<TemplateItem> items;  // items[0] is the dialog itself
};

namespace detail {

class Writer {
public:
    void u8(uint8_t v) { out_.push_back(v); }
    void u16(uint16_t v) {
        u8(uint8_t(v));
        u8(uint8_t(v >> 8));
    }
    void u32(uint32_t v) {
        u16(uint16_t(v));
        u16(uint16_t(v >> 16));
    }
    void bytes(const void* p, size_t n) {
        auto b = static_cast<const uint8_t*>(p);
        out_.insert(out_.end(), b, b + n);
    }
    void str(const std::string& s) {
        u16(uint16_t(s.size()));
        bytes(s.data(), s.size());
    }
    std::vector<uint8_t> take() { return std::move(out_); }

private:
    std::vector<uint8_t> out_;
};

class Reader {
public:
    Reader(const uint8_t* p, size_t n) : p_(p), end_(p + n) {}
    bool ok() const { return ok_; }
    bool need(size_t n) {
        if (size_t(end_ - p_) < n) ok_ = false;
        return ok_;
    }
    uint8_t u8() { return need(1) ? *p_++ : 0; }
    uint16_t u16() {
        uint16_t lo = u8();
        return uint16_t(lo | (u8() << 8));
    }
    uint32_t u32() {
        uint32_t lo = u16();
        return lo | (uint32_t(u16()) << 16);
    }
    std::vector<uint8_t> bytes(size_t n) {
        if (!need(n)) return {};
        std::vector<uint8_t> v(p_, p_ + n);
        p_ += n;
        return v;
    }
    std::string str() {
        size_t n = u16();
        if (!need(n)) return {};
        std::string s(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        return s;
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
    bool ok_ = true;
};

}  // namespace detail

inline constexpr uint16_t kTemplateVersion = 1;

inline std::vector<uint8_t> encodeTemplate(const DialogTemplate& t) {
    detail::Writer w;
    w.bytes("KDLG", 4);
    w.u16(kTemplateVersion);
    w.u16(uint16_t(t.items.size()));
    for (const TemplateItem& it : t.items) {
        w.u32(it.id);
        w.u32(it.style);
        w.u16(uint16_t(it.x));
        w.u16(uint16_t(it.y));
        w.u16(uint16_t(it.cx));
        w.u16(uint16_t(it.cy));
        w.str(it.className);
        w.str(it.text);
        w.u16(uint16_t(it.presParams.size()));
        for (const TemplatePresParam& pp : it.presParams) {
            w.u32(pp.id);
            w.u16(uint16_t(pp.value.size()));
            w.bytes(pp.value.data(), pp.value.size());
        }
        w.u16(uint16_t(it.ctlData.size()));
        w.bytes(it.ctlData.data(), it.ctlData.size());
    }
    return w.take();
}

inline std::optional<DialogTemplate> decodeTemplate(const void* data, size_t size) {
    auto p = static_cast<const uint8_t*>(data);
    if (!p || size < 8 || std::string(reinterpret_cast<const char*>(p), 4) != "KDLG")
        return std::nullopt;
    detail::Reader r(p + 4, size - 4);
    if (r.u16() != kTemplateVersion) return std::nullopt;
    size_t count = r.u16();
    DialogTemplate t;
    for (size_t i = 0; i < count && r.ok(); ++i) {
        TemplateItem it;
        it.id = r.u32();
        it.style = r.u32();
        it.x = int16_t(r.u16());
        it.y = int16_t(r.u16());
        it.cx = int16_t(r.u16());
        it.cy = int16_t(r.u16());
        it.className = r.str();
        it.text = r.str();
        size_t pps = r.u16();
        for (size_t k = 0; k < pps && r.ok(); ++k) {
            TemplatePresParam pp;
            pp.id = r.u32();
            pp.value = r.bytes(r.u16());
            it.presParams.push_back(std::move(pp));
        }
        it.ctlData = r.bytes(r.u16());
        t.items.push_back(std::move(it));
    }
    if (!r.ok() || t.items.empty()) return std::nullopt;
    return t;
}

}  // namespace os2::controls
