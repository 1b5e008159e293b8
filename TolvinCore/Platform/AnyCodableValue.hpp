// The system's dynamically typed JSON value: every tool input and result,
// schema, pipeline output and embedded payload passes through it.
#pragma once

#include "Platform/Error.hpp"
#include "Platform/JsonArena.hpp"
#include "Platform/JsonWriter.hpp"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace tolvin {

class AnyCodableValue;

// Raised by parse when the text is not valid Unicode: domain "AnyCodableValue", code 1.
class AnyCodableValueError : public Error {
public:
    static constexpr std::string_view domain = "AnyCodableValue";
    static constexpr int code = 1;
    AnyCodableValueError() : Error("Invalid UTF-8 string") { }
};

// A JSON object's members. Keys are unique; members keep insertion order for
// printing without sorted keys, but equality and hashing ignore order.
class JsonObject {
public:
    using Member = std::pair<std::string, AnyCodableValue>;
    using allocator_type = JsonAllocator<Member>;
    using Members = std::vector<Member, allocator_type>;
    using const_iterator = Members::const_iterator;
    using iterator = Members::iterator;

    JsonObject() = default;
    JsonObject(std::initializer_list<Member> members);

    // Defined below AnyCodableValue: they need the member type complete (clang checks
    // that where they are written).
    // Members in a parsed document's arena.
    explicit JsonObject(const allocator_type& allocator);
    size_t size() const;
    bool empty() const;
    const_iterator begin() const { return m_members.begin(); }
    const_iterator end() const { return m_members.end(); }
    iterator begin() { return m_members.begin(); }
    iterator end() { return m_members.end(); }

    const AnyCodableValue* find(std::string_view key) const;
    AnyCodableValue* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // Replaces the member's value in place, or appends a new member.
    AnyCodableValue& set(std::string key, AnyCodableValue value);
    // The member's value, appending null first when it is missing.
    AnyCodableValue& operator[](std::string_view key);
    bool erase(std::string_view key);

    std::vector<std::string> keys() const;
    void reserve(size_t count);

    // Appends without looking for an existing key; the caller guarantees uniqueness.
    AnyCodableValue& appendUnchecked(std::string key, AnyCodableValue value);

    friend bool operator==(const JsonObject&, const JsonObject&);

private:
    Members m_members;
};

// Spell arrays JsonArray: a parsed document's arrays come from its arena.
using JsonArray = std::vector<AnyCodableValue, JsonAllocator<AnyCodableValue>>;

class AnyCodableValue {
public:
    // Cases in declaration order.
    enum class Kind : uint8_t { boolean, integer, floating, string, array, object, null };
    using Array = JsonArray;
    using Object = JsonObject;

    AnyCodableValue() noexcept : m_storage(std::monostate {}) { }
    AnyCodableValue(std::nullptr_t) noexcept : AnyCodableValue() { }
    AnyCodableValue(bool value) noexcept : m_storage(value) { }
    template<typename Integer>
        requires(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool> && !std::is_same_v<Integer, char>)
    AnyCodableValue(Integer value) noexcept : m_storage(static_cast<int64_t>(value))
    {
        static_assert(sizeof(Integer) < 8 || std::is_signed_v<Integer>, "convert unsigned 64-bit values explicitly");
    }
    AnyCodableValue(double value) noexcept : m_storage(value) { }
    AnyCodableValue(std::string value) noexcept : m_storage(std::move(value)) { }
    AnyCodableValue(std::string_view value) : m_storage(std::string(value)) { }
    AnyCodableValue(const char* value) : m_storage(std::string(value)) { }
    AnyCodableValue(Array value) noexcept : m_storage(std::move(value)) { }
    AnyCodableValue(Object value) noexcept : m_storage(std::move(value)) { }

    static AnyCodableValue null() { return {}; }

    // The deepest level parse reads: the top-level value is level 1, each element or
    // member one level below its container (so at most 1024 containers with nothing in
    // the innermost, or 1023 around a scalar). Deeper text is not valid JSON.
    static constexpr size_t maximumNestingDepth = 1024;

    // Replaces the payload in place, for building large values without temporaries.
    template<typename T, typename... Args>
    T& emplace(Args&&... args)
    {
        return m_storage.template emplace<T>(std::forward<Args>(args)...);
    }

