// Equality of value records member by member, with texts compared the way the system
// compares strings (canonical equivalence), so records agree with their Hasher hashes.
#pragma once

#include "Platform/Unicode.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tolvin {

inline bool valuesEqual(const std::string& a, const std::string& b)
{
    return unicode::canonicallyEqual(a, b);
}

template<typename T>
bool valuesEqual(const std::optional<T>& a, const std::optional<T>& b);
template<typename T>
bool valuesEqual(const std::vector<T>& a, const std::vector<T>& b);
template<typename... Members>
bool valuesEqual(const std::tuple<Members...>& a, const std::tuple<Members...>& b);

// Anything else by its own ==.
template<typename T>
bool valuesEqual(const T& a, const T& b)
{
    return a == b;
}

// Both absent, or both present and equal.
template<typename T>
bool valuesEqual(const std::optional<T>& a, const std::optional<T>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || valuesEqual(*a, *b);
}

template<typename T>
bool valuesEqual(const std::vector<T>& a, const std::vector<T>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!valuesEqual(a[i], b[i]))
            return false;
    }
    return true;
}

// Member by member, for records that list their members with std::tie.
template<typename... Members>
bool valuesEqual(const std::tuple<Members...>& a, const std::tuple<Members...>& b)
{
    return [&]<size_t... I>(std::index_sequence<I...>) {
        return (valuesEqual(std::get<I>(a), std::get<I>(b)) && ...);
    }(std::index_sequence_for<Members...> {});
}

} // namespace tolvin
