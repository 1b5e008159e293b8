// One card of a chat turn's scope, as the prompt of an outside agent lists it.
#pragma once

#include <string>

namespace tolvin {

struct CoreDirectAgentPromptCard {
    // The card's id as text.
    std::string id {};
    // The card's type name.
    std::string type {};
    std::string title {};

    bool operator==(const CoreDirectAgentPromptCard&) const = default;
};

} // namespace tolvin
