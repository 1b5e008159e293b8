#include "Pipeline/LLMStreamEvent.hpp"

namespace tolvin {

namespace {

LLMStreamEvent::Kind eventKind(LLMStreamChunk::Kind kind)
{
    switch (kind) {
    case LLMStreamChunk::Kind::thinking:
        return LLMStreamEvent::Kind::thinking;
    case LLMStreamChunk::Kind::response:
        return LLMStreamEvent::Kind::response;
    case LLMStreamChunk::Kind::done:
        break;
    }
    return LLMStreamEvent::Kind::done;
}

} // namespace

LLMStreamEvent LLMStreamEvent::fromChunk(const LLMStreamChunk& chunk, Uuid nodeID, std::string nodeName)
{
    return { nodeID, std::move(nodeName), eventKind(chunk.kind), chunk.text, chunk.finishReason };
}

} // namespace tolvin
