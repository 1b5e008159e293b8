// A streamed LLM chunk as the pipeline reports it to its listeners: the chunk plus the
// pipeline node whose request produced it.
#pragma once

#include "LLM/LLMStreamChunk.hpp"
#include "Platform/Uuid.hpp"

#include <optional>
#include <string>

namespace tolvin {

struct LLMStreamEvent {
    enum class Kind { thinking, response, done };

    Uuid nodeID;
    std::string nodeName;
    Kind kind = Kind::response;
    std::string text;
    std::optional<std::string> finishReason {};

    // The chunk's kind, text and finish reason, unchanged.
    static LLMStreamEvent fromChunk(const LLMStreamChunk& chunk, Uuid nodeID, std::string nodeName);

    bool operator==(const LLMStreamEvent&) const = default;
};

} // namespace tolvin
