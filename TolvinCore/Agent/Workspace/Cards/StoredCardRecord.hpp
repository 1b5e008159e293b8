// One whole card in the core library's current storage format: identity, placement on
// the canvas, stored content and the contract version it was written for.
#pragma once

#include "Agent/Workspace/Cards/StoredCardPayload.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace tolvin {

struct StoredCardMetadata {
    int64_t version = 0;

    // The current card contract's version.
    static StoredCardMetadata current();

    bool operator==(const StoredCardMetadata&) const = default;
    void hash(Hasher& hasher) const { hasher.combine(version); }
    AnyCodableValue toJSON() const;
    static StoredCardMetadata fromJSON(const AnyCodableValue& json);
};

struct StoredCardPosition {
    double x = 0;
    double y = 0;

    bool operator==(const StoredCardPosition&) const = default;
    void hash(Hasher& hasher) const
    {
        hasher.combine(x);
        hasher.combine(y);
    }
    AnyCodableValue toJSON() const;
    static StoredCardPosition fromJSON(const AnyCodableValue& json);
};

// Reading accepts any metadata version; validateCurrentContract() is the separate check.
// `createdAt` is written as seconds since 2001-01-01, whatever the caller's date setting.
struct StoredCardRecord {
    StoredCardMetadata meta {};
    Uuid id {};
    std::optional<Uuid> parentID {};
    std::string title {};
    bool shadowEnabled = true;
    StoredCardPayload payload;
    std::optional<Uuid> responsibleAgentChatId {};
    Date createdAt {};
    StoredCardPosition position {};
    int64_t zIndex = 0;
    double actualWidth = 0;
    double actualHeight = 0;
    // Opaque, carried unchanged.
    std::optional<AnyCodableValue> snapConstraints {};

    // Throws StoredCardStorageError::invalidPayload unless `meta.version` is the current
    // contract version exactly.
    void validateCurrentContract() const;

    bool operator==(const StoredCardRecord&) const = default;
    void hash(Hasher& hasher) const;

    AnyCodableValue toJSON() const;
    static StoredCardRecord fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin
