// Loopback stand-ins for the streaming model APIs the two outside agents talk to, playing
// a model that answers each chat turn by running one shell command and then replying:
//   - the Messages API (POST /v1/messages, server-sent events; ANTHROPIC_BASE_URL): a
//     short text, then a tool_use of the "Bash" tool; once the tool's result comes back,
//     the final text;
//   - the Responses API (POST /v1/responses, server-sent events; a model provider's
//     base_url ".../v1"): a function call of the agent's shell tool ("shell",
//     "exec_command" or "shell_command", whichever the request offers, as a login shell);
//     once its output comes back, the final message.
// Requests of other kinds (no shell tool offered) get a plain one-line text.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/JsonWriter.hpp"
#include "support/LoopbackServer.hpp"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tolvin::testing {

class FakeAgentModelAPIs {
public:
    struct Turn {
        // Run by the agent's shell tool.
        std::string command;
        // Said before the tool call, and the reply after it.
        std::string preamble = "I'll add the card with the command-line tool.";
        std::string answer = "Done. The card is on the board.";
    };

    explicit FakeAgentModelAPIs(Turn turn)
        : m_turn(std::move(turn))
        , m_server([this](httplib::Server& server) {
            server.Post(R"(/v1/messages.*)", [this](const httplib::Request& request, httplib::Response& response) {
                serve(request, response, &FakeAgentModelAPIs::messagesEvents);
            });
            server.Post("/v1/responses", [this](const httplib::Request& request, httplib::Response& response) {
                serve(request, response, &FakeAgentModelAPIs::responsesEvents);
            });
        })
    {
    }

    ~FakeAgentModelAPIs()
    {
        release(Stage::turnStart);
        release(Stage::toolOutput);
    }
    FakeAgentModelAPIs(const FakeAgentModelAPIs&) = delete;
    FakeAgentModelAPIs& operator=(const FakeAgentModelAPIs&) = delete;

    // ANTHROPIC_BASE_URL.
    std::string anthropicBaseURL() const { return m_server.url(""); }
    // A Responses-API model provider's base_url.
    std::string openAIBaseURL() const { return m_server.url("/v1"); }

    // The bodies of the model requests so far, in order.
    std::vector<AnyCodableValue> modelRequests() const
    {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }
    // The key each model request came with: its "x-api-key" header, else its
    // "Authorization" header without "Bearer ".
    std::vector<std::string> apiKeys() const
    {
        const std::lock_guard lock(m_mutex);
        return m_apiKeys;
    }
    // The output of each shell command the agent ran, as it sent it back to the model.
    std::vector<std::string> toolOutputs() const
    {
        std::vector<std::string> outputs;
        for (const auto& body : modelRequests()) {
            if (auto output = lastToolOutput(body))
                outputs.push_back(*output);
        }
        return outputs;
    }

    // The command of the tool call, from the next request on.
    void setCommand(std::string command)
    {
        const std::lock_guard lock(m_mutex);
        m_turn.command = std::move(command);
    }
    // The reply after the tool call, from the next request on.
    void setAnswer(std::string answer)
    {
        const std::lock_guard lock(m_mutex);
        m_turn.answer = std::move(answer);
    }

    // The next `count` model requests are refused with HTTP `status` and an error body.
    void failNextRequests(int count, int status = 400)
    {
        const std::lock_guard lock(m_mutex);
        m_failuresLeft = count;
        m_failureStatus = status;
    }
    // The next model request gets no answer until the server shuts down (a run to stop).
    void holdNextRequest()
    {
        const std::lock_guard lock(m_mutex);
        m_holdNext = true;
    }
    size_t heldRequests() const
    {
        const std::lock_guard lock(m_mutex);
        return m_held;
    }
    // From now on a request that brings a tool's output back waits for
    // release(Stage::toolOutput): the turn stays where it is, its first reply streamed and
    // its command run, until then. Stage::turnStart holds the first request of a turn, before
    // the model has said anything.
    enum class Stage { turnStart, toolOutput };
    void hold(Stage stage)
    {
        const std::lock_guard lock(m_mutex);
        m_holds[static_cast<size_t>(stage)] = true;
    }
    void release(Stage stage)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_holds[static_cast<size_t>(stage)] = false;
        }
        m_released.notify_all();
    }
    // Requests now waiting at `stage`.
    size_t waiting(Stage stage) const
    {
        const std::lock_guard lock(m_mutex);
        return m_waiting[static_cast<size_t>(stage)];
    }

    // The text of the last message or input item when it is a tool's result.
    static std::optional<std::string> lastToolOutput(const AnyCodableValue& body)
    {
        if (const auto* messages = arrayAt(body, "messages"); messages && !messages->empty()) {
            const auto* content = arrayAt(messages->back(), "content");
            for (const auto& block : content ? *content : JsonArray {}) {
                if (stringAt(block, "type") == "tool_result")
                    return textOf(block["content"]);
            }
            return std::nullopt;
        }
        if (const auto* input = arrayAt(body, "input"); input && !input->empty() && stringAt(input->back(), "type") == "function_call_output")
            return textOf(input->back()["output"]);
        return std::nullopt;
    }

    // Every text the body holds, at any depth, joined by new lines: for looking up what
    // the agent sent (its history, the instructions).
    static std::string allText(const AnyCodableValue& value)
    {
        std::string text;
        collectText(value, text);
        return text;
    }

