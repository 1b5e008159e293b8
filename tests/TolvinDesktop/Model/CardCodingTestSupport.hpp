// Reading card records from JSON text in tests, and checking the errors they raise.
#pragma once

#include "Model/Models/CardCoding.hpp"
#include "Platform/CodingError.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace tolvin {

// Test failures show JSON values and records as JSON text.
inline void PrintTo(const AnyCodableValue& value, std::ostream* out)
{
    JsonWriteOptions options;
    options.nonFiniteAsWords = true;
    options.escapeSlashes = false;
    *out << value.serialized(options);
}

} // namespace tolvin

namespace tolvin::desktop {

template<JsonRecord T>
void PrintTo(const T& record, std::ostream* out)
{
    tolvin::PrintTo(record.toJSON(), out);
}

} // namespace tolvin::desktop

namespace tolvin::desktop::testing {

template<typename T>
T readBoard(std::string_view text)
{
    return CardCoding::read<T>(text, CardCodingProfile::board);
}

template<typename T>
AnyCodableValue encodeBoard(const T& record)
{
    return CardCoding::encode(record, CardCodingProfile::board);
}

// The decoding error `text` raises as a T; fails the test when it reads.
template<typename T>
std::optional<DecodingError> decodingError(std::string_view text)
{
    try {
        readBoard<T>(text);
    } catch (const DecodingError& error) {
        return error;
    }
    ADD_FAILURE() << "expected a decoding error for " << text;
    return std::nullopt;
}

// The keys of a JSON object, in writing order.
inline std::vector<std::string> keysOf(const AnyCodableValue& value)
{
    return value.objectValue() ? value.objectValue()->keys() : std::vector<std::string> {};
}

} // namespace tolvin::desktop::testing
