// The one rule by which a command fails on a tool's JSON result.
#pragma once

#include "Platform/AnyCodableValue.hpp"

namespace tolvin {

struct ToolResultStatus {
    ToolResultStatus() = delete;

    // An object whose "status" is "error" (any case), whose "ok" is false, whose
    // "mutation_outcome" status is "failed" or "partial", or whose "persistence" status is
    // "missing" or "partial". Members of other JSON types count as nothing.
    static bool isError(const AnyCodableValue& result);
};

} // namespace tolvin
