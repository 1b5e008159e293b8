// Helpers shared by the LLM client tests: configurations, a direct HTTP session, a
// loopback server that records what it was sent, and chunk collection.
#pragma once

#include "LLM/LLMClient.hpp"
#include "LLM/LLMStreamChunk.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/Http.hpp"
#include "LLMTestSupport.hpp"
#include "support/LoopbackServer.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tolvin::testing {

// Talks to the loopback server whatever proxy the environment names.
inline std::shared_ptr<const HttpClient> directSession()
{
    HttpClient::Options options;
    options.proxy = "";
    return std::make_shared<const HttpClient>(options);
}

// The key is optional so that a test can pass std::nullopt for a configuration without one;
// leaving the argument out gives "sk-test".
inline LLMConfiguration remoteConfiguration(std::string baseURL, LLMConfiguration::APIType apiType, std::optional<std::string> apiKey = "sk-test",
    std::string model = "test-model")
{
    return LLMConfiguration(LLMProvider::remote, std::move(model), url(baseURL), std::move(apiKey), apiType);
}

// Owns copies of everything it holds, so a test can inspect it after the server has finished with
// the request.
struct RecordedRequest {
    std::string method;
    std::string path;
    std::string query;
    httplib::Headers headers;
    std::string body;

    AnyCodableValue json() const { return AnyCodableValue::parse(body); }
    // A missing header and one with an empty value both give an empty string; hasHeader tells them
    // apart. Header names are matched without regard to case, as httplib's header map does.
    std::string header(const std::string& name) const
    {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
    bool hasHeader(const std::string& name) const { return headers.find(name) != headers.end(); }
};

// Records every request it is sent and answers it with the handler registered for its
// path (404 without one).
class RecordingServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    // The pattern ".*" sends POST and GET requests for every path through serve, so those without
    // a registered handler are recorded too.
    RecordingServer()
        : m_server([this](httplib::Server& routes) {
            const auto handle = [this](const httplib::Request& request, httplib::Response& response) { serve(request, response); };
            routes.Post(".*", handle);
            routes.Get(".*", handle);
        })
    {
    }

    // A second registration for the same path replaces the first, which lets a test change the
    // answer between two requests. The lock is needed because server threads look handlers up in
    // the same map.
    void on(const std::string& path, Handler handler)
    {
        const std::lock_guard lock(m_mutex);
        m_handlers[path] = std::move(handler);
    }

    // Answers `path` with `body` and `contentType`, status `status`.
    void reply(const std::string& path, std::string body, std::string contentType = "application/json", int status = 200)
    {
        // Captures by value: the handler runs long after this call has returned, and may run
        // several times.
        on(path, [=](const httplib::Request&, httplib::Response& response) {
            response.status = status;
            response.set_content(body, contentType);
        });
    }

    std::string url(std::string_view path) const { return m_server.url(path); }
    LoopbackServer& server() { return m_server; }

    // Returns a copy, so the caller can walk through it without the lock while the server goes on
    // recording.
    std::vector<RecordedRequest> requests() const
    {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }
    // Needs at least one recorded request, as back() on an empty vector is undefined.
    RecordedRequest lastRequest() const
    {
        const std::lock_guard lock(m_mutex);
        return m_requests.back();
    }
    size_t requestCount(const std::string& path) const
    {
        const std::lock_guard lock(m_mutex);
        return static_cast<size_t>(std::count_if(m_requests.begin(), m_requests.end(), [&](const RecordedRequest& request) { return request.path == path; }));
    }

private:
    void serve(const httplib::Request& request, httplib::Response& response)
    {
        // The handler is copied out under the lock and run after it is released. Some handlers
        // block until the server shuts down, and holding the mutex meanwhile would block every
        // other request and every reader.
        Handler handler;
        {
            const std::lock_guard lock(m_mutex);
            std::string query;
            // Rebuilds the query from the parsed parameters: "?alt=sse" becomes "alt=sse", and no
            // parameters give an empty string.
            for (const auto& [name, value] : request.params)
                query += (query.empty() ? "" : "&") + name + "=" + value;
            // Recorded before any answer goes out, so a test that has its reply is sure to find
            // the request here.
            m_requests.push_back({ request.method, request.path, query, request.headers, request.body });
            const auto found = m_handlers.find(request.path);
            if (found != m_handlers.end())
                handler = found->second;
        }
        if (!handler) {
            response.status = 404;
            return;
        }
        handler(request, response);
    }

    // Guards m_handlers and m_requests; mutable so that the const readers can lock it.
    mutable std::mutex m_mutex;
    std::map<std::string, Handler> m_handlers;
    std::vector<RecordedRequest> m_requests;
    // Must stay the last member. It is then built after the mutex, map and vector that its routes
    // use, and destroyed before them.
    LoopbackServer m_server;
};

// Serves `pieces` as one chunked "text/event-stream" body, each piece its own write.
inline RecordingServer::Handler eventStream(std::vector<std::string> pieces, std::string contentType = "text/event-stream")
{
    return [pieces = std::move(pieces), contentType](const httplib::Request&, httplib::Response& response) {
        // The provider is called after the handler has returned, so it holds its own copy of the
        // pieces. The handler keeps its copy too and can answer again.
        response.set_chunked_content_provider(contentType, [pieces](size_t, httplib::DataSink& sink) {
            for (const auto& piece : pieces)
                sink.write(piece.data(), piece.size());
            sink.done();
            return true;
        });
    };
}

// Collects streamed chunks in arrival order. The handler refers to this object, so the recorder
// must outlive the call it is passed to and must not be moved meanwhile. Chunks of later calls are
// added to the earlier ones.
class ChunkRecorder {
public:
    LLMChatClient::StreamHandler handler()
    {
        return [this](const LLMStreamChunk& chunk) { chunks.push_back(chunk); };
    }
    // "thinking:text", "response:text", "done:reason" (or "done:-").
    std::vector<std::string> summary() const
    {
        std::vector<std::string> lines;
        for (const auto& chunk : chunks) {
            switch (chunk.kind) {
            case LLMStreamChunk::Kind::thinking:
                lines.push_back("thinking:" + chunk.text);
                break;
            case LLMStreamChunk::Kind::response:
                lines.push_back("response:" + chunk.text);
                break;
            case LLMStreamChunk::Kind::done:
                lines.push_back("done:" + chunk.finishReason.value_or("-"));
                break;
            }
        }
        return lines;
    }

    std::vector<LLMStreamChunk> chunks;
};

inline ChatRequest userRequest(std::string text)
{
    return ChatRequest { .messages = { ChatMessage(ChatMessage::Role::user, std::move(text)) } };
}

inline std::string chatCompletionsReply(std::string text, std::string finishReason = "stop")
{
    // Holds one choice with just the text and the finish reason, in the shape of a chat
    // completions reply.
    return AnyCodableValue(JsonObject {
                               { "choices", JsonArray { JsonObject { { "message", JsonObject { { "content", std::move(text) } } }, { "finish_reason", std::move(finishReason) } } } } })
        .serialized();
}

} // namespace tolvin::testing
