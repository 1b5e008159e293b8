/*
 * Implements a JSON value and its object type, which keeps members in insertion order and finds
 * them by linear search. Writes through set and operator[] look for the key first, which keeps
 * keys unique, and object equality depends on that. Equality and hash have to agree: both ignore
 * member order and treat canonically equivalent string values as the same. Integers and doubles
 * are separate kinds until roundTripped or numbersAsRead turns whole doubles into integers.
 */
#include "Platform/AnyCodableValue.hpp"

#include "Platform/CodingError.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

namespace tolvin {

// MARK: JsonObject

JsonObject::JsonObject(std::initializer_list<Member> members)
{
    // Going through set lets a repeated key keep its first position and take its last value: a=1,
    // b=2, a=3 ends as a=3, b=2.
    m_members.reserve(members.size());
    for (const auto& member : members)
        set(member.first, member.second);
}

const AnyCodableValue* JsonObject::find(std::string_view key) const
{
    for (const auto& member : m_members) {
        if (member.first == key)
            return &member.second;
    }
    return nullptr;
}

AnyCodableValue* JsonObject::find(std::string_view key)
{
    return const_cast<AnyCodableValue*>(std::as_const(*this).find(key));
}

// The returned reference points into the member vector, so a later insertion or erase can
// invalidate it.
AnyCodableValue& JsonObject::set(std::string key, AnyCodableValue value)
{
    if (auto* existing = find(key)) {
        *existing = std::move(value);
        return *existing;
    }
    m_members.emplace_back(std::move(key), std::move(value));
    return m_members.back().second;
}

// Not a pure lookup: a missing key is added with a default value. Use find to test for a key
// without changing the object.
AnyCodableValue& JsonObject::operator[](std::string_view key)
{
    if (auto* existing = find(key))
        return *existing;
    m_members.emplace_back(std::string(key), AnyCodableValue());
    return m_members.back().second;
}

bool JsonObject::erase(std::string_view key)
{
    auto it = std::find_if(m_members.begin(), m_members.end(), [&](const Member& member) { return member.first == key; });
    if (it == m_members.end())
        return false;
    // Later members shift down, so the remaining order is kept but pointers to them go stale.
    m_members.erase(it);
    return true;
}

std::vector<std::string> JsonObject::keys() const
{
    std::vector<std::string> keys;
    keys.reserve(m_members.size());
    for (const auto& member : m_members)
        keys.push_back(member.first);
    return keys;
}

// Skips the duplicate search, so the caller must know the key is new. find would return the first
// of two equal keys and hide the second.
AnyCodableValue& JsonObject::appendUnchecked(std::string key, AnyCodableValue value)
{
    return m_members.emplace_back(std::move(key), std::move(value)).second;
}

bool operator==(const JsonObject& a, const JsonObject& b)
{
    // Equal sizes plus a match for each member of a is enough only while keys are unique. With a
    // repeated key, a=1, a=1 would wrongly match a=1, b=2.
    if (a.size() != b.size())
        return false;
    for (const auto& [key, value] : a) {
        const AnyCodableValue* other = b.find(key);
        if (!other || !(*other == value))
            return false;
    }
    return true;
}

// MARK: AnyCodableValue

std::optional<bool> AnyCodableValue::boolValue() const
{
    if (auto* b = std::get_if<bool>(&m_storage))
        return *b;
    return std::nullopt;
}

std::optional<int64_t> AnyCodableValue::intValue() const
{
    if (auto* i = std::get_if<int64_t>(&m_storage))
        return *i;
    return std::nullopt;
}

std::optional<double> AnyCodableValue::doubleValue() const
{
    if (auto* d = std::get_if<double>(&m_storage))
        return *d;
    return std::nullopt;
}

std::optional<double> AnyCodableValue::numberValue() const
{
    // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
    if (auto* i = std::get_if<int64_t>(&m_storage))
        return static_cast<double>(*i);
    return doubleValue();
}

std::optional<int64_t> AnyCodableValue::jsonIntegerValue() const
{
    if (auto* i = std::get_if<int64_t>(&m_storage))
        return *i;
    auto* d = std::get_if<double>(&m_storage);
    // Written without a fraction, so read back as an integer.
    constexpr double twoTo63 = 9223372036854775808.0;
    // The bounds differ because -2^63 fits in int64_t and 2^63 does not. NaN fails the trunc
    // comparison as it never equals itself, and infinities fail the range test. So 3.0 gives 3,
    // while 3.5 gives none.
    if (!d || *d != std::trunc(*d) || *d < -twoTo63 || *d >= twoTo63)
        return std::nullopt;
    return static_cast<int64_t>(*d);
}

const AnyCodableValue* AnyCodableValue::operator[](std::string_view key) const
{
    auto* object = objectValue();
    return object ? object->find(key) : nullptr;
}

const AnyCodableValue* AnyCodableValue::operator[](int64_t index) const
{
    auto* array = arrayValue();
    // A negative index gives null; it does not count from the end.
    if (!array || index < 0 || static_cast<uint64_t>(index) >= array->size())
        return nullptr;
    return &(*array)[static_cast<size_t>(index)];
}

std::optional<std::string> AnyCodableValue::jsonString() const
{
    try {
        return serialized(JsonWriteOptions::pretty());
    } catch (const EncodingError&) {
        return std::nullopt;
    }
}

std::string AnyCodableValue::serialized(const JsonWriteOptions& options) const
{
    std::string out;
    writeJson(out, *this, options);
    return out;
}

namespace {

// Whole doubles within the signed 64-bit range become integers at every level, as JSON
// text reads them; `nonFinite` sees each NaN or infinity, in member order, before it is
// kept as it is.
template<typename NonFinite>
void makeNumbersAsRead(AnyCodableValue& value, const NonFinite& nonFinite)
{
    switch (value.kind()) {
    case AnyCodableValue::Kind::floating:
        // If the callback throws, the walk stops with earlier elements already converted. The
        // const overloads work on a copy, so their source stays unchanged.
        if (!std::isfinite(*value.doubleValue()))
            nonFinite(*value.doubleValue());
        if (auto integer = value.jsonIntegerValue())
            value = *integer;
        return;
    case AnyCodableValue::Kind::array:
        for (auto& element : *value.arrayValue())
            makeNumbersAsRead(element, nonFinite);
        return;
    case AnyCodableValue::Kind::object:
        for (auto& member : *value.objectValue())
            makeNumbersAsRead(member.second, nonFinite);
        return;
    default:
        return;
    }
}

// The writer's own error for the value it cannot print.
void throwAsWriter(double number)
{
    (void)AnyCodableValue(number).serialized();
}

void keepNonFinite(double) { }

} // namespace

AnyCodableValue AnyCodableValue::roundTripped() const&
{
    // The temporary copy is an rvalue, so this calls the && overload and not itself.
    return AnyCodableValue(*this).roundTripped();
}

AnyCodableValue AnyCodableValue::roundTripped() &&
{
    makeNumbersAsRead(*this, throwAsWriter);
    return std::move(*this);
}

AnyCodableValue AnyCodableValue::numbersAsRead() const&
{
    return AnyCodableValue(*this).numbersAsRead();
}

AnyCodableValue AnyCodableValue::numbersAsRead() &&
{
    makeNumbersAsRead(*this, keepNonFinite);
    return std::move(*this);
}

bool operator==(const AnyCodableValue& a, const AnyCodableValue& b)
{
    // Kinds are compared before values, so integer 1 and floating 1.0 differ. Pass both through
    // numbersAsRead first to compare them as numbers.
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case AnyCodableValue::Kind::null:
        return true;
    case AnyCodableValue::Kind::boolean:
        return *a.boolValue() == *b.boolValue();
    case AnyCodableValue::Kind::integer:
        return *a.intValue() == *b.intValue();
    case AnyCodableValue::Kind::floating:
        // NaN is unequal to itself, so a value holding one does not equal its own copy.
        return *a.doubleValue() == *b.doubleValue();
    case AnyCodableValue::Kind::string:
        return unicode::canonicallyEqual(*a.stringValue(), *b.stringValue());
    case AnyCodableValue::Kind::array:
        // The four-iterator form also returns false for arrays of different lengths.
        return std::equal(a.arrayValue()->begin(), a.arrayValue()->end(), b.arrayValue()->begin(), b.arrayValue()->end());
    case AnyCodableValue::Kind::object:
        return *a.objectValue() == *b.objectValue();
    }
    return false;
}

