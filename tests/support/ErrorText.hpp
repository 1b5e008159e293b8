// The text of the error an action throws, for comparing with the message users see.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace tolvin::testing {

// What errorText gives when the action throws nothing.
inline constexpr std::string_view nothingThrown = "(nothing thrown)";

// The `what()` of the std::exception `action` throws, or nothingThrown.
template<typename Action>
std::string errorText(Action&& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return std::string(nothingThrown);
}

} // namespace tolvin::testing
