// Helpers shared by the web research tool tests: a scripted chat client, a latch that
// orders concurrent work without timers, and error capture.
#pragma once

#include "Agent/AgentError.hpp"
#include "Agent/AgentToolContext.hpp"
#include "LLM/LLMChatClient.hpp"
#include "Platform/CodingError.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace tolvin::testing {

// Answers each request with the script's reply for its user text; records every request
// and whether it was streamed. Safe from several threads.
class ScriptedChatClient final : public LLMChatClient {
public:
    struct Reply {
        // Thinking chunks reported before the answer on a streamed request.
        std::vector<std::string> thinking;
        // The answer's raw text; thrown instead when `failure` is set.
        std::string rawText;
        std::function<void()> failure;
    };
    using Script = std::function<Reply(const ChatRequest& request, bool streamed, int attempt)>;

    explicit ScriptedChatClient(Script script) : m_script(std::move(script)) { }

    ChatResponse sendChat(const ChatRequest& request, std::stop_token) const override { return answer(request, false, {}); }
    ChatResponse sendChatStream(const ChatRequest& request, const StreamHandler& onEvent, std::stop_token) const override
    {
        return answer(request, true, onEvent);
    }

    struct Sent {
        ChatRequest request;
        bool streamed = false;
    };
    std::vector<Sent> sent() const
    {
        const std::lock_guard lock(m_mutex);
        return m_sent;
    }

    // The user text of a request.
    static std::string userText(const ChatRequest& request) { return request.messages.back().content; }

private:
    ChatResponse answer(const ChatRequest& request, bool streamed, const StreamHandler& onEvent) const
    {
        int attempt = 0;
        {
            const std::lock_guard lock(m_mutex);
            for (const auto& earlier : m_sent)
                attempt += userText(earlier.request) == userText(request) ? 1 : 0;
            m_sent.push_back({ request, streamed });
        }
        const Reply reply = m_script(request, streamed, attempt);
        if (streamed) {
            for (const auto& text : reply.thinking)
                onEvent(LLMStreamChunk { .kind = LLMStreamChunk::Kind::thinking, .text = text });
        }
        if (reply.failure)
            reply.failure();
        return ChatResponse { .rawText = reply.rawText };
    }

    Script m_script;
    mutable std::mutex m_mutex;
    mutable std::vector<Sent> m_sent;
};

// Opens once; every wait returns after that. Orders work on several threads without timers.
class Gate {
public:
    void open()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_isOpen = true;
        }
        m_opened.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_opened.wait(lock, [this] { return m_isOpen; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_isOpen = false;
};

// The message of the AgentError::invalidPlan that `action` throws.
template<typename Action>
std::string invalidPlanMessage(Action&& action)
{
    try {
        action();
    } catch (const AgentError& error) {
        EXPECT_EQ(error.kind(), AgentError::Kind::invalidPlan);
        return error.message();
    }
    ADD_FAILURE() << "no AgentError was thrown";
    return {};
}

// The first entry of a result's "errors" or "results" list.
inline const AnyCodableValue& firstError(const AnyCodableValue& result)
{
    return *(*result["errors"])[0];
}
inline const AnyCodableValue& firstResult(const AnyCodableValue& result)
{
    return *(*result["results"])[0];
}

inline AgentToolContext contextWithThinking(AgentToolContext::ThinkingHandler handler)
{
    auto context = AgentToolContext::forIsolatedCall();
    context.thinkingHandler = std::move(handler);
    return context;
}

} // namespace tolvin::testing