namespace {

// Hash tags by case; null is 0 although it is declared last.
size_t hashTag(AnyCodableValue::Kind kind)
{
    switch (kind) {
    case AnyCodableValue::Kind::null: return 0;
    case AnyCodableValue::Kind::boolean: return 1;
    case AnyCodableValue::Kind::integer: return 2;
    case AnyCodableValue::Kind::floating: return 3;
    case AnyCodableValue::Kind::string: return 4;
    case AnyCodableValue::Kind::array: return 5;
    case AnyCodableValue::Kind::object: return 6;
    }
    return 0;
}

uint64_t mix(uint64_t x)
{
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

uint64_t combine(uint64_t seed, uint64_t value)
{
    // The seed enters differently from the value, so order counts and arrays [1, 2] and [2, 1]
    // follow different paths.
    return mix(seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2)));
}

} // namespace

size_t AnyCodableValue::hash() const
{
    // Seeding with the kind separates false, integer 0 and 0.0, which would otherwise all combine
    // the same 0.
    uint64_t h = mix(hashTag(kind()));
    switch (kind()) {
    case Kind::null:
        break;
    case Kind::boolean:
        h = combine(h, *boolValue() ? 1 : 0);
        break;
    case Kind::integer:
        h = combine(h, static_cast<uint64_t>(*intValue()));
        break;
    case Kind::floating: {
        double number = *doubleValue();
        // 0.0 and -0.0 compare equal but have different bits, so both must hash as 0.
        h = combine(h, number == 0.0 ? 0 : std::bit_cast<uint64_t>(number));
        break;
    }
    case Kind::string:
        h = combine(h, unicode::canonicalHash(*stringValue()));
        break;
    case Kind::array:
        h = combine(h, arrayValue()->size());
        for (const auto& element : *arrayValue())
            h = combine(h, element.hash());
        break;
    case Kind::object: {
        // Order-independent: members are summed.
        uint64_t members = 0;
        // Each key is tied to its value before summing, so swapping the values of two keys changes
        // the terms. The unsigned sum simply wraps on overflow.
        for (const auto& [key, value] : *objectValue())
            members += combine(unicode::canonicalHash(key), value.hash());
        h = combine(h, members);
        break;
    }
    }
    return static_cast<size_t>(h);
}

} // namespace tolvin
