// Pipeline step that saves its input in the run's file registry and passes it on.
#pragma once

#include "Pipeline/Nodes/NodeRef.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolvin {

struct SaveFileNode {
    Uuid id;
    std::string name;
    std::vector<NodeRef> inputRefs;
    std::string fileName;

    std::optional<AnyCodableValue> outputSchema() const { return std::nullopt; }

    bool operator==(const SaveFileNode&) const = default;

    AnyCodableValue toJSON() const;
    static SaveFileNode fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin
