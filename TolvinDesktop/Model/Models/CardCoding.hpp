// How card records travel: one record coding, written and read under the profile of the
// store that holds the cards. The profiles differ only in their date form and in how
// the text is written.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/JsonCoding.hpp"

#include <string>
#include <string_view>
#include <utility>

namespace tolvin::desktop {

enum class CardCodingProfile {
    // The board file ".tolvin/workspace.json": ISO 8601 dates, pretty with sorted keys.
    board,
    // The card clipboard: seconds since 2001, compact, keys in writing order.
    clipboard,
    // The browser inbox store: ISO 8601 dates, compact with sorted keys.
    inbox,
};

struct CardCoding {
    CardCoding() = delete;

    static DateCodingStrategy dateStrategy(CardCodingProfile profile);
    static JsonWriteOptions writeOptions(CardCodingProfile profile);

    // The record as a JSON value in the profile's date form. A NaN or an infinity
    // anywhere in it throws EncodingError naming where it sits ("payload.table.fontSize"),
    // so no store ever holds a file it cannot read back.
    template<typename T>
    static AnyCodableValue encode(const T& record, CardCodingProfile profile)
    {
        const DateCodingScope dates(dateStrategy(profile));
        AnyCodableValue value = toJSONValue(record);
        requireFinite(value);
        return value;
    }

    // Throws the DecodingError of the first value that does not read.
    template<typename T>
    static T decode(const AnyCodableValue& value, CardCodingProfile profile)
    {
        const DateCodingScope dates(dateStrategy(profile));
        return fromJSONValue<T>(value);
    }

    template<typename T>
    static std::string write(const T& record, CardCodingProfile profile)
    {
        return encode(record, profile).serialized(writeOptions(profile));
    }

    template<typename T>
    static T read(std::string_view text, CardCodingProfile profile)
    {
        return decode<T>(AnyCodableValue::parse(text), profile);
    }
    // read(), parsing the bytes where they stand when the string has room after them (as a
    // file read leaves it): a large board file is not copied first.
    // The record takes the parsed values over where it can (a `fromJSON` of an rvalue).
    template<JsonRecord T>
    static T readInPlace(const std::string& text, CardCodingProfile profile)
    {
        AnyCodableValue value = AnyCodableValue::parseInPlace(text);
        const DateCodingScope dates(dateStrategy(profile));
        return T::fromJSON(std::move(value));
    }

    // Throws EncodingError for the first non-finite number, with its coding path.
    static void requireFinite(const AnyCodableValue& value);
};

} // namespace tolvin::desktop
