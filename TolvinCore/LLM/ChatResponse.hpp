// A language model's answer as the LLM client hands it back.
#pragma once

#include "Platform/AnyCodableValue.hpp"

#include <optional>
#include <string>

namespace tolvin {

struct ChatResponse {
    // The answer text as the provider gave it; for a stream, the response chunks joined.
    std::string rawText;
    // JSON text the parser found for the answer.
    std::optional<std::string> jsonText {};
    // A value the provider returned already parsed.
    std::optional<AnyCodableValue> parsedObject {};
    // The provider's finish reason; "done" for a stream that ended with its end marker
    // and named none.
    std::optional<std::string> finishReason {};
};

} // namespace tolvin
