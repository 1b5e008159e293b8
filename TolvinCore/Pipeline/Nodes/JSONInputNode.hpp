// Pipeline step that outputs a constant JSON document held as text.
#pragma once

#include "Pipeline/Nodes/NodeRef.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolvin {

struct JSONInputNode {
    Uuid id;
    std::string name;
    std::vector<NodeRef> inputRefs;
    std::string json;

    // `json` parsed; none when it is not valid JSON.
    std::optional<AnyCodableValue> outputSchema() const;

    bool operator==(const JSONInputNode&) const = default;

    AnyCodableValue toJSON() const;
    static JSONInputNode fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin
