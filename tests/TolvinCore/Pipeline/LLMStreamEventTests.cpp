/*
 * Checks that turning a stream chunk into an event keeps the chunk's kind and strings and adds the
 * node's ID and name.
 */
#include "LLM/LLMStreamChunk.hpp"
#include "Pipeline/LLMStreamEvent.hpp"
#include "Platform/Uuid.hpp"

#include <gtest/gtest.h>

using namespace tolvin;

TEST(LLMStreamEventTest, EventsCarryTheChunkUnchangedWithTheirNode)
{
    const Uuid node = *Uuid::fromString("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    const LLMStreamChunk chunk { LLMStreamChunk::Kind::done, "", "stop" };
    const auto event = LLMStreamEvent::fromChunk(chunk, node, "Summarise");
    EXPECT_EQ(event, (LLMStreamEvent { node, "Summarise", LLMStreamEvent::Kind::done, "", "stop" }));
    EXPECT_EQ(event, LLMStreamEvent::fromChunk(chunk, node, "Summarise"));
    // The thinking kind must map to its own counterpart, not to a common default.
    EXPECT_EQ(LLMStreamEvent::fromChunk({ LLMStreamChunk::Kind::thinking, "hm" }, node, "n").kind, LLMStreamEvent::Kind::thinking);
}
