// Tool contract schemas written as JSON text, with shared fragments spliced in by name.
#pragma once

#include "Platform/AnyCodableValue.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvin {

// The contracts keep their schemas as JSON text so that they read as the JSON Schema
// agents receive. A fragment shared between schemas is referenced in the text as
// {"$ref": "name"} and replaced by the value given for that name.
struct ContractSchemaText {
    ContractSchemaText() = delete;

    using Fragments = std::vector<std::pair<std::string_view, AnyCodableValue>>;

    // Parses `jsonText` and replaces every {"$ref": name} object by its fragment. The text
    // is part of the program, so a syntax error or an unknown name is a programming error:
    // it throws std::logic_error naming the reference.
    static AnyCodableValue parse(std::string_view jsonText, const Fragments& fragments = {});
};

} // namespace tolvin
