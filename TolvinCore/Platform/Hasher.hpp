// Feeds the parts of a value into one 64-bit hash keyed at random once per process, so
// records can hash exactly what their equality compares.
#pragma once

#include "Platform/Uuid.hpp"

#include <chrono>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

namespace tolvin {

class Hasher;

// A record that feeds its compared members into a hasher.
template<typename T>
concept HashableValue = requires(const T& value, Hasher& hasher) { value.hash(hasher); };

// SipHash-2-4 with a key drawn from the kernel once per process: hashes agree within a
// run and differ between runs, so they are never stored or exchanged.
class Hasher {
public:
    Hasher();

    void combineBytes(const void* bytes, size_t count);

    void combine(bool value) { combineInteger(uint64_t(value)); }
    template<std::integral Integer>
    void combine(Integer value) { combineInteger(static_cast<uint64_t>(value)); }
    // Zero and negative zero hash alike, as they compare equal.
    void combine(double value);
    // Text by canonical equivalence, as strings compare.
    void combine(std::string_view text);
    void combine(const std::string& text) { combine(std::string_view(text)); }
    void combine(const char* text) { combine(std::string_view(text)); }
    void combine(const Uuid& uuid) { combineBytes(uuid.bytes().data(), uuid.bytes().size()); }

    template<typename E>
        requires std::is_enum_v<E>
    void combine(E value) { combine(static_cast<std::underlying_type_t<E>>(value)); }

    template<typename Clock, typename Duration>
    void combine(std::chrono::time_point<Clock, Duration> time) { combine(time.time_since_epoch().count()); }

    template<HashableValue T>
    void combine(const T& value) { value.hash(*this); }

    // A presence marker, then the value.
    template<typename T>
    void combine(const std::optional<T>& value)
    {
        combine(value.has_value());
        if (value)
            combine(*value);
    }

    // The count, then each element.
    template<typename T>
    void combine(const std::vector<T>& values)
    {
        combine(values.size());
        for (const auto& value : values)
            combine(value);
    }

    // The case's ordinal, then its payload.
    template<typename... Cases>
    void combine(const std::variant<Cases...>& value)
    {
        combine(value.index());
        std::visit([&](const auto& payload) { combine(payload); }, value);
    }

    template<typename... Members>
    void combine(const std::tuple<Members...>& members)
    {
        std::apply([&](const auto&... member) { (combine(member), ...); }, members);
    }

    // The hash of everything combined so far; the hasher can go on afterwards.
    uint64_t finalize() const;

private:
    void combineInteger(uint64_t value) { combineBytes(&value, sizeof value); }
    void compress(uint64_t block);

    uint64_t m_v[4];
    uint64_t m_tail = 0;
    size_t m_length = 0;
};

// The hash of one value on its own.
template<typename T>
size_t hashValue(const T& value)
{
    Hasher hasher;
    hasher.combine(value);
    return static_cast<size_t>(hasher.finalize());
}

} // namespace tolvin

template<tolvin::HashableValue T>
struct std::hash<T> {
    size_t operator()(const T& value) const { return tolvin::hashValue(value); }
};
