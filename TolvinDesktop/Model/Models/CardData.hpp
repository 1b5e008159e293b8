// The value of one card on a board: identity, kind, title, shadow, the dedicated-agent
// chat responsible for it, and its payload. Placement lives beside it in the canvas
// document, not here.
#pragma once

#include "Model/Models/CardKind.hpp"
#include "Model/Models/CardPayload.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/Uuid.hpp"
#include "Platform/ValueEquality.hpp"

#include <optional>
#include <string>
#include <tuple>

namespace tolvin::desktop {

// `kind` always equals `payload.kind()`: whoever changes one sets both. JSON: "id" and
// "payload" are required; "kind" is written from the payload and never read.
struct CardData {
    Uuid id = Uuid::random();
    CardKind kind = CardKind::link;
    std::string title {};
    bool shadowEnabled = true;
    std::optional<Uuid> responsibleAgentChatId {};
    CardPayload payload {};

    CardData() = default;
    // The kind is taken from the payload.
    CardData(Uuid id, std::string title, bool shadowEnabled, std::optional<Uuid> responsibleAgentChatId, CardPayload payload);

    auto members() const { return std::tie(id, kind, title, shadowEnabled, responsibleAgentChatId, payload); }
    bool operator==(const CardData& other) const { return valuesEqual(members(), other.members()); }
    // The kind feeds in as its raw string.
    void hash(Hasher& hasher) const;

    AnyCodableValue toJSON() const;
    static CardData fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin::desktop
