// Environment variables as a plain value, so code that reads settings can be handed a
// snapshot of the process environment or a test's fake one.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

// Variable names to values; looked up by std::string_view without copying.
using EnvironmentMap = std::map<std::string, std::string, std::less<>>;

struct ProcessEnvironment {
    ProcessEnvironment() = delete;

    // Every variable of the process environment at the moment of the call. An entry
    // without "=" is skipped; a repeated name keeps its first value, as getenv does.
    static EnvironmentMap snapshot();
    // This process's id.
    static int64_t processID();
    // Whether a process with this id exists (also one of another user's); false for an id
    // below 1.
    static bool isProcessRunning(int64_t processID);
    // The value of one variable of the process environment; absent when it is not set.
    static std::optional<std::string> value(std::string_view name);
};

// The value of `name`, or absent when the map has no such variable.
inline std::optional<std::string> environmentValue(const EnvironmentMap& environment, std::string_view name)
{
    const auto found = environment.find(name);
    if (found == environment.end())
        return std::nullopt;
    return found->second;
}

} // namespace tolvin
