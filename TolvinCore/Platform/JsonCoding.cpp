/*
 * Holds the parts of JSON coding that need no template: error construction, keyed access,
 * single-key cases and lenient parsing. Errors start with an empty path, or with just the missing
 * key, and each enclosing decoder adds its own step as the exception passes through.
 * JsonKeyedReader only points into the value it was given, so that value must outlive it.
 */
#include "Platform/JsonCoding.hpp"

#include <algorithm>

namespace tolvin {

std::string_view jsonKindDescription(const AnyCodableValue& value)
{
    switch (value.kind()) {
    case AnyCodableValue::Kind::null: return "null";
    case AnyCodableValue::Kind::boolean: return "a boolean";
    case AnyCodableValue::Kind::integer:
    case AnyCodableValue::Kind::floating: return "a number";
    case AnyCodableValue::Kind::string: return "a string";
    case AnyCodableValue::Kind::array: return "an array";
    case AnyCodableValue::Kind::object: return "a dictionary";
    }
    return "a value";
}

void throwTypeMismatch(std::string_view expected, const AnyCodableValue& found)
{
    // Null gets its own error kind: decoding a bool from null gives "Expected Bool value but found
    // null instead.", from an array "Expected to decode Bool but found an array instead."
    if (found.isNull()) {
        throw DecodingError(DecodingError::Kind::valueNotFound, {},
            "Expected " + std::string(expected) + " value but found null instead.", std::string(expected));
    }
    throw DecodingError(DecodingError::Kind::typeMismatch, {},
        "Expected to decode " + std::string(expected) + " but found " + std::string(jsonKindDescription(found)) + " instead.",
        std::string(expected));
}

void throwUnknownRawValue(std::string_view text, std::span<const std::string_view> accepted)
{
    std::string list;
    for (const auto value : accepted)
        list += (list.empty() ? "" : ", ") + std::string(value);
    throw DecodingError::dataCorrupted(std::string(unknownRawValuePrefix) + std::string(text) + "\u201D; expected one of: " + list + ".");
}

JsonKeyedReader::JsonKeyedReader(const AnyCodableValue& value)
    : m_object(value.objectValue())
{
    if (!m_object)
        throwTypeMismatch("Dictionary<String, Any>", value);
}

// A null member counts as present and is returned, leaving the field's coder to accept or refuse
// it.
const AnyCodableValue& JsonKeyedReader::required(std::string_view key) const
{
    const AnyCodableValue* value = m_object->find(key);
    if (!value) {
        throw DecodingError(DecodingError::Kind::keyNotFound, { std::string(key) },
            "No value associated with key \"" + std::string(key) + "\".");
    }
    return *value;
}

JsonKeyedReader JsonKeyedReader::nested(std::string_view key) const
{
    try {
        return JsonKeyedReader(required(key));
    } catch (const DecodingError& error) {
        // A missing key's error already names the key, so prefixing it would put the key on the
        // path twice. A null or non-object member fails without it and gets it here.
        if (error.kind() == DecodingError::Kind::keyNotFound)
            throw;
        throw error.prefixed(std::string(key));
    }
}

JsonCase decodeSingleKeyCase(const AnyCodableValue& value)
{
    auto* object = value.objectValue();
    if (!object || object->size() != 1)
        throw DecodingError::typeMismatch("Invalid number of keys found, expected one.");
    const auto& member = *object->begin();
    return { member.first, member.second };
}

JsonCase decodeSingleKeyCase(const AnyCodableValue& value, std::initializer_list<std::string_view> caseNames)
{
    // The reader is a temporary, but the reference stays valid because the reader only points to
    // the object. Null or another non-object throws here, before members are counted.
    const JsonObject& object = JsonKeyedReader(value).object();
    const JsonObject::Member* found = nullptr;
    size_t count = 0;
    for (const auto& member : object) {
        if (std::find(caseNames.begin(), caseNames.end(), member.first) == caseNames.end())
            continue;
        found = &member;
        ++count;
    }
    // With the names "a" and "b", {"a": 1, "x": 2} gives case "a", while {"a": 1, "b": 2} and
    // {"x": 2} both throw.
    if (count != 1)
        throw DecodingError::typeMismatch("Invalid number of keys found, expected one.");
    return { found->first, found->second };
}

std::optional<AnyCodableValue> parseJSONIfValid(std::string_view text)
{
    try {
        return AnyCodableValue::parse(text);
    } catch (const Error&) {
        return std::nullopt;
    }
}

std::optional<AnyCodableValue> parseJSONIfValid(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    // The explicit view selects the other overload; a plain std::string would convert to either
    // parameter and be ambiguous.
    return parseJSONIfValid(std::string_view(*text));
}

AnyCodableValue encodeSingleKeyCase(std::string name, AnyCodableValue payload)
{
    JsonObject object;
    // The object is new and empty, so the name cannot repeat a key.
    object.appendUnchecked(std::move(name), std::move(payload));
    return object;
}

} // namespace tolvin