private:
    using Events = std::vector<std::pair<std::string, AnyCodableValue>>;

    void serve(const httplib::Request& request, httplib::Response& response,
        Events (FakeAgentModelAPIs::*events)(const AnyCodableValue&, const Turn&) const)
    {
        AnyCodableValue body;
        try {
            body = AnyCodableValue::parse(request.body);
        } catch (const std::exception&) {
            response.status = 400;
            return;
        }
        bool hold = false;
        int failure = 0;
        {
            const std::lock_guard lock(m_mutex);
            m_requests.push_back(body);
            auto key = request.get_header_value("x-api-key");
            if (key.empty()) {
                key = request.get_header_value("Authorization");
                if (key.starts_with("Bearer "))
                    key.erase(0, 7);
            }
            m_apiKeys.push_back(std::move(key));
            hold = std::exchange(m_holdNext, false);
            if (hold)
                ++m_held;
            if (m_failuresLeft > 0) {
                --m_failuresLeft;
                failure = m_failureStatus;
            }
        }
        if (hold) {
            m_server.holdUntilShutdown();
            response.status = 503;
            return;
        }
        {
            const auto stage = static_cast<size_t>(lastToolOutput(body) ? Stage::toolOutput : Stage::turnStart);
            std::unique_lock lock(m_mutex);
            ++m_waiting[stage];
            m_released.wait(lock, [&] { return !m_holds[stage]; });
            --m_waiting[stage];
        }
        if (failure) {
            response.status = failure;
            response.set_content(compact(AnyCodableValue(JsonObject { { "type", "error" },
                                     { "error", JsonObject { { "type", "invalid_request_error" }, { "message", "The fake model refused the request." } } } })),
                "application/json");
            return;
        }
        Turn turn;
        {
            const std::lock_guard lock(m_mutex);
            turn = m_turn;
        }
        std::string stream;
        for (const auto& [name, data] : (this->*events)(body, turn))
            stream += "event: " + name + "\ndata: " + compact(data) + "\n\n";
        response.set_content(stream, "text/event-stream");
    }

    // Every answer's ids are new: an agent that resumes a conversation drops a tool call
    // whose id it has seen before, and would ask again and again.
    std::string nextID(std::string_view prefix) const { return std::string(prefix) + std::to_string(++m_lastID); }

    Events messagesEvents(const AnyCodableValue& body, const Turn& turn) const
    {
        const bool offersBash = hasTool(body, "Bash");
        const bool hasResult = lastToolOutput(body).has_value();
        Events events;
        events.emplace_back("message_start", JsonObject { { "type", "message_start" },
                                                 { "message", JsonObject { { "id", nextID("msg_") }, { "type", "message" }, { "role", "assistant" },
                                                                  { "model", stringAt(body, "model") }, { "content", JsonArray {} },
                                                                  { "stop_reason", nullptr }, { "stop_sequence", nullptr },
                                                                  { "usage", JsonObject { { "input_tokens", 5 }, { "output_tokens", 1 } } } } } });
        const auto textBlock = [&](int index, const std::string& text) {
            events.emplace_back("content_block_start", JsonObject { { "type", "content_block_start" }, { "index", index },
                                                           { "content_block", JsonObject { { "type", "text" }, { "text", "" } } } });
            events.emplace_back("content_block_delta", JsonObject { { "type", "content_block_delta" }, { "index", index },
                                                           { "delta", JsonObject { { "type", "text_delta" }, { "text", text } } } });
            events.emplace_back("content_block_stop", JsonObject { { "type", "content_block_stop" }, { "index", index } });
        };
        std::string stopReason = "end_turn";
        if (offersBash && !hasResult) {
            textBlock(0, turn.preamble);
            const auto input = compact(AnyCodableValue(JsonObject { { "command", turn.command }, { "description", "Add the card" } }));
            events.emplace_back("content_block_start", JsonObject { { "type", "content_block_start" }, { "index", 1 },
                                                           { "content_block", JsonObject { { "type", "tool_use" }, { "id", nextID("toolu_") },
                                                                                    { "name", "Bash" }, { "input", JsonObject {} } } } });
            events.emplace_back("content_block_delta", JsonObject { { "type", "content_block_delta" }, { "index", 1 },
                                                           { "delta", JsonObject { { "type", "input_json_delta" }, { "partial_json", input } } } });
            events.emplace_back("content_block_stop", JsonObject { { "type", "content_block_stop" }, { "index", 1 } });
            stopReason = "tool_use";
        } else {
            textBlock(0, offersBash ? turn.answer : "OK");
        }
        events.emplace_back("message_delta", JsonObject { { "type", "message_delta" },
                                                 { "delta", JsonObject { { "stop_reason", stopReason }, { "stop_sequence", nullptr } } },
                                                 { "usage", JsonObject { { "output_tokens", 10 } } } });
        events.emplace_back("message_stop", JsonObject { { "type", "message_stop" } });
        return events;
    }

    Events responsesEvents(const AnyCodableValue& body, const Turn& turn) const
    {
        AnyCodableValue item;
        if (const auto call = shellCall(body, turn.command); call && !lastToolOutput(body)) {
            item = JsonObject { { "type", "function_call" }, { "id", nextID("fc_") }, { "call_id", nextID("call_") }, { "name", call->first },
                { "arguments", compact(call->second) }, { "status", "completed" } };
        } else {
            const std::string text = call ? turn.answer : "OK";
            item = JsonObject { { "type", "message" }, { "id", nextID("msg_") }, { "role", "assistant" }, { "status", "completed" },
                { "content", JsonArray { AnyCodableValue(JsonObject { { "type", "output_text" }, { "text", text }, { "annotations", JsonArray {} } }) } } };
        }
        const JsonObject started { { "id", nextID("resp_") }, { "object", "response" }, { "status", "in_progress" }, { "output", JsonArray {} } };
        JsonObject completed = started;
        completed.set("status", "completed");
        completed.set("output", JsonArray { item });
        completed.set("usage", JsonObject { { "input_tokens", 5 }, { "input_tokens_details", JsonObject { { "cached_tokens", 0 } } },
                                   { "output_tokens", 5 }, { "output_tokens_details", JsonObject { { "reasoning_tokens", 0 } } }, { "total_tokens", 10 } });
        return {
            { "response.created", JsonObject { { "type", "response.created" }, { "response", started } } },
            { "response.output_item.done", JsonObject { { "type", "response.output_item.done" }, { "output_index", 0 }, { "item", item } } },
            { "response.completed", JsonObject { { "type", "response.completed" }, { "response", completed } } },
        };
    }

    // The shell tool the request offers and the arguments that run the command in a login shell.
    static std::optional<std::pair<std::string, AnyCodableValue>> shellCall(const AnyCodableValue& body, const std::string& command)
    {
        if (hasTool(body, "shell"))
            return std::pair { std::string("shell"),
                AnyCodableValue(JsonObject { { "command", JsonArray { AnyCodableValue("bash"), AnyCodableValue("-lc"), AnyCodableValue(command) } } }) };
        if (hasTool(body, "exec_command"))
            return std::pair { std::string("exec_command"), AnyCodableValue(JsonObject { { "cmd", command }, { "login", true } }) };
        if (hasTool(body, "shell_command"))
            return std::pair { std::string("shell_command"), AnyCodableValue(JsonObject { { "command", command }, { "login", true } }) };
        return std::nullopt;
    }

    static bool hasTool(const AnyCodableValue& body, std::string_view name)
    {
        const auto* tools = arrayAt(body, "tools");
        return tools && std::any_of(tools->begin(), tools->end(), [&](const AnyCodableValue& tool) { return stringAt(tool, "name") == name; });
    }

    static const JsonArray* arrayAt(const AnyCodableValue& value, std::string_view key)
    {
        const auto* member = value[key];
        return member ? member->arrayValue() : nullptr;
    }
    static std::string stringAt(const AnyCodableValue& value, std::string_view key)
    {
        const auto* member = value[key];
        return member && member->stringValue() ? *member->stringValue() : std::string();
    }
    static std::string textOf(const AnyCodableValue* value)
    {
        std::string text;
        if (value)
            collectText(*value, text);
        return text;
    }
    static void collectText(const AnyCodableValue& value, std::string& text)
    {
        if (const auto* string = value.stringValue()) {
            text += *string;
            text += '\n';
        } else if (const auto* array = value.arrayValue()) {
            for (const auto& element : *array)
                collectText(element, text);
        } else if (const auto* object = value.objectValue()) {
            for (const auto& [key, member] : *object)
                collectText(member, text);
        }
    }
    static std::string compact(const AnyCodableValue& value)
    {
        std::string text;
        writeJson(text, value, JsonWriteOptions { .escapeSlashes = false });
        return text;
    }

    Turn m_turn;
    mutable std::mutex m_mutex;
    std::vector<AnyCodableValue> m_requests;
    std::vector<std::string> m_apiKeys;
    int m_failuresLeft = 0;
    int m_failureStatus = 400;
    bool m_holdNext = false;
    size_t m_held = 0;
    bool m_holds[2] = { false, false };
    size_t m_waiting[2] = { 0, 0 };
    std::condition_variable m_released;
    mutable std::atomic<int> m_lastID = 0;
    // Last: its handlers use everything above.
    LoopbackServer m_server;
};

} // namespace tolvin::testing
