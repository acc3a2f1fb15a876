// The host of the window manager's tests: shows nothing, like the headless
// presenter, and keeps the clipboard. Set before main, as the real host is.
#include "pm/host_services.h"

#include <mutex>
#include <string>

namespace {

class StandInHost final : public os2::pm::HostServices {
public:
    void start() override {}
    void setTitle(const char*) override {}
    void setIcon(const std::uint32_t*, int, int) override {}
    void windowsChanged() override {}
    void setClipboardText(const std::string& text) override {
        std::lock_guard lock(mutex_);
        clipboard_ = text;
    }
    std::string clipboardText() override {
        std::lock_guard lock(mutex_);
        return clipboard_;
    }

private:
    std::mutex mutex_;
    std::string clipboard_;
};

[[maybe_unused]] const bool offered = [] {
    os2::pm::setHostServices(new StandInHost);
    return true;
}();

}  // namespace