    Kind kind() const { return static_cast<Kind>(m_storage.index()); }
    bool isNull() const { return kind() == Kind::null; }
    bool isBool() const { return kind() == Kind::boolean; }
    bool isInt() const { return kind() == Kind::integer; }
    bool isDouble() const { return kind() == Kind::floating; }
    bool isString() const { return kind() == Kind::string; }
    bool isArray() const { return kind() == Kind::array; }
    bool isObject() const { return kind() == Kind::object; }

    // Payload access: absent (or null) when the value holds another case.
    std::optional<bool> boolValue() const;
    std::optional<int64_t> intValue() const;
    std::optional<double> doubleValue() const;
    // The number as a double for either numeric case.
    std::optional<double> numberValue() const;
    // The integer JSON text of this number reads as: an integer as it is, a whole double
    // within the signed 64-bit range (2.0, -0.0, 1e3) as that integer; absent otherwise.
    std::optional<int64_t> jsonIntegerValue() const;
    const std::string* stringValue() const { return std::get_if<std::string>(&m_storage); }
    const Array* arrayValue() const { return std::get_if<Array>(&m_storage); }
    const Object* objectValue() const { return std::get_if<Object>(&m_storage); }
    Array* arrayValue() { return std::get_if<Array>(&m_storage); }
    Object* objectValue() { return std::get_if<Object>(&m_storage); }

    // The member for `key` when this is an object that has it; otherwise absent.
    const AnyCodableValue* operator[](std::string_view key) const;
    const AnyCodableValue* operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    // The element at `index` when this is an array and 0 <= index < count; otherwise absent.
    const AnyCodableValue* operator[](int64_t index) const;
    const AnyCodableValue* operator[](int index) const { return (*this)[static_cast<int64_t>(index)]; }

    // Pretty-printed with sorted keys and escaped slashes; absent when the value holds a
    // NaN or an infinity.
    std::optional<std::string> jsonString() const;
    // Writes the value in the given style; throws EncodingError on a non-finite double.
    std::string serialized(const JsonWriteOptions& options = {}) const;

    // Reads one JSON text; a bare scalar at top level is accepted. Throws
    // AnyCodableValueError when the text is not valid Unicode and DecodingError on
    // malformed JSON.
    static AnyCodableValue parse(std::string_view text);
    static AnyCodableValue parse(const std::u16string& text);
    // parse(text), reading the bytes where they stand when the string's buffer has room
    // for the parser's padding after them (a file read leaves it), instead of a copy.
    static AnyCodableValue parseInPlace(const std::string& text);
    // The room parseInPlace needs after the bytes.
    static constexpr size_t inPlacePadding = 64;

    // The value as a JSON writer and reader would round-trip it: whole doubles in the
    // 64-bit range become integers. Throws EncodingError on a non-finite double. A
    // temporary is changed where it stands instead of copied.
    AnyCodableValue roundTripped() const&;
    AnyCodableValue roundTripped() &&;
    // As roundTripped, but a NaN or an infinity stays as it is instead of throwing.
    AnyCodableValue numbersAsRead() const&;
    AnyCodableValue numbersAsRead() &&;

    // Throws what printing this value as JSON and parsing the text again would throw,
    // without doing either: EncodingError for a NaN or an infinity (the first the writer
    // meets), then AnyCodableValueError for a string or key that is not valid UTF-8, then
    // DecodingError "not valid JSON" for nesting deeper than maximumNestingDepth. Values
    // that pass read back equal to numbersAsRead(), so records may be decoded from the
    // value directly.
    void checkJSONRoundTrip() const;

    // A record written as JSON and read back (dates as seconds since 2001, whole doubles
    // arriving as integers). Defined in JsonCoding.hpp; throws EncodingError on a
    // non-finite double.
    template<typename T>
    static AnyCodableValue from(const T& record);

    // Equality by case and payload: strings by canonical equivalence, doubles by IEEE
    // rules, objects regardless of member order.
    friend bool operator==(const AnyCodableValue&, const AnyCodableValue&);

    // Consistent with ==; seeded per process, so never stored or exchanged.
    size_t hash() const;

private:
    std::variant<bool, int64_t, double, std::string, Array, Object, std::monostate> m_storage;
};

inline JsonObject::JsonObject(const allocator_type& allocator)
    : m_members(allocator)
{
}

inline size_t JsonObject::size() const
{
    return m_members.size();
}

inline bool JsonObject::empty() const
{
    return m_members.empty();
}

inline void JsonObject::reserve(size_t count)
{
    m_members.reserve(count);
}

} // namespace tolvin

template<>
struct std::hash<tolvin::AnyCodableValue> {
    size_t operator()(const tolvin::AnyCodableValue& value) const { return value.hash(); }
};
