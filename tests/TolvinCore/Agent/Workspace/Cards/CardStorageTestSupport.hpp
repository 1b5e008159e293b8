// Helpers shared by the card storage tests.
#pragma once

#include "Agent/Workspace/Cards/StoredCardStorageError.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/Uuid.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace tolvin::testing {

inline const Uuid storageCardID = *Uuid::fromString("2f1c3b7a-8e4d-4c21-9a6b-0d5e7f9a1b2c");
inline const std::string storageCardIDText = "2F1C3B7A-8E4D-4C21-9A6B-0D5E7F9A1B2C";

// Runs `body` and returns the storage error's kind and message.
template<typename Body>
std::pair<StoredCardStorageError::Kind, std::string> storageError(Body body)
{
    try {
        body();
    } catch (const StoredCardStorageError& error) {
        return { error.kind(), error.what() };
    }
    ADD_FAILURE() << "no StoredCardStorageError";
    return {};
}

// Compact with sorted keys, so whole doubles and integers print alike.
inline std::string canonical(const AnyCodableValue& value)
{
    return value.serialized(JsonWriteOptions { false, true, false });
}

} // namespace tolvin::testing
