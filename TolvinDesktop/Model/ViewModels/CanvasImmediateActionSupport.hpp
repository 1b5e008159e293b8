// Card actions that take a parameter and are carried out at once by built-in
// executions.
#pragma once

#include "Model/Models/CardAction.hpp"

namespace tolvin::desktop {

struct CanvasImmediateActionSupport {
    CanvasImmediateActionSupport() = delete;

    // "table:set-font-size", with one required number argument "size"; a new id on
    // every call.
    static CardAction tableFontSizeAction();
};

} // namespace tolvin::desktop
