// A loopback site for the download tests: a typed file, a body without a type, a 404,
// bodies of exactly `limit` bytes and one byte more, a body that never ends and a
// redirect to a file: URL. Counts the requests it gets.
#pragma once

#include "support/LoopbackServer.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::testing {

class DownloadSite {
public:
    // The max_bytes the sized bodies are measured against.
    static constexpr int64_t limit = 1024;

    DownloadSite() = default;
    DownloadSite(const DownloadSite&) = delete;
    DownloadSite& operator=(const DownloadSite&) = delete;

    std::string url(std::string_view path) const { return m_server.url(path); }
    int requests() const { return m_requests; }

private:
    void addRoutes(httplib::Server& routes)
    {
        routes.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
            ++m_requests;
            return httplib::Server::HandlerResponse::Unhandled;
        });
        // Answers with the agent that asked, so a test sees which one did.
        routes.Get("/files/report 2025.pdf", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content("%PDF " + request.get_header_value("User-Agent"), "Text/HTML; charset=UTF-8");
        });
        routes.Get("/plain", [](const httplib::Request&, httplib::Response& response) { response.set_content("plain", ""); });
        routes.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("no such file", "text/plain");
        });
        routes.Get("/exact", [](const httplib::Request&, httplib::Response& response) { response.set_content(std::string(limit, 'x'), "application/octet-stream"); });
        routes.Get("/over", [](const httplib::Request&, httplib::Response& response) { response.set_content(std::string(limit + 1, 'x'), "application/octet-stream"); });
        // Never ends on its own: only the client hanging up stops it.
        routes.Get("/endless", [](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
                const std::string chunk(256, 'z');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        routes.Get("/to-file", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("file:///etc/passwd"); });
    }

    std::atomic<int> m_requests = 0;
    LoopbackServer m_server { [this](httplib::Server& routes) { addRoutes(routes); } };
};

// Every file below `root` as a sorted relative path: what downloads left there, temporary
// files included.
inline std::vector<std::string> filesUnder(const std::filesystem::path& root)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_directory())
            names.push_back(std::filesystem::relative(entry.path(), root).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace tolvin::testing
