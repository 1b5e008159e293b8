// Which provider, by key, serves each role: primary, agent, web, fast and deep web search.
#pragma once

#include <optional>
#include <string>

namespace tolvin {

struct LLMProviderDefaults {
    std::optional<std::string> primary {};
    std::optional<std::string> agent {};
    std::optional<std::string> web {};
    std::optional<std::string> webFast {};
    std::optional<std::string> webDeep {};

    bool operator==(const LLMProviderDefaults&) const = default;
};

} // namespace tolvin
