// What the LLM client sends: the conversation and the generation settings of one request.
#pragma once

#include "LLM/ChatMessage.hpp"
#include "LLM/LLMConfiguration.hpp"
#include "Platform/AnyCodableValue.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tolvin {

struct ChatRequest {
    // Provider-side tools; each API names them in its own way.
    enum class Tool { webSearchPreview, webSearch, urlContext };

    struct ResponseFormat {
        // The answer must be JSON that follows `schema`.
        struct JsonSchema {
            std::string name;
            JsonObject schema;
            bool strict = false;
            bool operator==(const JsonSchema&) const = default;
        };
        // Plain text, asked for explicitly.
        struct Text {
            bool operator==(const Text&) const = default;
        };
        using Kind = std::variant<JsonSchema, Text>;

        Kind kind;

        static ResponseFormat text() { return { Text {} }; }
        static ResponseFormat jsonSchema(std::string name, JsonObject schema, bool strict)
        {
            return { JsonSchema { std::move(name), std::move(schema), strict } };
        }

        const JsonSchema* schema() const { return std::get_if<JsonSchema>(&kind); }
        bool isText() const { return std::holds_alternative<Text>(kind); }
        bool operator==(const ResponseFormat&) const = default;
    };

    // Oldest first.
    std::vector<ChatMessage> messages;
    // Absent leaves the provider's default.
    std::optional<double> temperature {};
    std::optional<int64_t> maxTokens {};
    // Whether the provider is asked to stream; the streaming send sets it on its own copy.
    bool stream = false;
    std::optional<ResponseFormat> responseFormat {};
    std::vector<Tool> responseTools {};
    // Absent lets the client derive a key from a leading system message.
    std::optional<std::string> promptCacheKey {};
    // Overrides the configuration's API type on remote providers.
    std::optional<LLMConfiguration::APIType> apiType {};
    std::optional<std::string> reasoningEffort {};
    std::optional<std::string> reasoningSummary {};
    // Seconds of idle time allowed; absent uses the transport's default.
    std::optional<double> timeoutInterval {};
};

} // namespace tolvin
