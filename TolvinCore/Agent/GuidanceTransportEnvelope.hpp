// Finds the JSON payloads of the guided-chat tools that outside agents leave in their
// visible answers, removes them, and recognises text that held nothing else.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tolvin {

// A payload is an outermost balanced JSON object, bare or in a fenced code block, whose
// "tool" names a guided-chat tool and that has an "ok" member. Every operation is safe
// from any thread and never fails.
struct GuidanceTransportEnvelope {
    GuidanceTransportEnvelope() = delete;

    static constexpr std::array<std::string_view, 3> guidanceTools {
        "ask_user", "propose_options", "invoke_html_public_function"
    };
    // Words that count as transport chatter once a payload has been removed.
    static constexpr std::array<std::string_view, 22> transportResidueTokens {
        "ack", "acknowledgement", "acknowledgment", "chat", "chatid", "chat_id", "guidance",
        "json", "message", "messageid", "message_id", "metadata", "ok", "options", "payload",
        "propose", "response", "result", "status", "tool", "transport", "user"
    };
    // Results are cached by exact input text, up to this many entries.
    static constexpr size_t cacheLimit = 1024;

    // The text without payloads, its layout tidied (line ends, trailing blanks, runs of
    // blank lines and of spaces), fenced code blocks kept as they are; empty when nothing
    // but payloads and transport chatter was there.
    static std::string sanitizeVisibleAssistantText(std::string_view text);
    static bool containsPayload(std::string_view text);
    // Whether the text holds a payload and nothing a reader needs besides it.
    static bool isTransportOnlyText(std::string_view text);
};

} // namespace tolvin
