// The SDL2 presenters. The desktop presenter shows the whole desktop 1:1 in
// one window; the integrated one gives each shown top-level PM window a
// borderless window of its own at the same place on the screen, the desktop
// being the screen. A thread of its own alone touches SDL: it takes the
// events, follows the PM windows and uploads what changed, at most once per
// display frame. Drawing never waits for it.
#pragma once

#include "host/presenter.h"
#include "host/window_sync.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

struct SDL_Surface;
typedef struct _XDisplay Display;
union SDL_Event;

namespace os2::gpi {
class DesktopSurface;
}

namespace os2::host {

class HostWindow;

// What SDL tells of the display the window is on.
struct SdlDisplay {
    std::string driver;         // SDL's video driver ("x11", "wayland")
    double dpiX = 0, dpiY = 0;  // 0 when the display does not say
    int bitsPerPel = 0;         // of its current mode; 0 when unknown
};

class SdlPresenter final : public Presenter {
public:
    // Gives the desktop for a screen of w x h pixels (called once, on the presenter thread).
    using SurfaceFor = std::function<gpi::DesktopSurface&(int w, int h)>;

    // The desktop presenter: opens its window; nullptr and *error when SDL cannot show one.
    static std::unique_ptr<SdlPresenter> open(gpi::DesktopSurface& surface,
                                              const std::string& title, InputSink& input,
                                              std::string* error);
    // The integrated presenter: windows follow source.
    static std::unique_ptr<SdlPresenter> openIntegrated(SurfaceFor surfaceFor, WindowSource& source,
                                                        InputSink& input, std::string* error);
    ~SdlPresenter() override;

    bool windowed() const override { return true; }
    void notifyDirty() override;
    void notifyWindowsChanged() override;
    void setTitle(const std::string& utf8) override;
    void setIcon(std::vector<uint32_t> argb, int w, int h) override;
    void setClipboard(const std::string& utf8) override;
    bool waitPresented(int timeoutMs) override;
    // The desktop window; with the integrated presenter the main frame's
    // window (else the active one's, else the front one's).
    std::optional<Image> readWindow(std::string* error) override;
    void shutdown() override;

    // Read once when the window opened.
    const SdlDisplay& display() const { return display_; }
    // Screen pixels per desktop pixel, each way.
    int scale() const { return scale_; }

private:
    using Clock = std::chrono::steady_clock;

    SdlPresenter(InputSink& input, WindowSource* source);
    static std::unique_ptr<SdlPresenter> start(std::unique_ptr<SdlPresenter> p,
                                               SurfaceFor surfaceFor, const std::string& title,
                                               std::string* error);

    // Presenter thread.
    void threadMain(SurfaceFor surfaceFor, std::string title,
                    std::function<void(std::string)> started);
    bool openSdl(SurfaceFor& surfaceFor, const std::string& title, std::string& error);
    void closeSdl();
    void loop();
    void handleEvent(const SDL_Event& ev);
    void handleWindowEvent(const SDL_Event& ev);
    void handleMouse(const SDL_Event& ev);
    void handleKey(const SDL_Event& ev, bool down);
    void handleText(const char* utf8);
    void requestClose();
    bool presentDue() const;
    void present();
    void syncWindows();
    void checkPlaces();
    void runTasks();
    HostWindow* windowFor(uint32_t sdlId, unsigned long* pmId = nullptr);
    HostWindow* shownWindow();
    void applyIcon(HostWindow& w);
    void origin(HostWindow& w, int& x, int& y);
    bool toDesktop(long screenX, long screenY, long& x, long& y) const;
    void pointerNow(long& x, long& y);
    void sendButton(InputSink::Button b, bool down, long x, long y);
    void xButton(unsigned long xWindow, unsigned xButton, bool down, int rootX, int rootY);
    void button(InputSink::Button b, bool down, long x, long y, HostWindow* hw);
    void notePress(InputSink::Button b, long x, long y, HostWindow* hw);
    bool startWmMove();
    void followWmMove();
    void lookAtWorkArea();

    // Any thread.
    void post(std::function<void()> task);
    void wake();

    InputSink& input_;
    WindowSource* const source_;  // null for the desktop presenter
    gpi::DesktopSurface* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::thread thread_;
    SdlDisplay display_;  // written before open() returns

    std::atomic<bool> stop_{false};
    std::atomic<bool> wakePending_{false};
    std::atomic<uint32_t> wakeEvent_{0};
    std::atomic<uint64_t> windowsChanges_{0};

    // Guards pushing events against SDL shutting down.
    std::mutex sdlMutex_;
    bool sdlAlive_ = false;

    std::mutex stateMutex_;
    std::condition_variable stateCv_;
    std::deque<std::function<void()>> tasks_;
    uint64_t presentedGeneration_ = 0;
    uint64_t appliedWindowsChanges_ = 0;
    bool presentedOnce_ = false;
    bool threadDone_ = false;

    // Presenter thread only.
    std::unique_ptr<HostWindow> desktopWindow_;
    std::map<unsigned long, std::unique_ptr<HostWindow>> windows_;  // by PM window
    std::vector<ShownWindow> applied_;  // what the windows show, front to back
    std::map<unsigned long, Clock::time_point> placeChecks_;  // moved by the host: look again then
    std::map<unsigned long, std::vector<ScreenRect>> followed_;  // where PM windows were told to follow the host
    long displayX_ = 0, displayY_ = 0;
    int scale_ = 1;
    Display* x_ = nullptr;       // a connection of its own to the X server, or null
    bool wmMoves_ = false;       // a window manager moves windows on request
    struct WmMove {
        unsigned long id = 0;    // the PM window being moved; 0: none
        unsigned buttonBit = 0;  // of the button that started it
        InputSink::Button button = InputSink::Button::Left;
        int rootX = 0, rootY = 0;      // where it went down
        int originX = 0, originY = 0;  // the host window's place when the move began
    } wmMove_, wmPress_;  // the move under way; a press on a title bar that may start one
    bool haveRoot_ = false;  // the next mouse event's place on the screen, from X
    int rootX_ = 0, rootY_ = 0;
    bool pointerSent_ = false;
    long pointerX_ = 0, pointerY_ = 0;  // where the window manager last had the pointer
    Clock::time_point nextWorkAreaLook_{};
    std::string title_;  // of windows without a title of their own
    SDL_Surface* icon_ = nullptr;
    std::vector<uint32_t> iconPixels_;
    bool needFullUpload_ = true;
    uint64_t syncedWindowsChanges_ = 0;  // the count as of the last look at the windows
    Clock::time_point ownFocusUntil_{};
    std::chrono::microseconds frame_{16667};  // one display refresh
    Clock::time_point lastFrame_{};
    Clock::time_point lastCloseRequest_{};
};

}  // namespace os2::host
