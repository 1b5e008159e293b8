// One card in the scope of a Codex chat turn, as its prompt lists it.
#pragma once

#include <string>

namespace tolvin {

struct CoreCodexPromptCard {
    // The card's UUID as text.
    std::string id {};
    // The card's kind.
    std::string type {};
    std::string title {};

    bool operator==(const CoreCodexPromptCard&) const = default;
};

} // namespace tolvin
