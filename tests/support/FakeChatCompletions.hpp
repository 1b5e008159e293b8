// An OpenAI-compatible chat-completions endpoint on loopback that answers the link
// preview pipeline as a model would: the classification request with "article", the
// preview request with the title, summary and address of the page it was sent and one
// field that only the model's answer has: the publication, `publication`. It keeps every request
// body and the Authorization header, so a test can tell that the configured provider,
// and only it, was asked.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Environment.hpp"
#include "support/LoopbackServer.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tolvin::testing {

class FakeChatCompletions {
public:
    struct Request {
        std::string authorization;
        AnyCodableValue body;
    };

    static constexpr const char* model = "fake-preview-model";
    static constexpr const char* apiKey = "loopback-test-key";
    static constexpr const char* publication = "Coastal Notes";

    FakeChatCompletions()
        : m_server(std::make_unique<LoopbackServer>([this](httplib::Server& server) {
            server.Post("/v1/chat/completions", [this](const httplib::Request& request, httplib::Response& response) {
                answer(request, response);
            });
        }))
    {
    }

    std::string baseURL() const { return m_server->url("/v1"); }

    // The variables that configure this endpoint as the one remote provider.
    EnvironmentMap environment() const
    {
        return { { "Tolvin_LLM_PROVIDER", "remote" }, { "Tolvin_LLM_MODEL", model }, { "Tolvin_LLM_URL", baseURL() },
            { "Tolvin_LLM_API_TYPE", "chat_completions" }, { "Tolvin_LLM_API_KEY", apiKey } };
    }

    std::vector<Request> requests() const
    {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    // The text of the request's last user message.
    static std::string userText(const AnyCodableValue& body)
    {
        const JsonObject* root = body.objectValue();
        const AnyCodableValue* messages = root ? root->find("messages") : nullptr;
        std::string text;
        if (messages && messages->arrayValue()) {
            for (const auto& message : *messages->arrayValue()) {
                const JsonObject* fields = message.objectValue();
                const AnyCodableValue* role = fields ? fields->find("role") : nullptr;
                const AnyCodableValue* content = fields ? fields->find("content") : nullptr;
                if (role && role->stringValue() && *role->stringValue() == "user" && content && content->stringValue())
                    text = *content->stringValue();
            }
        }
        return text;
    }

    static std::string member(const AnyCodableValue& page, std::string_view key)
    {
        const JsonObject* fields = page.objectValue();
        const AnyCodableValue* value = fields ? fields->find(key) : nullptr;
        return value && value->stringValue() ? *value->stringValue() : std::string();
    }

    static JsonObject previewOf(const AnyCodableValue& page)
    {
        const std::string summary = member(page, "summary");
        const std::string address = member(page, "url");
        return JsonObject {
            { "title", member(page, "title") },
            { "summary", summary.empty() ? AnyCodableValue() : AnyCodableValue(summary) },
            { "url", address },
            { "image", AnyCodableValue() },
            { "additional_images", JsonArray {} },
            { "source", JsonObject { { "domain", "127.0.0.1" }, { "site_name", AnyCodableValue() }, { "favicon", AnyCodableValue() } } },
            { "category", "article" },
            { "fields", JsonArray { JsonObject { { "key", "publication" }, { "value", publication }, { "list", AnyCodableValue() } } } },
            { "extras", JsonArray {} },
        };
    }

    void answer(const httplib::Request& request, httplib::Response& response)
    {
        AnyCodableValue body;
        try {
            body = AnyCodableValue::parse(request.body);
        } catch (const std::exception&) {
            response.status = 400;
            return;
        }
        {
            const std::lock_guard lock(m_mutex);
            m_requests.push_back({ request.get_header_value("Authorization"), body });
        }
        const std::string text = userText(body);
        constexpr std::string_view pagePrefix = "Page:\n";
        constexpr std::string_view classificationMark = "\n\nClassification:";
        JsonObject content;
        if (text.starts_with(pagePrefix) && text.find(classificationMark) != std::string::npos) {
            const auto end = text.find(classificationMark);
            try {
                content = previewOf(AnyCodableValue::parse(text.substr(pagePrefix.size(), end - pagePrefix.size())));
            } catch (const std::exception&) {
                response.status = 400;
                return;
            }
        } else {
            content = JsonObject { { "page_type", "article" }, { "confidence", 0.9 }, { "subtags", JsonArray {} }, { "context_tags", JsonArray {} } };
        }
        const JsonObject reply {
            { "id", "chatcmpl-loopback" },
            { "object", "chat.completion" },
            { "model", model },
            { "choices",
                JsonArray { JsonObject { { "index", 0 },
                    { "message", JsonObject { { "role", "assistant" }, { "content", AnyCodableValue(content).serialized() } } },
                    { "finish_reason", "stop" } } } },
        };
        response.set_content(AnyCodableValue(reply).serialized(), "application/json");
    }

    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
    // Last, so that it stops serving before the requests it writes go.
    std::unique_ptr<LoopbackServer> m_server;
};

} // namespace tolvin::testing
