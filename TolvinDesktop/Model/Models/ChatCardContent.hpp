// The content of a chat card: the conversation (the core's chat record) and what the
// application keeps beside it: visibility, draft, agent guide and the identity of a
// dedicated agent.
#pragma once

#include "Canvas/ChatContent.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/ValueEquality.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace tolvin::desktop {

struct CardAction;

// The identity of a dedicated agent. `accentID` and `inputModeRawValue` are stored as
// text and never checked ("codex_agent", "claude_agent"; a DedicatedAgentAccentPreset
// raw value).
struct DedicatedAgentMetadata {
    // Without "@".
    std::string handle {};
    std::optional<std::string> displayName {};
    std::string accentID {};
    std::string inputModeRawValue {};

    auto members() const { return std::tie(handle, displayName, accentID, inputModeRawValue); }
    bool operator==(const DedicatedAgentMetadata& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static DedicatedAgentMetadata fromJSON(const AnyCodableValue& json);
};

// JSON: "chat" is required; every other key has a default. Dates take the form of the
// store that writes the card.
struct ChatCardContent {
    std::optional<std::string> summary {};
    node::ChatContent chat {};
    // On the board but not drawn on the canvas (a chat used from the sidebar).
    bool isInvisible = false;
    // A record read without "updatedAt" takes the time of reading.
    Date updatedAt = std::chrono::system_clock::now();
    std::string draftText {};
    std::vector<std::string> draftImagePaths {};
    std::optional<std::string> agentGuideMarkdown {};
    std::optional<DedicatedAgentMetadata> dedicatedAgent {};

    // None.
    static const std::vector<CardAction>& baseActions();

    auto members() const
    {
        return std::tie(summary, chat, isInvisible, updatedAt, draftText, draftImagePaths, agentGuideMarkdown, dedicatedAgent);
    }
    bool operator==(const ChatCardContent& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static ChatCardContent fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin::desktop
