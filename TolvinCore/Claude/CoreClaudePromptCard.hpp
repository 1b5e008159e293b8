// One card in a Claude chat turn's scope, as the turn's prompt lists it.
#pragma once

#include <string>

namespace tolvin {

struct CoreClaudePromptCard {
    // The card's UUID as text.
    std::string id {};
    // The card's kind name.
    std::string type {};
    std::string title {};

    bool operator==(const CoreClaudePromptCard&) const = default;
};

} // namespace tolvin
