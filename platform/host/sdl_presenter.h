// The SDL2 presenter: one window that shows the desktop 1:1. A thread of its
// own alone touches SDL: it takes the events and uploads what changed, at
// most once per display frame. Drawing never waits for it.
#pragma once

#include "host/presenter.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace os2::gpi {
class DesktopSurface;
}

namespace os2::host {

// What SDL tells of the display the window is on.
struct SdlDisplay {
    std::string driver;      // SDL's video driver ("x11", "wayland")
    double dpiX = 0, dpiY = 0;  // 0 when the display does not say
    int bitsPerPel = 0;         // of its current mode; 0 when unknown
};

class SdlPresenter final : public Presenter {
public:
    // Opens the window; nullptr and *error when SDL cannot show one.
    static std::unique_ptr<SdlPresenter> open(gpi::DesktopSurface& surface, const std::string& title,
                                              InputSink& input, std::string* error);
    ~SdlPresenter() override;

    bool windowed() const override { return true; }
    void notifyDirty() override;
    void setTitle(const std::string& utf8) override;
    void setIcon(std::vector<uint32_t> argb, int w, int h) override;
    bool waitPresented(int timeoutMs) override;
    std::optional<Image> readWindow(std::string* error) override;
    void shutdown() override;

    // Read once when the window opened.
    const SdlDisplay& display() const { return display_; }

private:
    using Clock = std::chrono::steady_clock;

    SdlPresenter(gpi::DesktopSurface& surface, InputSink& input);

    // Presenter thread.
    void threadMain(std::string title, std::function<void(std::string)> started);
    bool openWindow(const std::string& title, std::string& error);
    void closeWindow();
    void loop();
    void handleEvent(const SDL_Event& ev);
    void handleKey(const SDL_Event& ev, bool down);
    void handleText(const char* utf8);
    void requestClose();
    bool presentDue() const;
    void present();
    void runTasks();

    // Any thread.
    void post(std::function<void()> task);
    void wake();

    gpi::DesktopSurface& surface_;
    InputSink& input_;
    const int width_;
    const int height_;
    std::thread thread_;
    SdlDisplay display_;  // written before open() returns

    std::atomic<bool> stop_{false};
    std::atomic<bool> wakePending_{false};
    std::atomic<uint32_t> wakeEvent_{0};

    // Guards pushing events against SDL shutting down.
    std::mutex sdlMutex_;
    bool sdlAlive_ = false;

    std::mutex stateMutex_;
    std::condition_variable stateCv_;
    std::deque<std::function<void()>> tasks_;
    uint64_t presentedGeneration_ = 0;
    bool presentedOnce_ = false;
    bool threadDone_ = false;

    // Presenter thread only.
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::vector<uint32_t> staging_;
    bool needFullUpload_ = true;
    bool needPresent_ = true;
    std::chrono::microseconds frame_{16667};  // one display refresh
    Clock::time_point lastFrame_{};
    Clock::time_point lastCloseRequest_{};
};

}  // namespace os2::host
