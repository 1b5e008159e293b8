// The handle rules of dedicated agents: a handle is letters, digits, "_" and "-", kept
// lower-cased; the chat input addresses an agent with a leading "@handle" token.
#pragma once

#include "Platform/Uuid.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tolvin::desktop {

// The leading "@…" token of a text.
struct DedicatedAgentLeadingTokenMatch {
    std::string rawToken {};
    // The token without its "@".
    std::string typedHandle {};
    // None when the typed handle is empty or not a valid handle.
    std::optional<std::string> normalizedHandle {};
    // The token's place in the text, in UTF-16 units.
    size_t location = 0;
    size_t length = 0;
    // The text after the token, trimmed.
    std::string remainderText {};

    bool operator==(const DedicatedAgentLeadingTokenMatch&) const = default;
};

// Which agent a message addresses: an agent chat that exists, or a handle to create.
struct DedicatedAgentCreateRequest {
    std::string handle;
    bool operator==(const DedicatedAgentCreateRequest&) const = default;
};
using DedicatedAgentRoutingRequest = std::variant<Uuid, DedicatedAgentCreateRequest>;

// The action input's standing choice of agent: a chosen agent chat, a new agent to create,
// the agent preferred for the selection or board (else a new automatic one), or none.
struct DedicatedAgentSelectionMode {
    struct Explicit {
        Uuid chatId;
        bool operator==(const Explicit&) const = default;
    };
    struct Create {
        std::string handle;
        bool operator==(const Create&) const = default;
    };
    struct Automatic {
        bool operator==(const Automatic&) const = default;
    };
    struct None {
        bool operator==(const None&) const = default;
    };
    std::variant<Explicit, Create, Automatic, None> value = Automatic {};

    bool operator==(const DedicatedAgentSelectionMode&) const = default;
};

struct DedicatedAgentHandle {
    DedicatedAgentHandle() = delete;

    // Trimmed and lower-cased; none when empty or holding anything but ASCII letters,
    // digits, "_" and "-".
    static std::optional<std::string> normalized(std::string_view handle);
    // None unless the first character after leading white space is "@"; the token runs
    // to the next white space. The text is read in UTF-16 units: a unit of a surrogate pair
    // (an emoji, say) is neither blank nor part of a token, so it ends the skipping (no
    // match) or the token.
    static std::optional<DedicatedAgentLeadingTokenMatch> parseLeadingToken(std::string_view text);
    // The text after a leading token, trimmed; without a token the text unchanged.
    static std::string textByRemovingLeadingToken(std::string_view text);
    // The rest of the normalised candidate after the typed handle's length, while the
    // token ends the text and the candidate extends the normalised typed handle; empty
    // when there is nothing to complete.
    static std::string inlineAutocompleteSuffix(std::string_view text, const std::optional<std::string>& candidateHandle);
};

} // namespace tolvin::desktop
