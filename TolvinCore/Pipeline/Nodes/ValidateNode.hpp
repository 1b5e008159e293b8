// Pipeline step that checks its input against a JSON Schema and passes it on.
#pragma once

#include "Pipeline/Nodes/FieldBinding.hpp"
#include "Pipeline/Nodes/NodeRef.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolvin {

struct ValidateNode {
    Uuid id;
    std::string name;
    std::vector<NodeRef> inputRefs;
    // When present, the only source of the schema at run time.
    std::optional<FieldBinding> schemaBinding;
    std::optional<std::string> schemaJSON;
    // Fail the run on a missing schema or a mismatch instead of passing the input on.
    bool strict = false;

    // `schemaJSON` parsed; none when absent or not valid JSON.
    std::optional<AnyCodableValue> outputSchemaValue() const;

    bool operator==(const ValidateNode&) const = default;

    AnyCodableValue toJSON() const;
    static ValidateNode fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin
