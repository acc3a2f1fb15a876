// The presenter without a window: tests and the automation driver use it.
#pragma once

#include "host/presenter.h"

namespace os2::host {

class HeadlessPresenter final : public Presenter {
public:
    bool windowed() const override { return false; }
    void notifyDirty() override {}
    void notifyWindowsChanged() override {}
    void setTitle(const std::string&) override {}
    void setIcon(std::vector<uint32_t>, int, int) override {}
    void setClipboard(const std::string&) override {}
    bool waitPresented(int) override { return true; }
    std::optional<Image> readWindow(std::string* error) override {
        if (error) *error = "no window: the presenter is headless";
        return std::nullopt;
    }
    void shutdown() override {}
};

}  // namespace os2::host
