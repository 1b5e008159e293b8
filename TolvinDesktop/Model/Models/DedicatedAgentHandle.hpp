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

struct DedicatedAgentHandle {
    DedicatedAgentHandle() = delete;

    // Trimmed and lower-cased; none when empty or holding anything but ASCII letters,
    // digits, "_" and "-".
    static std::optional<std::string> normalized(std::string_view handle);
    // None unless the first character after leading white space is "@"; the token runs
    // to the next white space.
    static std::optional<DedicatedAgentLeadingTokenMatch> parseLeadingToken(std::string_view text);
    // The text after a leading token, trimmed; without a token the text unchanged.
    static std::string textByRemovingLeadingToken(std::string_view text);
    // The rest of `candidateHandle` after the typed handle, while the token ends the text
    // and the candidate extends it (case-insensitively); none otherwise.
    static std::optional<std::string> inlineAutocompleteSuffix(std::string_view text, const std::optional<std::string>& candidateHandle);
};

} // namespace tolvin::desktop
