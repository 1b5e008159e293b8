// Enumerations stored as raw text: one table per enum gives both directions.
//
//     template<> struct tolvin::EnumTraits<Color> {
//         static constexpr std::string_view name = "Color";
//         static constexpr std::array values { std::pair { Color::red, std::string_view("red") }, ... };
//     };
#pragma once

#include <array>
#include <optional>
#include <type_traits>
#include <string_view>
#include <utility>

namespace tolvin {

template<typename E>
struct EnumTraits;

template<typename E>
concept RawEnum = std::is_enum_v<E> && requires {
    EnumTraits<E>::values;
    EnumTraits<E>::name;
};

template<RawEnum E>
constexpr std::string_view rawValue(E value)
{
    for (const auto& [candidate, text] : EnumTraits<E>::values) {
        if (candidate == value)
            return text;
    }
    return {};
}

template<RawEnum E>
constexpr std::optional<E> fromRawValue(std::string_view text)
{
    for (const auto& [candidate, candidateText] : EnumTraits<E>::values) {
        if (candidateText == text)
            return candidate;
    }
    return std::nullopt;
}

// Every case in declaration order.
template<RawEnum E>
constexpr auto allCases()
{
    std::array<E, EnumTraits<E>::values.size()> cases {};
    for (size_t i = 0; i < cases.size(); ++i)
        cases[i] = EnumTraits<E>::values[i].first;
    return cases;
}

// Every raw text in table order.
template<RawEnum E>
constexpr auto rawValues()
{
    std::array<std::string_view, EnumTraits<E>::values.size()> texts {};
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = EnumTraits<E>::values[i].second;
    return texts;
}

} // namespace tolvin
