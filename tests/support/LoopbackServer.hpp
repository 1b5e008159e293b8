// An HTTP server on 127.0.0.1 at a free port, serving from its own thread for one test.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace tolvin::testing {

class LoopbackServer {
public:
    // `addRoutes` registers the handlers before the first request can reach them.
    explicit LoopbackServer(const std::function<void(httplib::Server&)>& addRoutes)
    {
        addRoutes(m_server);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        if (m_port < 0)
            throw std::runtime_error("the loopback server found no free port");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // stop() is ignored until the server runs, so wait for that before anything can stop it.
        while (!m_server.is_running())
            std::this_thread::yield();
    }

    // Lets held handlers finish, then stops the server.
    ~LoopbackServer()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_isShuttingDown = true;
        }
        m_released.notify_all();
        m_server.stop();
        m_thread.join();
    }

    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return m_port; }
    std::string url(std::string_view path) const { return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path); }

    // For handlers that must not answer (yet): blocks until the server shuts down at the
    // end of the test, which bounds every wait without a timer.
    void holdUntilShutdown()
    {
        std::unique_lock lock(m_mutex);
        m_released.wait(lock, [this] { return m_isShuttingDown; });
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_isShuttingDown = false;
};

} // namespace tolvin::testing
