// One argument the action composer resolved for an action it recognised in the typed
// text: the parameter's name, its value, and where in the text it was read (UTF-16
// units). Handed unchanged to the code that runs the action.
#pragma once

#include "Model/Kit/TextOffsets.hpp"
#include "Platform/AnyCodableValue.hpp"

#include <string>

namespace tolvin::desktop {

struct ActionComposerResolvedArgument {
    std::string name {};
    AnyCodableValue value {};
    TextOffsets::Range range {};

    bool operator==(const ActionComposerResolvedArgument&) const = default;
};

} // namespace tolvin::desktop
