// Turning records into JSON values and back: the coder traits every record uses,
// a keyed reader that tracks the coding path, and a keyed writer.
//
// A record opts in by giving itself
//     AnyCodableValue toJSON() const;
//     static T fromJSON(const AnyCodableValue&);
// Raw-text enums opt in by specialising EnumTraits (see Enum.hpp).
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/CodingError.hpp"
#include "Platform/Enum.hpp"

#include <concepts>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

template<typename T>
struct JsonCoder;

template<typename T>
concept JsonRecord = requires(const T& record, const AnyCodableValue& value) {
    { record.toJSON() } -> std::convertible_to<AnyCodableValue>;
    { T::fromJSON(value) } -> std::same_as<T>;
};

template<typename T>
AnyCodableValue toJSONValue(const T& value)
{
    return JsonCoder<T>::encode(value);
}

template<typename T>
T fromJSONValue(const AnyCodableValue& value)
{
    return JsonCoder<T>::decode(value);
}

// "Expected to decode Int but found a string instead."
[[noreturn]] void throwTypeMismatch(std::string_view expected, const AnyCodableValue& found);
std::string_view jsonKindDescription(const AnyCodableValue& value);
// "Invalid value “fast”; expected one of: full, summary." A raw-text enum names the texts
// it accepts, never its own type, which means nothing to whoever wrote the value. The
// description starts with `unknownRawValuePrefix`.
[[noreturn]] void throwUnknownRawValue(std::string_view text, std::span<const std::string_view> accepted);
inline constexpr std::string_view unknownRawValuePrefix = "Invalid value \u201C";

template<JsonRecord T>
struct JsonCoder<T> {
    static AnyCodableValue encode(const T& value) { return value.toJSON(); }
    static T decode(const AnyCodableValue& value) { return T::fromJSON(value); }
};

// Decoding hands over the value as its JSON text would read: whole doubles become
// integers, so a record holding a raw value sees the same whatever the value's origin.
template<>
struct JsonCoder<AnyCodableValue> {
    static AnyCodableValue encode(const AnyCodableValue& value) { return value; }
    static AnyCodableValue decode(const AnyCodableValue& value) { return value.numbersAsRead(); }
};

template<>
struct JsonCoder<bool> {
    static AnyCodableValue encode(bool value) { return value; }
    static bool decode(const AnyCodableValue& value)
    {
        if (auto b = value.boolValue())
            return *b;
        throwTypeMismatch("Bool", value);
    }
};

template<std::integral Integer>
    requires(!std::same_as<Integer, bool>)
struct JsonCoder<Integer> {
    static AnyCodableValue encode(Integer value)
    {
        if constexpr (std::is_unsigned_v<Integer> && sizeof(Integer) == 8)
            return value <= uint64_t(std::numeric_limits<int64_t>::max()) ? AnyCodableValue(int64_t(value)) : AnyCodableValue(double(value));
        else
            return AnyCodableValue(value);
    }
    // Takes a whole double as the integer its JSON text reads as ("2.0" is 2).
    static Integer decode(const AnyCodableValue& value)
    {
        auto i = value.jsonIntegerValue();
        if (!i)
            throwTypeMismatch("Int", value);
        if (!std::in_range<Integer>(*i))
            throw DecodingError::dataCorrupted("Parsed JSON number <" + std::to_string(*i) + "> does not fit in the integer type.");
        return static_cast<Integer>(*i);
    }
};

template<std::floating_point Float>
struct JsonCoder<Float> {
    static AnyCodableValue encode(Float value) { return AnyCodableValue(double(value)); }
    static Float decode(const AnyCodableValue& value)
    {
        if (auto d = value.numberValue())
            return static_cast<Float>(*d);
        throwTypeMismatch("Double", value);
    }
};

template<>
struct JsonCoder<std::string> {
    static AnyCodableValue encode(const std::string& value) { return value; }
    static std::string decode(const AnyCodableValue& value)
    {
        if (auto s = value.stringValue())
            return *s;
        throwTypeMismatch("String", value);
    }
};

template<RawEnum E>
struct JsonCoder<E> {
    static AnyCodableValue encode(E value) { return std::string(rawValue(value)); }
    static E decode(const AnyCodableValue& value)
    {
        auto text = value.stringValue();
        if (!text)
            throwTypeMismatch("String", value);
        if (auto e = fromRawValue<E>(*text))
            return *e;
        throwUnknownRawValue(*text, rawValues<E>());
    }
};

template<typename T>
struct JsonCoder<std::optional<T>> {
    static AnyCodableValue encode(const std::optional<T>& value) { return value ? toJSONValue(*value) : AnyCodableValue(); }
    static std::optional<T> decode(const AnyCodableValue& value)
    {
        if (value.isNull())
            return std::nullopt;
        return fromJSONValue<T>(value);
    }
};

template<typename T, typename Allocator>
struct JsonCoder<std::vector<T, Allocator>> {
    static AnyCodableValue encode(const std::vector<T, Allocator>& values)
    {
        JsonArray array;
        array.reserve(values.size());
        for (const auto& value : values)
            array.push_back(toJSONValue(value));
        return array;
    }
    static std::vector<T, Allocator> decode(const AnyCodableValue& value)
    {
        auto array = value.arrayValue();
        if (!array)
            throwTypeMismatch("Array<Any>", value);
        std::vector<T, Allocator> result;
        result.reserve(array->size());
        for (size_t i = 0; i < array->size(); ++i) {
            try {
                result.push_back(fromJSONValue<T>((*array)[i]));
            } catch (const DecodingError& error) {
                throw error.prefixed(codingIndexStep(i));
            }
        }
        return result;
    }
};

