// The owner's side of a queue: the elements, and an I/O thread that accepts
// the writers' connections and turns their packets into elements.
#pragma once

#include <os2/bsedos.h>

#include "dos/unique_fd.h"

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace os2::dos {

class QueueServer {
public:
    // order: QUE_FIFO, QUE_LIFO or QUE_PRIORITY (QUE_CONVERT_ADDRESS ignored).
    static APIRET create(const std::string& upperName, ULONG order,
                         std::shared_ptr<QueueServer>& out);
    ~QueueServer();
    QueueServer(const QueueServer&) = delete;
    QueueServer& operator=(const QueueServer&) = delete;

    // Stops the I/O thread, removes the socket, wakes waiting readers.
    void close();

    APIRET write(PID pid, ULONG request, ULONG cbData, void* data, ULONG priority);
    APIRET read(REQUESTDATA* request, ULONG* cbData, void** data, ULONG element, bool wait,
                BYTE* priority);
    ULONG count();
    void purge();

private:
    struct Element {
        PID pid = 0;
        ULONG request = 0;
        ULONG cbData = 0;
        void* data = nullptr;
        BYTE priority = 0;
        bool mapped = false;  // a block mapped here on arrival; freed if purged
    };

    struct Client {
        UniqueFd fd;
        pid_t pid;
    };

    // How long accepting rests after running out of descriptors: from 10 ms,
    // doubling up to a quarter second, until an accept succeeds.
    class AcceptPause {
    public:
        int remainingMs() const;  // 0: accept now
        void lengthen();
        void clear();

    private:
        static constexpr std::chrono::milliseconds kFirst{10};
        static constexpr std::chrono::milliseconds kLongest{250};
        std::chrono::milliseconds length_{0};
        std::chrono::steady_clock::time_point until_;
    };

    QueueServer(UniqueFd listener, std::string path, ino_t inode, ULONG order);
    void push(Element element);
    void run();
    void acceptClient(std::vector<Client>& clients, AcceptPause& pause);
    void receive(int socket, pid_t peer, bool& keep);
    static void release(Element& element);

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Element> elements_;
    bool closed_ = false;
    ULONG order_;
    UniqueFd listener_;
    UniqueFd wake_;
    std::string path_;
    ino_t inode_;
    std::thread io_;
};

}  // namespace os2::dos
