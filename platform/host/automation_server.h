// The automation server: a thread in the program that takes commands, one
// per line, on a Unix socket and answers each (see automation_text.h for
// the framing and automation_command.h for the commands).
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>

namespace os2::host {

class AutomationServer {
public:
    // Listens on path (mode 0600). Refuses a path that exists and is not a
    // socket, or a socket another process still serves; a stale one is replaced.
    static std::unique_ptr<AutomationServer> start(const std::string& path, std::string* error);
    ~AutomationServer();

    // Ends the thread (without hanging) and removes the socket.
    void stop();
    // Removes the socket file only; safe at any time.
    void removeSocket();

    const std::string& path() const { return path_; }
    ino_t inode() const { return inode_; }

private:
    AutomationServer(std::string path, int listenFd, int stopRead, int stopWrite, ino_t inode);
    void run();
    void serve(int client);
    bool waitReadable(int fd);

    const std::string path_;
    const int listenFd_;
    const int stopRead_;
    const int stopWrite_;
    const ino_t inode_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool done_ = false;
};

}  // namespace os2::host
