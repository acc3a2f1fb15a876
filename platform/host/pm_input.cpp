// The presenters' input goes to the window manager's system input queue; what
// the user does to host windows goes to the PM windows on a thread of its own.
#include "host/presenter.h"
#include "pm/pm_host.h"

#include <os2/os2.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace os2::host {

namespace {

static_assert(static_cast<int>(InputSink::Button::Right) ==
                  static_cast<int>(pm::MouseButton::Right) &&
              static_cast<int>(InputSink::Button::Middle) ==
                  static_cast<int>(pm::MouseButton::Middle));

// Runs requests one after another. Activating or moving a window sends it
// messages and waits for its thread; the presenter must not wait with it.
class RequestThread {
public:
    void post(std::function<void()> request) {
        std::lock_guard lock(mutex_);
        if (!started_) {
            started_ = true;
            // Lives as long as the process, like the window manager.
            std::thread([this] { run(); }).detach();
        }
        requests_.push_back(std::move(request));
        cv_.notify_one();
    }

private:
    void run() {
        for (;;) {
            std::function<void()> request;
            {
                std::unique_lock lock(mutex_);
                cv_.wait(lock, [this] { return !requests_.empty(); });
                request = std::move(requests_.front());
                requests_.pop_front();
            }
            request();
        }
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> requests_;
    bool started_ = false;
};

bool isFrameWindow(HWND hwnd) {
    char cls[8] = {};
    return WinQueryClassName(hwnd, sizeof cls, cls) > 0 && std::strcmp(cls, WC_FRAME) == 0;
}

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

    void activateWindow(unsigned long id) override {
        const HWND hwnd = id;
        requests_.post([hwnd] {
            if (WinIsWindow(0, hwnd) && WinQueryActiveWindow(HWND_DESKTOP) != hwnd)
                WinSetActiveWindow(HWND_DESKTOP, hwnd);
        });
    }
    void moveWindow(unsigned long id, long x, long y) override {
        const HWND hwnd = id;
        requests_.post([hwnd, x, y] { WinSetWindowPos(hwnd, 0, x, y, 0, 0, SWP_MOVE); });
    }
    void windowCommand(unsigned long id, WindowCommand command) override {
        const HWND hwnd = id;
        requests_.post([hwnd, command] {
            if (!isFrameWindow(hwnd)) {
                if (command == WindowCommand::Close) WinPostMsg(hwnd, WM_CLOSE, nullptr, nullptr);
                return;
            }
            const USHORT sc = command == WindowCommand::Minimize  ? SC_MINIMIZE
                              : command == WindowCommand::Restore ? SC_RESTORE
                                                                  : SC_CLOSE;
            WinPostMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(sc), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        });
    }

private:
    RequestThread requests_;
};

}  // namespace

InputSink& windowManagerInput() {
    static PmInput* input = new PmInput;
    return *input;
}

}  // namespace os2::host
