// What the sharing tests share: a loopback share service that answers from a script and
// records every request, card builders and a client wired to a temporary settings file.
#pragma once

#include "Model/Models/CanvasCard.hpp"
#include "Model/Models/CardData.hpp"
#include "Model/Services/Sharing/ShareServiceClient.hpp"

#include "Platform/AnyCodableValue.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Http.hpp"
#include "Platform/UserDefaults.hpp"
#include "support/LoopbackServer.hpp"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop::testing {

// A copy of one POST, taken in the handler so that tests can read it after the server has dropped
// its own request object.
struct RecordedRequest {
    std::string method;
    std::string path;
    // A multimap, so a key sent twice keeps both of its values.
    std::multimap<std::string, std::string> query;
    // In the order received, names as sent. The server percent-decodes header values
    // once: a "%41" that arrives means "%2541" was sent.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // Scans in the order received and gives the first match, so a repeated header yields its
    // earliest value. None means the header was absent, which differs from one sent empty.
    std::optional<std::string> header(std::string_view name) const
    {
        for (const auto& [key, value] : headers) {
            if (equalsIgnoringASCIICase(key, name))
                return value;
        }
        return std::nullopt;
    }
    // Parses the body afresh on each call, so a test that reads several fields should keep the
    // result.
    AnyCodableValue json() const { return AnyCodableValue::parse(body); }
};

// With the status defaulting to 200, a responder needs to name a status only for other outcomes.
// The body goes out labelled as JSON whatever it holds.
struct ScriptedAnswer {
    int status = 200;
    std::string body;
};

// Answers every POST with what the responder gives for it; the default responder plays
// a service that grants every upload, stores every part and creates every share.
class ScriptedShareServer {
public:
    using Responder = std::function<std::optional<ScriptedAnswer>(const RecordedRequest&, size_t index)>;

    // The pattern matches any path, so a POST to an unknown one is still recorded and gets the 404
    // of defaultAnswer. The handlers keep this pointer, so the object has to stay where it was
    // built.
    ScriptedShareServer()
        : m_server([this](httplib::Server& server) {
            server.Post(".*", [this](const httplib::Request& request, httplib::Response& response) { answer(request, response); });
        })
    {
    }

    std::string baseURL() const { return m_server.url(""); }

    // Consulted first; returning none falls back to the default service.
    void setResponder(Responder responder)
    {
        // The handler reads the responder on a server thread while the test may be setting it.
        const std::lock_guard lock(m_mutex);
        m_responder = std::move(responder);
    }

    // Returns a copy made under the lock, so a test can walk it while further requests arrive.
    std::vector<RecordedRequest> requests()
    {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }
    std::vector<RecordedRequest> requests(std::string_view path)
    {
        std::vector<RecordedRequest> matching;
        // Moving out is harmless here, as requests() gave a copy and the recorded list keeps its
        // entries.
        for (auto& request : requests()) {
            if (request.path == path)
                matching.push_back(std::move(request));
        }
        return matching;
    }