template<typename T>
struct JsonCoder<std::map<std::string, T>> {
    static AnyCodableValue encode(const std::map<std::string, T>& values)
    {
        JsonObject object;
        object.reserve(values.size());
        for (const auto& [key, value] : values)
            object.appendUnchecked(key, toJSONValue(value));
        return object;
    }
    static std::map<std::string, T> decode(const AnyCodableValue& value)
    {
        auto object = value.objectValue();
        if (!object)
            throwTypeMismatch("Dictionary<String, Any>", value);
        std::map<std::string, T> result;
        for (const auto& [key, member] : *object) {
            try {
                result.emplace(key, fromJSONValue<T>(member));
            } catch (const DecodingError& error) {
                throw error.prefixed(key);
            }
        }
        return result;
    }
};

// Reads the members of one JSON object as a record's fields. Errors from a member carry
// the member's key on their coding path.
class JsonKeyedReader {
public:
    // Throws a type mismatch unless `value` is an object.
    explicit JsonKeyedReader(const AnyCodableValue& value);

    const JsonObject& object() const { return *m_object; }
    // Present, null included.
    bool contains(std::string_view key) const { return m_object->contains(key); }
    const AnyCodableValue* raw(std::string_view key) const { return m_object->find(key); }

    // A required field: key-not-found when missing, value-not-found when null.
    template<typename T>
    T decode(std::string_view key) const
    {
        const AnyCodableValue& value = required(key);
        try {
            return fromJSONValue<T>(value);
        } catch (const DecodingError& error) {
            throw error.prefixed(std::string(key));
        }
    }

    // An optional field: absent when missing or null.
    template<typename T>
    std::optional<T> decodeIfPresent(std::string_view key) const
    {
        const AnyCodableValue* value = m_object->find(key);
        if (!value || value->isNull())
            return std::nullopt;
        try {
            return fromJSONValue<T>(*value);
        } catch (const DecodingError& error) {
            throw error.prefixed(std::string(key));
        }
    }

    // An optional field with a fallback for missing or null.
    template<typename T>
    T decode(std::string_view key, T fallback) const
    {
        auto value = decodeIfPresent<T>(key);
        return value ? std::move(*value) : std::move(fallback);
    }

    // A nested object's reader; errors inside it are not prefixed automatically, so
    // prefer decode<T> for nested records.
    JsonKeyedReader nested(std::string_view key) const;

private:
    const AnyCodableValue& required(std::string_view key) const;

    const JsonObject* m_object;
};

// Builds one JSON object from a record's fields, in the order they are encoded.
class JsonKeyedWriter {
public:
    template<typename T>
    JsonKeyedWriter& encode(std::string key, const T& value)
    {
        m_object.set(std::move(key), toJSONValue(value));
        return *this;
    }

    // Leaves the key out when the value is absent.
    template<typename T>
    JsonKeyedWriter& encodeIfPresent(std::string key, const std::optional<T>& value)
    {
        if (value)
            m_object.set(std::move(key), toJSONValue(*value));
        return *this;
    }

    // Hands over the object; the writer is left empty.
    AnyCodableValue finish() { return std::move(m_object); }
    JsonObject& object() { return m_object; }

private:
    JsonObject m_object;
};

// Enumerations with payloads are one object with exactly one member named after the case.
struct JsonCase {
    std::string name;
    AnyCodableValue payload;
};

// Throws a type mismatch "Invalid number of keys found, expected one." unless `value`
// is an object with exactly one member.
JsonCase decodeSingleKeyCase(const AnyCodableValue& value);
// As above, but only members named after a case count; other members are ignored, as a
// reader that knows its case keys ignores unknown ones.
JsonCase decodeSingleKeyCase(const AnyCodableValue& value, std::initializer_list<std::string_view> caseNames);
// `{"name": payload}`; a case without payload is `{"name": {}}`.
AnyCodableValue encodeSingleKeyCase(std::string name, AnyCodableValue payload = JsonObject {});

template<typename T>
AnyCodableValue AnyCodableValue::from(const T& record)
{
    return toJSONValue(record).roundTripped();
}

// The JSON value in `text`, or absent when it is not valid JSON.
std::optional<AnyCodableValue> parseJSONIfValid(std::string_view text);
std::optional<AnyCodableValue> parseJSONIfValid(const std::optional<std::string>& text);

// Decodes a record from JSON text: parse, then fromJSON.
template<typename T>
T decodeJSON(std::string_view text)
{
    return fromJSONValue<T>(AnyCodableValue::parse(text));
}

// Decodes a record from a value exactly as from the value's JSON text, without printing
// and parsing it: checkJSONRoundTrip refuses what that text would refuse (with its
// errors), and the coders read whole doubles as integers themselves.
template<typename T>
T decodeJSONValue(const AnyCodableValue& value)
{
    value.checkJSONRoundTrip();
    return fromJSONValue<T>(value);
}

} // namespace tolvin
