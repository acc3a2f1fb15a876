// The presenters' input goes to the window manager's system input queue.
#include "host/presenter.h"
#include "pm/pm_host.h"

namespace os2::host {

namespace {

static_assert(static_cast<int>(InputSink::Button::Right) == static_cast<int>(pm::MouseButton::Right) &&
              static_cast<int>(InputSink::Button::Middle) == static_cast<int>(pm::MouseButton::Middle));

class PmInput final : public InputSink {
public:
    void mouseMove(long x, long y) override { pm::injectMouseMove(x, y); }
    void mouseButton(Button button, bool down, long x, long y) override {
        pm::injectMouseButton(static_cast<pm::MouseButton>(button), down, x, y);
    }
    void key(unsigned short vk, unsigned short ch, unsigned short mods, bool down) override {
        pm::injectKey(vk, ch, mods, down);
    }
    void mouseWheel(long x, long y, int notches) override { pm::injectMouseWheel(x, y, notches); }
    void closeRequested() override { pm::requestCloseAll(); }
};

}  // namespace

InputSink& windowManagerInput() {
    static PmInput* input = new PmInput;
    return *input;
}

}  // namespace os2::host
