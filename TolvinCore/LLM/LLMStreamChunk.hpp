// One piece of a streamed answer as the LLM client reports it while the request runs.
#pragma once

#include <optional>
#include <string>

namespace tolvin {

struct LLMStreamChunk {
    enum class Kind { thinking, response, done };

    Kind kind = Kind::response;
    // Text of this kind new since the previous chunk of the kind; empty for `done`.
    std::string text;
    // Only on `done`, when the answer's finish reason is known.
    std::optional<std::string> finishReason {};

    bool operator==(const LLMStreamChunk&) const = default;
};

} // namespace tolvin
