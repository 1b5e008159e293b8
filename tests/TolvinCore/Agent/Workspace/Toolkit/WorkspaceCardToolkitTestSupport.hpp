// Card builders shared by the content toolkit and board read tool tests.
#pragma once

#include "Agent/Workspace/Cards/WorkspaceCardModels.hpp"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

namespace tolvin::testing {

// The number is zero-padded to fill the last group, so 2 gives an id ending in 000000000002 and
// equal numbers give equal ids.
inline Uuid cardID(int n)
{
    // Room for 36 characters of UUID text and the terminating null.
    char text[37];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
    return *Uuid::fromString(text);
}

template<typename Payload>
WorkspaceCard makeCard(Payload payload, std::string title = {}, std::optional<std::string> summary = std::nullopt, int n = 1)
{
    // Built before the card because the card's type is read from it, which keeps type and payload
    // in step.
    const WorkspaceCardPayload envelope(std::move(payload));
    return WorkspaceCard {
        .id = cardID(n),
        .parentID = std::nullopt,
        .title = std::move(title),
        .type = envelope.type(),
        .summary = std::move(summary),
        .isLoading = false,
        .payload = envelope,
    };
}

} // namespace tolvin::testing