    // The default service's answers.
    ScriptedAnswer defaultAnswer(const RecordedRequest& request) const
    {
        // The answer echoes the request: a mediaId of "m1" gives the token "client-m1". Both
        // fields must be present as strings. The blob address leads back to this server, so the
        // upload that follows lands in the "/blob/mpu" branch.
        if (request.path == "/api/share/media-token") {
            const auto body = request.json();
            return { 200,
                AnyCodableValue(JsonObject {
                                    { "ok", true },
                                    { "clientToken", "client-" + *body["mediaId"]->stringValue() },
                                    { "pathname", "shares/" + *body["originalPath"]->stringValue() },
                                    { "blobApiBaseUrl", m_server.url("/blob") },
                                })
                    .serialized() };
        }
        // One path serves the three steps of a multipart upload, told apart by a header. An absent
        // or unknown action falls through to the 404 at the end.
        if (request.path == "/blob/mpu") {
            const std::string action = request.header("x-mpu-action").value_or("");
            // The key holds a space and a literal "%41", so a client that returns it in a header
            // without encoding it is found out: only "%2541" arrives as "%41" again.
            if (action == "create")
                return { 200, R"({"key":"shares/a key/%41/)" + request.query.find("pathname")->second + R"(","uploadId":"upload-1"})" };
            // The quotes belong to the etag's value: part 2 yields "etag-2" with its quotation
            // marks, which the JSON escapes carry.
            if (action == "upload")
                return { 200, R"({"etag":"\"etag-)" + request.header("x-mpu-part-number").value_or("?") + R"(\""})" };
            if (action == "complete") {
                const std::string pathname = request.query.find("pathname")->second;
                return { 200,
                    AnyCodableValue(JsonObject { { "url", "https://blob.example/" + pathname }, { "pathname", pathname }, { "contentType", "x" } })
                        .serialized() };
            }
        }
        if (request.path == "/api/share/create")
            return { 201, R"({"ok":true,"shareToken":"share-1","url":"https://tolvin.example/s/share-1","action":"created"})" };
        if (request.path == "/api/share/list")
            return { 200, R"({"ok":true,"shares":[]})" };
        if (request.path == "/api/share/revoke")
            return { 200, R"({"ok":true})" };
        return { 404, "unscripted" };
    }

private:
    void answer(const httplib::Request& request, httplib::Response& response)
    {
        RecordedRequest recorded { .method = request.method, .path = request.path, .query = {}, .headers = {}, .body = request.body };
        for (const auto& [name, value] : request.params)
            recorded.query.emplace(name, value);
        for (const auto& [name, value] : request.headers)
            recorded.headers.emplace_back(name, value);
        Responder responder;
        size_t index = 0;
        {
            // Taking the index and storing the request under one lock keeps the index equal to the
            // position in the list, even when parts are uploaded in parallel.
            const std::lock_guard lock(m_mutex);
            index = m_requests.size();
            m_requests.push_back(recorded);
            responder = m_responder;
        }
        // Called outside the lock, so a responder may itself call requests() or setResponder()
        // without a deadlock. Its own request is already recorded by then.
        std::optional<ScriptedAnswer> scripted = responder ? responder(recorded, index) : std::nullopt;
        const ScriptedAnswer chosen = scripted ? *scripted : defaultAnswer(recorded);
        response.status = chosen.status;
        response.set_content(chosen.body, "application/json");
    }

    std::mutex m_mutex;
    std::vector<RecordedRequest> m_requests;
    Responder m_responder;
    // Declared last, so it is built after the mutex, list and responder its handler uses, and
    // destroyed before them.
    tolvin::testing::LoopbackServer m_server;
};

// A token source that counts its reads.
class FixedTokenSource final : public ShareAccessTokenSource {
public:
    explicit FixedTokenSource(std::optional<std::string> token) : m_token(std::move(token)) { }
    std::optional<std::string> readToken() override
    {
        ++reads;
        return m_token;
    }
    // Atomic, so the count holds even when tokens are read off the test's thread.
    std::atomic<int> reads = 0;

private:
    std::optional<std::string> m_token;
};

// A client of the scripted server over a temporary settings file, with a fixed clock.
struct ShareClientHarness {
    // Members are initialised in the order they are declared, so the server, settings and HTTP
    // client already exist when the client is built from them. The device id callback keeps this
    // pointer, which ties the harness to its place.
    explicit ShareClientHarness(std::optional<std::string> token = "secret-token")
        : tokens(std::make_shared<FixedTokenSource>(std::move(token)))
        , client(
              ShareServiceConfiguration { .baseURL = server.baseURL(), .publicShareBaseURL = "https://tolvin.example" },
              http, tokens,
              [this] {
                  ++deviceIdReads;
                  return std::string("device-1");
              },
              defaults, [] { return DateTime::parseISO8601("2026-01-31T09:15:00Z").value(); })
    {
    }

    ScriptedShareServer server;
    TemporaryDirectory folder { "tolvin-share" };
    UserDefaults defaults { folder.path() / "settings.json" };
    const HttpClient http { HttpClient::Options { .proxy = "" } };
    std::shared_ptr<FixedTokenSource> tokens;
    std::atomic<int> deviceIdReads = 0;
    ShareServiceClient client;
};

inline SharedCanvasCard placed(CardData card, std::optional<Uuid> parent = std::nullopt, Point position = {})
{
    CanvasCard canvasCard(std::move(card), position, parent);
    return makeSharedCard(std::move(canvasCard));
}

inline CardData folderCard(std::string title = "Folder") { return CardData::create(CardKind::folder, std::move(title)); }
inline CardData textCard(std::string markdown, std::string title = "Text")
{
    return CardData::create(CardKind::richText, std::move(title), { .richText = std::move(markdown) });
}

// Turns the expected failure into text that can be compared. The closing sentinel makes a missing
// exception show up as a mismatch; anything not derived from std::exception passes through.
inline std::string messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

} // namespace tolvin::desktop::testing
