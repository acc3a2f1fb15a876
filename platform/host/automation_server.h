// The automation server: a thread in the program that takes commands, one
// per line, on a Unix socket and answers each (see automation_text.h for
// the framing and automation_command.h for the commands). Every client has
// a thread of its own, so one that stays silent holds up no other; each
// client's replies come in the order of its commands.
#pragma once

#include <memory>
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

    // Ends the threads (without hanging) and removes the socket.
    void stop();
    // Removes the socket file only; safe at any time.
    void removeSocket();

    const std::string& path() const { return path_; }
    ino_t inode() const { return inode_; }

    // Clients served at once; one more is told so and closed.
    static constexpr int kMaxClients = 8;

private:
    struct Shared;  // what the threads use; outlives the server if a thread is stuck

    AutomationServer(std::string path, ino_t inode, std::shared_ptr<Shared> shared);
    static void run(std::shared_ptr<Shared> shared);
    static void serve(std::shared_ptr<Shared> shared, int client);

    const std::string path_;
    const ino_t inode_;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace os2::host
